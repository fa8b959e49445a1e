/*
 * Spawns a program with its stderr on the slave side of a new pseudo-terminal and its stdout in a
 * scratch file, then collects both. The parent reads the master side until the program closes the
 * terminal, falls silent for too long or a read fails. After that it reaps the child and reads the
 * stdout file, which is complete once the child has ended. The scratch directory also serves as
 * the default home and lives until the function returns.
 */
#include "tests/support/terminal_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support/cli_runner.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace corv::testing {

namespace {

std::vector<std::string> environment_with(std::vector<std::pair<std::string, std::string>> env,
                                          const std::filesystem::path& scratch) {
    auto sets = [&](std::string_view name) {
        for (const auto& [key, value] : env) {
            if (key == name) return true;
        }
        return false;
    };
    // The lambda looks at env by reference, so a HOME added here also counts as set in the loop
    // below and keeps the inherited HOME out of the result.
    if (!sets("HOME")) env.emplace_back("HOME", scratch.string());
    if (!sets("XDG_CACHE_HOME")) env.emplace_back("XDG_CACHE_HOME", (scratch / "xdg").string());
    std::vector<std::string> text;
    for (const auto& [key, value] : env) text.push_back(key + "=" + value);
    for (char** entry = environ; *entry; ++entry) {
        std::string_view variable(*entry);
        std::string_view name = variable.substr(0, variable.find('='));
        if (!sets(name)) text.emplace_back(variable);
    }
    return text;
}

}  // namespace

TerminalRun run_on_terminal(std::string_view program, const std::vector<std::string>& args,
                            const std::filesystem::path& cwd,
                            const std::vector<std::pair<std::string, std::string>>& env) {
    TempDir scratch;
    const std::string stdout_file = (scratch.path() / "stdout").string();
    int master = -1;
    int slave = -1;
    // cfmakeraw adjusts flags in an existing structure, so the structure starts out zeroed.
    struct termios raw {};
    ::cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");

    // envp and argv hold pointers into these strings, so the string vectors must stay alive and
    // unchanged until posix_spawn has returned.
    std::vector<std::string> env_text = environment_with(env, scratch.path());
    std::vector<char*> envp;
    for (std::string& text : env_text) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> argv_text = {program_path(program)};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& text : argv_text) argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, slave, 2);
    posix_spawn_file_actions_addclose(&actions, slave);
    posix_spawn_file_actions_addclose(&actions, master);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    pid_t pid = -1;
    int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(slave);
    if (spawned != 0) {
        ::close(master);
        throw std::runtime_error("posix_spawn failed");
    }

    TerminalRun run;
    char buffer[4096];
    while (true) {
        struct pollfd ready {master, POLLIN, 0};
        // The 120 seconds limit each wait for output, not the whole run. A program killed here
        // reports 128 + 9 = 137.
        if (::poll(&ready, 1, 120'000) <= 0) {
            ::kill(pid, SIGKILL);
            break;
        }
        // Reading ends when no process holds the slave side any more, which is why the parent
        // closes its own copy right after the spawn.
        ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got > 0) {
            run.terminal_text.append(buffer, static_cast<std::size_t>(got));
        } else if (got == 0 || errno != EINTR) {
            break;  // EIO: the program closed the terminal
        }
    }
    ::close(master);
    int wait_status = 0;
    while (::waitpid(pid, &wait_status, 0) < 0 && errno == EINTR) {
    }
    // Exit code 3 gives 3, and death by SIGTERM (15) gives 143.
    run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    std::ifstream out(stdout_file, std::ios::binary);
    std::ostringstream text;
    text << out.rdbuf();
    run.stdout_text = text.str();
    return run;
}

}  // namespace corv::testing
