#pragma once
// A server binary from build/bin started on a free port ("--port 0" first, then the given options).
// Its first stdout line names the port it took ("... :<port>"); that line must start with
// `firstLinePrefix`. The process is ended (by its own pid) with the object; port stays 0 when the
// binary did not start or did not say its port.
#include "Spawn.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ServerProcess {
public:
    ServerProcess(const std::string& binaryName, std::vector<std::string> options,
                  const std::string& firstLinePrefix = "") {
        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args{"--port", "0"};
        args.insert(args.end(), options.begin(), options.end());
        pid = spawnBinary(binaryName, std::move(args), actions);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (FILE* first = fdopen(out[0], "r")) {
            char line[128] = {};
            if (std::fgets(line, sizeof line, first)) {
                const std::string text = line;
                const auto colon = text.rfind(':');
                if (text.starts_with(firstLinePrefix) && colon != std::string::npos)
                    port = std::uint16_t(std::stoi(text.substr(colon + 1)));
            }
            std::fclose(first);
        } else {
            close(out[0]);
        }
    }
    ~ServerProcess() {
        if (pid > 0) endProcess(pid);
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    pid_t pid = -1;
    std::uint16_t port = 0;
};
