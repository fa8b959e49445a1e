// The servers `corv watch` runs beside itself: where their programs are
// found, and their end with the watcher. A companion is looked for through
// its variable, beside the running program, in the sibling folder of a build
// tree (each program is built in a folder of its own), then on PATH; when it
// is nowhere, the message names every place looked at. The companions end
// when the watcher does: when it returns, or through `end_all` from the
// watcher's termination-signal handler.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace corv::cli {

struct CompanionProgram {
    std::string variable;        // e.g. CORVANE_MCP_BIN
    std::string name;            // e.g. corvane-mcp
    std::string sibling_folder;  // e.g. mcp-server
};

// The program's path, or the message naming where it was looked for.
struct CompanionSearch {
    std::optional<std::string> program;
    std::string looked_in;
};
CompanionSearch find_companion(const CompanionProgram& wanted);

// The companions of one watch: each is sent SIGTERM when the watch ends (the
// object goes, or `end_all` is called) and SIGKILL after the grace time.
class Companions {
public:
    Companions() = default;
    ~Companions();
    Companions(const Companions&) = delete;
    Companions& operator=(const Companions&) = delete;

    void add(pid_t pid) { pids_.push_back(pid); }
    void end_all();

private:
    std::vector<pid_t> pids_;
};

inline constexpr std::chrono::seconds companion_grace{3};

}  // namespace corv::cli
