// JSON placed inside a script element. Compact JSON from common/json may
// hold any text in its strings; here `<`, `>`, `&`, U+2028 and U+2029 become
// \u escapes, so no value can end the script early or start markup, and a
// script reading the value sees the same string.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "reports/src/html/element.h"

namespace corv::reports::html {

// `json` (valid JSON text) with the escapes above; these characters occur
// only inside strings, so nothing else changes.
std::string script_safe_json(std::string_view json);
// The same appended to `out`.
void append_script_safe_json(std::string& out, std::string_view json);
// The same done to the JSON that ends `text` from `start` on, where it stands.
void make_script_safe(std::string& text, std::size_t start);

// A quoted JSON string of `text`, made script-safe.
std::string script_safe_string(std::string_view text);

// Script contents made of program text around script-safe JSON values.
RawContent script_contents(std::string text);

}  // namespace corv::reports::html
