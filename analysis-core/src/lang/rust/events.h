// The Rust passes for Tauri events: the file's `&str` constants (kept in
// `event_consts` whether or not an event uses them) and every `.emit*(` and
// `.listen*(` call whose first argument is taken for an event name. Names
// given through another file's constant are rewritten later by the scan.
#pragma once

#include <string_view>
#include <vector>

#include "common/text/line_index.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::rust {

void add_event_consts(std::string_view source, snapshot::FileAnalysis& record);

struct EventCalls {
    std::vector<snapshot::EventRef> emits;
    std::vector<snapshot::EventRef> listens;
};
// The emits and listens of `source` (indexed by `lines`), named with the
// record's `event_consts`.
EventCalls find_event_calls(std::string_view source, const text::LineIndex& lines,
                            const snapshot::FileAnalysis& record);

}  // namespace corv::lang::rust
