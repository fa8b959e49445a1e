// Compact JSON of a described record (snapshot/json_writer.h), appended to
// the text the data scripts are written in.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "common/json/writer.h"
#include "snapshot/json_writer.h"

namespace corv::reports::components {

// Appends `value`, or `fallback` when the writer fails.
template <class M>
void append_described_json(std::string& text, const M& value, std::string_view fallback) {
    const std::size_t start = text.size();
    json::Writer out(text, json::Style::compact);
    if (!snapshot::write_json(value, out)) {
        text.resize(start);
        text += fallback;
    }
}

}  // namespace corv::reports::components
