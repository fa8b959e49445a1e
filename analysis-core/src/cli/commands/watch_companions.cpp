/*
 * Finds the programs of the servers that run beside a watcher and ends those servers with it.
 * find_companion builds one ordered list of candidate paths and uses it twice: to pick the first
 * runnable file, and to say where it looked when there is none. Destroying a Companions object
 * goes through end_all, which empties the pid list, so a later call signals nothing.
 */
#include "cli/commands/watch_companions.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>

#include "platform/self_exe.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

bool is_program(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

CompanionSearch find_companion(const CompanionProgram& wanted) {
    const char* chosen = std::getenv(wanted.variable.c_str());
    // A value set by the user is returned untested, ahead of every other place; an empty one
    // counts as unset.
    if (chosen != nullptr && *chosen != '\0') return {chosen, ""};
    std::vector<fs::path> places;
    if (Result<std::string> self = platform::current_exe()) {
        const fs::path folder = fs::path(*self).parent_path();
        places.push_back(folder / wanted.name);
        places.push_back(folder.parent_path() / wanted.sibling_folder / wanted.name);
    }
    const char* path = std::getenv("PATH");
    std::string path_list = path != nullptr ? path : "";
    for (std::size_t begin = 0; begin <= path_list.size();) {
        // "/a::/b" gives "/a" (0 to 2), an empty entry at 3, then "/b" (4 to 6); begin becomes 7
        // and the loop ends.
        const std::size_t end = std::min(path_list.find(':', begin), path_list.size());
        // An empty entry is the current directory, never searched here.
        if (end > begin) places.push_back(fs::path(path_list.substr(begin, end - begin)) / wanted.name);
        begin = end + 1;
    }
    for (const fs::path& place : places) {
        if (is_program(place)) return {place.string(), ""};
    }
    std::string looked = "$" + wanted.variable + " (unset)";
    for (const fs::path& place : places) looked += ", " + place.string();
    return {std::nullopt, looked};
}

Companions::~Companions() { end_all(); }

void Companions::end_all() {
    for (const pid_t pid : pids_) ::kill(pid, SIGTERM);
    const auto give_up = std::chrono::steady_clock::now() + companion_grace;
    std::vector<pid_t> running = pids_;
    while (!running.empty() && std::chrono::steady_clock::now() < give_up) {
        // Reaps without blocking; a negative result also drops the pid, as there is no child left
        // to wait for.
        std::erase_if(running, [](pid_t pid) {
            const pid_t done = ::waitpid(pid, nullptr, WNOHANG);
            return done == pid || done < 0;
        });
        if (!running.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    for (const pid_t pid : running) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pids_.clear();
}

}  // namespace corv::cli
