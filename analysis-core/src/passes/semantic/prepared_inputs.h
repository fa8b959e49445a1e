// The per-file loop of a pass that re-reads sources: reading a file and
// working through its text take most of a pass on a large tree, so they run
// on every core a bounded number of files ahead, while the pass still meets
// its files one by one in record order on the calling thread, exactly as a
// loop that read each file itself would.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "common/concurrency/parked_threads.h"
#include "common/error/result.h"
#include "passes/semantic/semantic_input.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::semantic {

// What `prepare` made of a file read through
// `read_semantic_input_if_present`: nothing when the file is absent or
// outside the roots.
template <class Prepared>
using PreparedInput = Result<std::optional<Prepared>>;

// Files prepared ahead of the one in use: bounds what is held at once while
// keeping every core busy. A window rather than blocks, so that no core
// waits for a block's slowest file.
inline constexpr std::size_t kPreparedAheadFiles = 256;

// Which items of an ordered run are made, and how far the makers may run
// ahead of the one taker. The taker waits for a stretch of items at a time:
// waking it for each one would cost more than most items do.
class PreparedWindow {
public:
    PreparedWindow(std::size_t count, std::size_t ahead);
    // A maker, before item `index`: waits for room; false once the run ended.
    bool wait_for_room(std::size_t index);
    void made(std::size_t index);
    // The taker, at item `from`: waits for a stretch of made items and
    // returns its end; `from` itself when the makers gave up before it.
    std::size_t wait_made(std::size_t from);
    // The taker is done with every item before `end`, which frees their room.
    void taken(std::size_t end);
    // Makers stop: the taker wants no more, or the makers failed.
    void end();

private:
    std::mutex mutex_;
    std::condition_variable room_;
    std::condition_variable ready_;
    std::vector<char> made_;
    std::size_t made_before_ = 0;  // every item below is made
    std::size_t wanted_ = 0;       // what the waiting taker waits for
    std::size_t taken_ = 0;
    std::size_t ahead_;
    bool ended_ = false;
};

// Calls `use` for every file that `wanted` keeps, in order, with what
// `prepare` (which runs on any thread and touches nothing shared) made of
// its text. The walk ends at the first error `use` returns, which is
// returned; files after it are never handed on. An exception of `prepare`
// reaches the caller when its file's turn comes.
template <class Prepared>
Result<void> for_each_prepared_input(
    const std::vector<snapshot::FileAnalysis>& files, const ScannedRoots& roots,
    const std::function<bool(const snapshot::FileAnalysis&)>& wanted,
    const std::function<Prepared(const snapshot::FileAnalysis&, std::string_view)>& prepare,
    const std::function<Result<void>(const snapshot::FileAnalysis&, PreparedInput<Prepared>)>& use) {
    std::vector<const snapshot::FileAnalysis*> kept;
    for (const snapshot::FileAnalysis& file : files) {
        if (wanted(file)) kept.push_back(&file);
    }
    if (kept.empty()) return success();
    struct Slot {
        std::optional<PreparedInput<Prepared>> input;
        std::exception_ptr thrown;
    };
    std::vector<Slot> slots(kept.size());
    PreparedWindow window(kept.size(), kPreparedAheadFiles);
    std::exception_ptr makers_failed;
    const auto make = [&](std::size_t i) {
        if (!window.wait_for_room(i)) return false;
        Slot& slot = slots[i];
        try {
            const snapshot::FileAnalysis& file = *kept[i];
            Result<std::optional<std::string>> text = read_semantic_input_if_present(roots, file.path);
            if (!text) {
                slot.input.emplace(text.take_error());
            } else if (!*text) {
                slot.input.emplace(std::optional<Prepared>{});
            } else {
                slot.input.emplace(std::optional<Prepared>(prepare(file, **text)));
            }
        } catch (...) {
            slot.thrown = std::current_exception();
        }
        window.made(i);
        return true;
    };
    concurrency::WorkerGroup makers(1, [&] {
        try {
            concurrency::run_indexed_tasks(kept.size(), 0, make);
        } catch (...) {
            makers_failed = std::current_exception();
        }
        window.end();
    });
    // However the walk ends, the makers stop before the slots go.
    struct Stop {
        PreparedWindow& window;
        concurrency::WorkerGroup& makers;
        ~Stop() {
            window.end();
            makers.wait();
        }
    } stop{window, makers};
    for (std::size_t i = 0; i < kept.size();) {
        const std::size_t made = window.wait_made(i);
        if (made == i) {
            makers.wait();
            std::rethrow_exception(makers_failed);
        }
        for (; i < made; ++i) {
            if (slots[i].thrown) std::rethrow_exception(slots[i].thrown);
            Result<void> used = use(*kept[i], std::move(*slots[i].input));
            slots[i].input.reset();
            if (!used) return used;
        }
        window.taken(made);
    }
    return success();
}

}  // namespace corv::analyzer::semantic
