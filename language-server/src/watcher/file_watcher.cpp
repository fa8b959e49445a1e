/*
 * Sets up the directory watch in the calling thread, then hands it to a spawned task that loops
 * over batches and rescans. Starting and stopping meet in `backend.watcher_task`, which holds the
 * stop flag of the current task; a filled handle counts as a running watcher. The task owns its
 * events, settings and a share of the flag, but only refers to `backend`, which must outlive it.
 */
#include "language-server/src/watcher/file_watcher.h"

#include <memory>
#include <utility>

#include "common/paths/paths.h"
#include "language-server/src/process/freed_memory.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/watcher/batch_rescan.h"
#include "language-server/src/watcher/watch_set.h"
#include "language-server/src/watcher/watcher_loop.h"

namespace corv::lsp::watcher {

namespace fs = std::filesystem;

namespace {

void warn_unwatched(platform::FsWatch& watch) {
    if (const std::size_t skipped = watch.take_unwatched_count(); skipped > 0) {
        logs::backend().warn("corvane watcher: {} director(ies) could not be watched and are skipped", skipped);
    }
}

class WatchEvents final : public EventSource {
public:
    explicit WatchEvents(platform::FsWatch watch) : watch_(std::move(watch)) {}
    platform::FsEvents read(std::chrono::milliseconds timeout) override {
        // `gather_batch` asks for at most 200 ms at a time, so the narrowing to `int` loses
        // nothing.
        platform::FsEvents events = watch_.read(static_cast<int>(timeout.count()));
        warn_unwatched(watch_);
        return events;
    }
    Clock::time_point now() const override { return Clock::now(); }

private:
    platform::FsWatch watch_;
};

}  // namespace

void start_file_watcher(backend::Backend& backend, const fs::path& root, const backend::WatcherConfig& config,
                        const documents::Notify& notify, const Spawn& spawn) {
    if (!config.enabled) {
        logs::backend().info("corvane watcher disabled via init options");
        return;
    }
    auto handle = *backend.watcher_task.write();
    if (*handle) {
        logs::backend().debug("corvane watcher already running");
        return;
    }
    // The early returns from here on leave the handle empty, so a later start can try again.
    auto watch = platform::FsWatch::create(workspace_directory_filter(root));
    if (!watch) {
        logs::backend().warn("corvane watcher init failed: {}", render_display(watch.error()));
        return;
    }
    if (auto watched = watch_workspace(*watch, root); !watched) {
        logs::backend().warn("corvane watcher.watch failed for {}: {}", paths::from_native(root),
                             render_display(watched.error()));
        return;
    }
    warn_unwatched(*watch);
    auto stop = std::make_shared<concurrency::CancelFlag>();
    // `Spawn` takes a `std::function`, whose callable must be copyable; holding the events by
    // shared pointer keeps the lambda so.
    auto events = std::make_shared<WatchEvents>(std::move(*watch));
    const WatcherSettings settings{{root, config.include_patterns, config.exclude_patterns}, config.debounce};
    spawn([&backend, events, settings, stop, notify] {
        const RescanContext context{backend, settings.filter.root, notify, *stop};
        run_watcher_loop(*events, settings, *stop, [&context](const Batch& relevant) {
            rescan_batch(context, relevant);
            // What the rescan freed (the snapshot before the one it replaced,
            // the scan's own working memory) goes back to the system.
            process::release_freed_memory();
        });
    });
    *handle = std::move(stop);
}

// The task shares the flag, so resetting the handle does not free it under the loop. A new watcher
// may start while the old one is still finishing its rescan.
void stop_file_watcher(backend::Backend& backend) {
    auto handle = *backend.watcher_task.write();
    if (*handle) (*handle)->raise();
    handle->reset();
}

}  // namespace corv::lsp::watcher
