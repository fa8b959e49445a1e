#include "reports/src/html/script_json.h"

#include "common/json/writer.h"

namespace corv::reports::html {

std::string script_safe_json(std::string_view json) {
    std::string safe;
    safe.reserve(json.size() + json.size() / 16);
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (c == '<') {
            safe += "\\u003c";
        } else if (c == '>') {
            safe += "\\u003e";
        } else if (c == '&') {
            safe += "\\u0026";
        } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
                   (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
            safe += json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            safe += c;
        }
    }
    return safe;
}

std::string script_safe_string(std::string_view text) {
    std::string quoted;
    json::escape_string(quoted, text);
    return script_safe_json(quoted);
}

RawContent script_contents(std::string text) { return RawContent{std::move(text)}; }

}  // namespace corv::reports::html
