#pragma once
// The command-line style every program shares (CLI11): `--help` prints the options with their
// defaults and ends with status 0; a bad or unknown option prints what is wrong and ends with
// status 2, before the program does anything.
//
//   CLI::App app{"echo-server: the network test echo server"};
//   app.add_option("--port", port, "the TCP port")->capture_default_str();
//   if (const std::optional<int> status = ParseCommandLine(app, argc, argv)) return *status;
#include <CLI/CLI.hpp>

#include <optional>

inline constexpr int commandLineErrorStatus = 2;

// The status to end with, or nullopt when the program goes on.
[[nodiscard]] inline std::optional<int> ParseCommandLine(CLI::App& app, int argc, char** argv) {
    try {
        app.parse(argc, argv);
        return std::nullopt;
    } catch (const CLI::ParseError& e) {
        const int status = app.exit(e);  // prints the help, or the error and a pointer to --help
        return status == 0 ? 0 : commandLineErrorStatus;
    }
}

// A TCP or UDP port number; `lowest` is 0 where 0 picks a free port.
[[nodiscard]] inline CLI::Range PortRange(int lowest) { return CLI::Range(lowest, 65535); }
