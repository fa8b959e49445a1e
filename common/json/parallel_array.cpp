#include "common/json/parallel_array.h"

#include <algorithm>
#include <string>
#include <vector>

#include "common/concurrency/indexed_tasks.h"

namespace corv::json {

namespace {

// Below this many elements one thread writes them faster than a pool.
constexpr std::size_t kParallelElements = 256;
// Elements rendered ahead of the writer at a time: bounds the extra memory to
// one batch of element texts.
constexpr std::size_t kElementBatch = 2048;

}  // namespace

Result<void> write_array_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render,
                                     const RenderedElement& rendered, const ElementsPlaced& placed) {
    const auto known = [&](std::size_t index) { return rendered ? rendered(index) : std::string_view(); };
    out.begin_array();
    // The elements' own depth and layout.
    const std::size_t depth = out.depth();
    const Style style = out.style();
    std::vector<std::size_t> pending;  // the elements of the batch to render
    std::vector<std::string> texts;
    std::vector<Result<void>> results;
    for (std::size_t next = 0; next < count;) {
        // One batch of elements; those known already are not rendered.
        const std::size_t end = std::min(count, next + kElementBatch);
        pending.clear();
        for (std::size_t index = next; index < end; ++index) {
            if (known(index).empty()) pending.push_back(index);
        }
        texts.assign(pending.size(), std::string());
        results.assign(pending.size(), success());
        const auto render_pending = [&](std::size_t k) {
            Writer element = Writer::nested_value(texts[k], style, depth);
            results[k] = render(element, pending[k]);
            return results[k].ok();
        };
        if (pending.size() >= kParallelElements) {
            concurrency::run_indexed_tasks(pending.size(), 0, render_pending);
        } else {
            for (std::size_t k = 0; k < pending.size() && render_pending(k); ++k) {
            }
        }
        for (std::size_t index = next, k = 0; index < end; ++index) {
            if (const std::string_view text = known(index); !text.empty()) {
                out.raw_value(text);
                continue;
            }
            if (!results[k]) {
                // The failed element never reached `out`: close what it opened.
                out.end_array();
                return std::move(results[k]);
            }
            out.raw_value(texts[k++]);
        }
        if (placed) placed(end);
        next = end;
    }
    out.end_array();
    return success();
}

}  // namespace corv::json
