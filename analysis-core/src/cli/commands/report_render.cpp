/*
 * Starts report renders as detached child processes and lets each hook have at most one at a time.
 * `call` starts a child, or sets a pending flag when the previous one still runs; `tick` later
 * turns that flag into a new child. Both work on one mutex-guarded slot, and a child's end is
 * noticed only when one of them polls it.
 */
#include "cli/commands/report_render.h"

#include "platform/process.h"
#include "platform/self_exe.h"
#include "platform/stdio.h"

namespace corv::cli {

Result<pid_t> spawn_report_render(const std::vector<std::string>& roots, const std::filesystem::path& output) {
    Result<std::string> program = platform::current_exe();
    if (!program) return program.take_error();
    platform::DetachedSpec spec;
    spec.argv = {*program, "report", "--output", output.string()};
    spec.argv.insert(spec.argv.end(), roots.begin(), roots.end());
    spec.env_set = {{"CORV_OPEN_BROWSER", "0"}};
    return platform::spawn_detached(spec);
}

ReportRenderHook::ReportRenderHook(std::vector<std::string> roots, std::filesystem::path output, RenderSpawner spawn)
    : roots_(std::move(roots)), output_(std::move(output)), spawn_(spawn) {}

bool ReportRenderHook::reap_locked(Slot& slot) {
    if (!slot.child) return true;
    const platform::ChildPoll poll = platform::poll_child(*slot.child);
    if (poll.state == platform::ChildState::Running) return false;
    // A child that is neither running nor exited is dropped as well, but `last_status` then keeps
    // its earlier value.
    if (poll.state == platform::ChildState::Exited) slot.last_status = poll.status;
    slot.child.reset();
    return true;
}

void ReportRenderHook::start_locked(Slot& slot) {
    // Cleared before the spawn, so a failed spawn is reported once and `tick` does not repeat it.
    slot.pending = false;
    Result<pid_t> started = spawn_(roots_, output_);
    if (!started) {
        platform::write_stderr("[watch] could not spawn report re-render: " + render_display(started.error()) + "\n");
        return;
    }
    slot.child = *started;
}

void ReportRenderHook::call() {
    std::lock_guard lock(slot_->mutex);
    if (!reap_locked(*slot_)) {
        // A flag, not a counter: three calls during one render lead to one further render.
        slot_->pending = true;
        return;
    }
    start_locked(*slot_);
}

void ReportRenderHook::tick() {
    std::lock_guard lock(slot_->mutex);
    if (slot_->pending && reap_locked(*slot_)) start_locked(*slot_);
}

bool ReportRenderHook::pending() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->pending;
}

std::optional<int> ReportRenderHook::last_status() const {
    std::lock_guard lock(slot_->mutex);
    return slot_->last_status;
}

}  // namespace corv::cli
