// Writes a long array whose elements are rendered on several threads, a
// bounded window ahead of the writer, and placed in order: the bytes are those
// of writing the elements one by one, and the writer's spill still streams the
// text out.
#pragma once

#include <cstddef>
#include <functional>

#include "common/error/result.h"
#include "common/json/writer.h"

namespace corv::json {

// Writes element `index` with the writer given (one value).
using ElementRenderer = std::function<Result<void>(Writer& out, std::size_t index)>;

// Writes the array of `count` elements as `out`'s next value; stops at the
// first element that cannot be written (what was written is then to be
// discarded).
Result<void> write_array_in_parallel(Writer& out, std::size_t count, const ElementRenderer& render);

}  // namespace corv::json
