#include "common/json/piece_sink.h"

namespace corv::json {

Spill spill_to(const PieceSink& sink, std::optional<Error>& failure) {
    return [&sink, &failure](std::string& text) {
        if (!failure) {
            if (Result<void> sent = sink(text); !sent) failure = sent.take_error();
        }
        text.clear();
    };
}

}  // namespace corv::json
