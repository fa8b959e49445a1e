#include "common/json/parallel_array.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/concurrency/indexed_tasks.h"

namespace corv::json {

namespace {

// Below this many elements one thread writes them faster than a pool.
constexpr std::size_t kParallelElements = 256;
// Elements rendered ahead of the writer at most: bounds the extra memory to
// this many element texts.
constexpr std::size_t kWindow = 2048;
// Renderers held back by a full window are woken once this many slots have
// been freed (or when the writer itself has to wait), not at every element.
constexpr std::size_t kWakeStep = 64;

// One element's rendering, waiting to be placed.
struct Slot {
    std::string text;
    Result<void> result = success();
    std::exception_ptr thrown;
    bool ready = false;
};

// Renders the elements of one array on threads that live for the whole array,
// at most `kWindow` elements ahead of the writer, so the writer places element
// texts while the next ones are rendered and no thread is started per batch.
class ElementPipeline {
public:
    ElementPipeline(std::size_t count, Style style, std::size_t depth, const ElementRenderer& render)
        : count_(count), style_(style), depth_(depth), render_(render), slots_(std::min(count, kWindow)) {
        const std::size_t threads = std::min(concurrency::default_worker_count(), count);
        renderers_.reserve(threads);
        for (std::size_t t = 0; t < threads; ++t) renderers_.emplace_back([this] { render_elements(); });
    }

    ElementPipeline(const ElementPipeline&) = delete;
    ElementPipeline& operator=(const ElementPipeline&) = delete;

    ~ElementPipeline() {
        {
            std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        freed_.notify_all();
        for (std::thread& renderer : renderers_) renderer.join();
    }

    // The rendering of element `index`, the next one the writer places.
    Slot& rendered(std::size_t index) {
        Slot& slot = slots_[index % slots_.size()];
        std::unique_lock lock(mutex_);
        if (!slot.ready) {
            // Renderers held back may be the ones this element waits for.
            wake_held_back(lock);
            rendered_.wait(lock, [&] { return slot.ready; });
        }
        return slot;
    }

    // Element `index` is placed: its slot takes the element `kWindow` later.
    void release(std::size_t index) {
        Slot& slot = slots_[index % slots_.size()];
        slot.text.clear();
        slot.result = success();
        std::unique_lock lock(mutex_);
        slot.ready = false;
        ++placed_;
        if (placed_ % kWakeStep == 0) wake_held_back(lock);
    }

private:
    void wake_held_back(std::unique_lock<std::mutex>& lock) {
        if (held_back_ == 0) return;
        lock.unlock();
        freed_.notify_all();
        lock.lock();
    }

    void render_elements() {
        for (std::size_t index = next_.fetch_add(1); index < count_; index = next_.fetch_add(1)) {
            {
                std::unique_lock lock(mutex_);
                if (index >= placed_ + slots_.size()) {
                    ++held_back_;
                    freed_.wait(lock, [&] { return stopped_ || index < placed_ + slots_.size(); });
                    --held_back_;
                }
                if (stopped_) return;
            }
            Slot& slot = slots_[index % slots_.size()];
            try {
                Writer element = Writer::nested_value(slot.text, style_, depth_);
                slot.result = render_(element, index);
            } catch (...) {
                slot.thrown = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                slot.ready = true;
            }
            rendered_.notify_one();
        }
    }

    const std::size_t count_;
    const Style style_;
    const std::size_t depth_;
    const ElementRenderer& render_;
    std::vector<Slot> slots_;
    std::atomic<std::size_t> next_{0};
    std::mutex mutex_;
    std::condition_variable rendered_;
    std::condition_variable freed_;
    std::size_t placed_ = 0;
    std::size_t held_back_ = 0;
    bool stopped_ = false;
    std::vector<std::thread> renderers_;
};

}  // namespace

Result<void> write_array_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render) {
    out.begin_array();
    if (count < kParallelElements) {
        for (std::size_t index = 0; index < count; ++index) {
            if (Result<void> written = render(out, index); !written) return written;
        }
        out.end_array();
        return success();
    }
    ElementPipeline pipeline(count, out.style(), out.depth(), render);
    for (std::size_t index = 0; index < count; ++index) {
        Slot& slot = pipeline.rendered(index);
        if (slot.thrown) std::rethrow_exception(slot.thrown);
        if (!slot.result) {
            // The failed element never reached `out`: close what it opened.
            out.end_array();
            return std::move(slot.result);
        }
        out.raw_value(slot.text);
        pipeline.release(index);
    }
    out.end_array();
    return success();
}

}  // namespace corv::json
