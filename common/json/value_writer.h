// Writes a generic JSON value (nlohmann::json) through the streaming writer,
// so that generic documents share the records' layout, escaping and number
// texts. Object members come out in the value's own order (byte-sorted keys,
// or the order given for an ordered value); integers stay exact, floats use
// `format_f64`.
#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "common/json/writer.h"

namespace corv::json {

void write_value(Writer& writer, const nlohmann::json& value);

// The whole value as text in the given style, without a final line feed.
std::string value_to_text(const nlohmann::json& value, Style style = Style::pretty);
// The same for a value whose object members keep the order they were given.
std::string ordered_value_to_text(const nlohmann::ordered_json& value, Style style = Style::pretty);

}  // namespace corv::json
