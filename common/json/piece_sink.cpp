/*
 * Turns a sink that can fail into the void callbacks a writer spills through: the first error is
 * parked in an optional the caller owns, and write_pretty_pieces checks it once the writer is
 * done, then sends the remaining text itself.
 */
#include "common/json/piece_sink.h"

namespace corv::json {

Spill spill_to(const PieceSink& sink, std::optional<Error>& failure) {
    return [through = spill_through_to(sink, failure)](std::string& text) {
        through(text);
        // Emptied even after a failure, so the buffer cannot grow while nothing is sent.
        text.clear();
    };
}

SpillThrough spill_through_to(const PieceSink& sink, std::optional<Error>& failure) {
    // Captured by reference: both must outlive the callback.
    return [&sink, &failure](std::string_view text) {
        if (!failure) {
            if (Result<void> sent = sink(text); !sent) failure = sent.take_error();
        }
    };
}

Result<void> write_pretty_pieces(const PieceSink& sink, const std::function<Result<void>(Writer&)>& write) {
    std::optional<Error> failure;
    std::string text;
    Writer out(text, Style::pretty, spill_to(sink, failure));
    if (Result<void> written = write(out); !written) return written;
    if (failure) return std::move(*failure);
    if (text.empty()) return success();
    return sink(text);
}

}  // namespace corv::json
