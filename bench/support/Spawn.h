#pragma once
// Runs another program to its end with its output discarded, for benchmarks that time whole
// processes: wall time, peak resident memory and whether it exited with 0.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace vimo::bench {

struct Run {
    double seconds = 0;
    double peakMB = 0;
    int exitCode = -1;  // -1: did not start or did not exit normally
    bool ok = false;    // exited with 0
};

inline Run Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    Run run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        if (wait4(pid, &status, 0, &usage) == pid) {
            run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            run.peakMB = static_cast<double>(usage.ru_maxrss) / 1024.0;
            if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
            run.ok = run.exitCode == 0;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

}  // namespace vimo::bench
