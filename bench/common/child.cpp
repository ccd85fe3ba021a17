/*
 * Starts a program with its standard output tied to a pipe, reads the pipe to its end and then
 * collects the exit status. The parent closes its own write end before reading, as the pipe would
 * otherwise never report its end. Standard error is left as inherited.
 */
#include "common/child.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "common/measure.hpp"

extern char** environ;

namespace bench {

ChildResult RunChild(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder) {
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // grep reads bytes, not characters, in the C locale.
    std::vector<char*> env;
    // An inherited LC_ALL goes too, so the entry added below is the only one.
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, "LC_", 3) != 0 && std::strncmp(*entry, "LANG=", 5) != 0) env.push_back(*entry);
    env.push_back(const_cast<char*>("LC_ALL=C"));
    env.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the started program; the copy made by dup2 as its
    // standard output does not carry the flag.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) Fail("no pipe for " + program);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t child = 0;
    const int spawned = ::posix_spawnp(&child, program.c_str(), &actions, nullptr, argv.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        Fail("cannot start " + program);
    }

    ChildResult result;
    char buffer[65536];
    for (;;) {
        const ssize_t done = ::read(pipeFds[0], buffer, sizeof buffer);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(done));
    }
    ::close(pipeFds[0]);
    int status = 0;
    // Waiting comes after the reading: a child with more output than the pipe holds would block
    // and never end.
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    return result;
}

}  // namespace bench
