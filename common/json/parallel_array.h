// Writes a long array whose elements are rendered on several threads, a
// bounded window ahead of the writer, and placed in order: the bytes are those
// of writing the elements one by one, and the writer's spill still streams the
// text out.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include "common/error/result.h"
#include "common/json/writer.h"

namespace corv::json {

// Writes element `index` with the writer given (one value).
using ElementRenderer = std::function<Result<void>(Writer& out, std::size_t index)>;
// The text of element `index` when it is known already (as `render` would
// write it at this depth), else empty. Known texts of consecutive elements
// that lie one after the other in one buffer, with the writer's separator
// between them, are placed as one text.
using RenderedElement = std::function<std::string_view(std::size_t index)>;

// Told that the elements before `end` are in the writer (their known texts
// are read no more).
using ElementsPlaced = std::function<void(std::size_t end)>;

// Writes the array of `count` elements as `out`'s next value; stops at the
// first element that cannot be written (what was written is then to be
// discarded). Elements whose text is `known` are placed as that text.
Result<void> write_array_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render,
                                     const RenderedElement& known = nullptr, const ElementsPlaced& placed = nullptr);

// The same elements added to the array that `out` has open, after those it
// holds already: an array written a part at a time, as each part's inputs
// come. The caller closes the array, also after a failure.
Result<void> write_elements_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render,
                                        const RenderedElement& known = nullptr, const ElementsPlaced& placed = nullptr);

}  // namespace corv::json
