#include "common/json/parallel_array.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "common/concurrency/indexed_tasks.h"
#include "common/concurrency/parked_threads.h"

namespace corv::json {

namespace {

// Below this many elements one thread writes them faster than a pool.
constexpr std::size_t kParallelElements = 256;
// Consecutive elements rendered as one piece: the hand-over costs per piece,
// and most elements are small.
constexpr std::size_t kRun = 16;
// Pieces rendered ahead of the writer at most: bounds the extra memory to the
// texts of this many runs of elements.
constexpr std::size_t kWindow = 128;
// Elements placed between two reports that they were placed: a window's worth.
constexpr std::size_t kPlacedEvery = kWindow * kRun;
// Runs placed before the text of the rest is foreseen from them: the writer
// then makes room for it once, with an eighth more, instead of copying a
// long text at every doubling of its buffer.
constexpr std::size_t kForeseeAfter = 8;

// One run of elements rendered, waiting to be placed. A slot serves the runs
// of its residue modulo the window in turn: for the run of round r its state
// is 2r while the slot is free for it and 2r + 1 once it is rendered.
struct Slot {
    static constexpr std::uint32_t stopped = std::numeric_limits<std::uint32_t>::max();
    std::atomic<std::uint32_t> state{0};
    std::string text;
    Result<void> result = success();
    std::exception_ptr thrown;
};

// How many of the `count` elements `known` has no text for, counted up to
// `enough`.
std::size_t count_unknown(std::size_t count, const RenderedElement& known, std::size_t enough) {
    std::size_t unknown = 0;
    for (std::size_t index = 0; index < count && unknown < enough; ++index) {
        if (known(index).empty()) ++unknown;
    }
    return unknown;
}

// Tells `placed` that the elements before `end` are in the writer, a window
// at a time and at the end.
void report_placed(const ElementsPlaced& placed, std::size_t end, std::size_t count) {
    if (placed && (end % kPlacedEvery == 0 || end == count)) placed(end);
}

// Writes element `index`: its known text when there is one, else rendered.
Result<void> place_element(Writer& out, std::size_t index, const ElementRenderer& render,
                           const RenderedElement& known) {
    if (known) {
        if (const std::string_view text = known(index); !text.empty()) {
            out.raw_value(text);
            return success();
        }
    }
    return render(out, index);
}

// The known text of element `index` and of those after it that follow it in
// its buffer, `separator` between each two: one text to place, and the end
// of the elements it holds.
std::pair<std::string_view, std::size_t> known_run(std::size_t index, std::size_t count, const RenderedElement& known,
                                                   std::string_view separator) {
    std::string_view run = known(index);
    std::size_t end = index + 1;
    for (; end < count; ++end) {
        const std::string_view next = known(end);
        const char* gap = run.data() + run.size();
        if (next.empty() || next.data() != gap + separator.size() ||
            std::string_view(gap, separator.size()) != separator) {
            break;
        }
        run = std::string_view(run.data(), run.size() + separator.size() + next.size());
    }
    return {run, end};
}

// Waits until `state` holds `wanted`; false when the slot was stopped.
bool wait_for(const std::atomic<std::uint32_t>& state, std::uint32_t wanted) {
    for (std::uint32_t seen = state.load(std::memory_order_acquire); seen != wanted;
         seen = state.load(std::memory_order_acquire)) {
        if (seen == Slot::stopped) return false;
        state.wait(seen, std::memory_order_acquire);
    }
    return true;
}

// Renders the elements of one array on threads that live for the whole array,
// a window of runs ahead of the writer, so the writer places texts while the
// next ones are rendered and no thread is started per batch. Each slot hands
// its run over on its own: the writer and the renderers share no lock. The
// writer and the renderer of the next round may wait on one slot at once, so
// every change wakes all its waiters.
class RunPipeline {
public:
    RunPipeline(std::size_t count, Style style, std::size_t depth, const ElementRenderer& render,
                const RenderedElement& known)
        : count_(count),
          runs_((count + kRun - 1) / kRun),
          style_(style),
          depth_(depth),
          render_(render),
          known_(known),
          slots_(std::min(runs_, kWindow)),
          renderers_(std::min(concurrency::default_worker_count(), runs_), [this] { render_runs(); }) {}

    RunPipeline(const RunPipeline&) = delete;
    RunPipeline& operator=(const RunPipeline&) = delete;

    ~RunPipeline() {
        // Renderers still waiting for a slot, or about to hand one over, see
        // it stopped and end.
        for (Slot& slot : slots_) {
            slot.state.store(Slot::stopped, std::memory_order_release);
            slot.state.notify_all();
        }
        renderers_.wait();
    }

    std::size_t runs() const { return runs_; }

    // The rendering of run `run`, the next one the writer places.
    Slot& rendered(std::size_t run) {
        Slot& slot = slot_of(run);
        wait_for(slot.state, rendered_state(run));
        return slot;
    }

    // Run `run` is placed: its slot takes the run a window later.
    void release(std::size_t run) {
        Slot& slot = slot_of(run);
        slot.text.clear();
        slot.result = success();
        slot.state.store(rendered_state(run) + 1, std::memory_order_release);
        slot.state.notify_all();
    }

private:
    Slot& slot_of(std::size_t run) { return slots_[run % slots_.size()]; }
    std::uint32_t rendered_state(std::size_t run) const {
        return static_cast<std::uint32_t>(2 * (run / slots_.size()) + 1);
    }

    // The run's elements go into one writer, which separates them as the
    // array's own writer would; a known text is placed as it is, and the
    // first element that fails ends the run.
    void render_run(Slot& slot, std::size_t run) {
        Writer elements = Writer::nested_value(slot.text, style_, depth_);
        const std::size_t end = std::min(count_, (run + 1) * kRun);
        for (std::size_t index = run * kRun; index < end; ++index) {
            slot.result = place_element(elements, index, render_, known_);
            if (!slot.result) return;
        }
    }

    void render_runs() {
        for (std::size_t run = next_.fetch_add(1); run < runs_; run = next_.fetch_add(1)) {
            Slot& slot = slot_of(run);
            std::uint32_t free_state = rendered_state(run) - 1;
            if (!wait_for(slot.state, free_state)) return;
            try {
                render_run(slot, run);
            } catch (...) {
                slot.thrown = std::current_exception();
            }
            if (!slot.state.compare_exchange_strong(free_state, free_state + 1, std::memory_order_release,
                                                    std::memory_order_relaxed)) {
                return;  // stopped meanwhile
            }
            slot.state.notify_all();
        }
    }

    const std::size_t count_;
    const std::size_t runs_;
    const Style style_;
    const std::size_t depth_;
    const ElementRenderer& render_;
    const RenderedElement& known_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> next_{0};
    concurrency::WorkerGroup renderers_;  // the last member: it starts once the others are there
};

}  // namespace

Result<void> write_elements_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render,
                                        const RenderedElement& known, const ElementsPlaced& placed) {
    // With few elements to render the writer renders them itself, and copies
    // the known texts straight from where they are.
    std::size_t to_render = count;
    if (known) to_render = count_unknown(count, known, kParallelElements);
    if (to_render < kParallelElements) {
        const std::string separator = out.element_separator();
        for (std::size_t index = 0; index < count;) {
            std::size_t end = index + 1;
            if (known && !known(index).empty()) {
                std::string_view run;
                std::tie(run, end) = known_run(index, count, known, separator);
                out.raw_value(run);
            } else if (Result<void> written = render(out, index); !written) {
                return written;
            }
            for (; index < end; ++index) report_placed(placed, index + 1, count);
        }
        return success();
    }
    RunPipeline pipeline(count, out.style(), out.depth(), render, known);
    std::size_t placed_bytes = 0;
    for (std::size_t run = 0; run < pipeline.runs(); ++run) {
        Slot& slot = pipeline.rendered(run);
        if (slot.thrown) std::rethrow_exception(slot.thrown);
        // A failed run never reached `out`.
        if (!slot.result) return std::move(slot.result);
        out.raw_value(slot.text);
        placed_bytes += slot.text.size();
        if (run + 1 == kForeseeAfter) {
            const std::size_t rest = placed_bytes / kForeseeAfter * (pipeline.runs() - kForeseeAfter);
            out.expect(rest + rest / 8);
        }
        pipeline.release(run);
        report_placed(placed, std::min(count, (run + 1) * kRun), count);
    }
    return success();
}

Result<void> write_array_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render,
                                     const RenderedElement& known, const ElementsPlaced& placed) {
    out.begin_array();
    Result<void> written = write_elements_in_parallel(out, count, render, known, placed);
    out.end_array();  // also after a failure: the caller still closes what it opened
    return written;
}

}  // namespace corv::json
