// The report of a watched repository is rendered by a child process, never in
// the watcher: the program itself run as `report --output <path> <roots...>`
// with CORV_OPEN_BROWSER=0 and null standard streams. The hook keeps at most
// one such child running; a request made while one runs is remembered and
// served once that child has ended, so the last change always gets a render.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "common/error/result.h"

namespace corv::cli {

// Starts the child and returns its pid at once.
Result<pid_t> spawn_report_render(const std::vector<std::string>& roots, const std::filesystem::path& output);

// How a render child is started; the program's own form by default, another
// in tests.
using RenderSpawner = Result<pid_t> (*)(const std::vector<std::string>& roots, const std::filesystem::path& output);

class ReportRenderHook {
public:
    ReportRenderHook(std::vector<std::string> roots, std::filesystem::path output,
                     RenderSpawner spawn = &spawn_report_render);

    // Requests one render; never waits for a child. While a child runs the
    // request is kept pending.
    void call();
    // Serves a pending request whose child has ended; the watch loop calls
    // it while one is pending.
    void tick();
    bool pending() const;
    // The longest the loop may wait before calling `tick` (250 ms) while a
    // request is pending.
    static constexpr std::chrono::milliseconds kPendingCheck{250};

    // Exit status of the last child reaped, for tests.
    std::optional<int> last_status() const;

private:
    struct Slot {
        std::mutex mutex;
        std::optional<pid_t> child;
        std::optional<int> last_status;
        bool pending = false;
    };
    // With the slot locked: reaps an ended child; true when none runs now.
    static bool reap_locked(Slot& slot);
    void start_locked(Slot& slot);

    std::vector<std::string> roots_;
    std::filesystem::path output_;
    RenderSpawner spawn_;
    std::shared_ptr<Slot> slot_ = std::make_shared<Slot>();
};

}  // namespace corv::cli
