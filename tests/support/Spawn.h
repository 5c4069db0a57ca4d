#pragma once
// Child processes of a test: a binary of build/bin started with its arguments, and ended by its own
// pid.
#include <csignal>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

// Starts build/bin/<binaryName> with `args` and the file actions; its pid, or -1 when it did not start.
inline pid_t spawnBinary(const std::string& binaryName, std::vector<std::string> args,
                         const posix_spawn_file_actions_t& actions) {
    args.insert(args.begin(), std::string(CLIENT_BINARY_DIR) + "/bin/" + binaryName);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) return -1;
    return pid;
}

// Sends `signal` to the process and waits for it to end.
inline void endProcess(pid_t pid, int signal = SIGTERM) {
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
}
