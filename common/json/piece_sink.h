// Streams a writer's text to a sink that can fail, for documents too large to
// hold whole.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "common/error/result.h"
#include "common/json/writer.h"

namespace corv::json {

// Takes the document piece by piece.
using PieceSink = std::function<Result<void>(std::string_view piece)>;

// A spill handing each piece to `sink`. The first failed piece is kept in
// `failure` and stops the sending; the writer still runs, its text dropped.
Spill spill_to(const PieceSink& sink, std::optional<Error>& failure);
// The same for the texts a writer passes through uncopied.
SpillThrough spill_through_to(const PieceSink& sink, std::optional<Error>& failure);

// The document that `write` makes with a pretty writer, handed to `sink` a
// piece at a time and never held whole; the outcome is the first failure of
// `write` or of a piece.
Result<void> write_pretty_pieces(const PieceSink& sink, const std::function<Result<void>(Writer&)>& write);

}  // namespace corv::json
