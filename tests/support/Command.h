#pragma once
// Runs a shell command line of the test's own making: what it wrote to standard output and its exit
// status.
#include <array>
#include <cstdio>
#include <string>
#include <vector>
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

// The lines of a command's output, without their line feeds; a last line without one is left out.
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    return out;
}
