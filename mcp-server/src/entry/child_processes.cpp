/*
 * Finds the direct children of this process in /proc, asks them to stop, waits for a limited time
 * and kills the remainder. The list is taken once, so a child started after that is not covered.
 */
#include "mcp-server/src/entry/child_processes.h"

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace corv::mcp {
namespace {

// A child leads its group when its group id equals its own pid.
struct Child {
    pid_t pid = 0;
    bool leads_group = false;
};

// The parent and group of /proc/<pid>/stat: the fields after the command
// name, which is in parentheses and may itself hold blanks and parentheses.
bool read_stat(pid_t pid, pid_t& parent, pid_t& group) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::stringstream text;
    text << file.rdbuf();
    const std::string stat = text.str();
    // Searching from the end copes with names holding parentheses: "7 (a) b) S 1 7" leaves "S 1
    // 7", giving parent 1 and group 7.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return false;
    std::istringstream fields(stat.substr(close + 1));
    char state = 0;
    return static_cast<bool>(fields >> state >> parent >> group);
}

std::vector<Child> our_children() {
    std::vector<Child> children;
    const pid_t self = ::getpid();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        pid_t pid = 0;
        const auto [end, failed] = std::from_chars(name.data(), name.data() + name.size(), pid);
        // Skips entries that are not wholly a number, such as "self".
        if (failed != std::errc() || end != name.data() + name.size() || pid <= 1 || pid == self) continue;
        pid_t parent = 0;
        pid_t group = 0;
        if (read_stat(pid, parent, group) && parent == self) children.push_back({pid, group == pid});
    }
    return children;
}

// A negative pid addresses the whole group. It is used for leaders only, because another child may
// share the server's own group.
void signal_child(const Child& child, int number) { ::kill(child.leads_group ? -child.pid : child.pid, number); }

// ECHILD counts as done: the child has already been collected elsewhere.
bool reaped(pid_t pid) {
    const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
    return done == pid || (done < 0 && errno == ECHILD);
}

}  // namespace

void end_child_processes(std::chrono::milliseconds grace) {
    std::vector<Child> children = our_children();
    if (children.empty()) return;
    for (const Child& child : children) signal_child(child, SIGTERM);
    const auto give_up = std::chrono::steady_clock::now() + grace;
    while (!children.empty() && std::chrono::steady_clock::now() < give_up) {
        std::erase_if(children, [](const Child& child) { return reaped(child.pid); });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // SIGKILL cannot be caught, so the wait that follows has no time limit.
    for (const Child& child : children) {
        signal_child(child, SIGKILL);
        ::waitpid(child.pid, nullptr, 0);
    }
}

}  // namespace corv::mcp
