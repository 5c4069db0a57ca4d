#pragma once
// Runs a shell command line of the test's own making: what it wrote to standard output and its exit
// status.
#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

struct CommandOutput {
    std::string text;
    int status = -1;  // the exit status; -1 when the command did not run or did not exit
};

inline CommandOutput runCommand(const std::string& command) {
    CommandOutput out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 512> chunk{};
    while (std::size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe)) out.text.append(chunk.data(), n);
    const int status = ::pclose(pipe);
    out.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return out;
}
