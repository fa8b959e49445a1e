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

Result<void> write_array_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render) {
    out.begin_array();
    if (count < kParallelElements) {
        for (std::size_t index = 0; index < count; ++index) {
            if (Result<void> written = render(out, index); !written) return written;
        }
        out.end_array();
        return success();
    }
    const std::size_t depth = out.depth();
    const Style style = out.style();
    std::vector<std::string> texts;
    std::vector<Result<void>> results;
    for (std::size_t first = 0; first < count; first += kElementBatch) {
        const std::size_t size = std::min(kElementBatch, count - first);
        texts.assign(size, std::string());
        results.assign(size, success());
        concurrency::run_indexed_tasks(size, 0, [&](std::size_t i) {
            Writer element = Writer::nested_value(texts[i], style, depth);
            results[i] = render(element, first + i);
            return results[i].ok();
        });
        for (std::size_t i = 0; i < size; ++i) {
            if (!results[i]) {
                // The failed element never reached `out`: close what it opened.
                out.end_array();
                return std::move(results[i]);
            }
            out.raw_value(texts[i]);
        }
    }
    out.end_array();
    return success();
}

}  // namespace corv::json
