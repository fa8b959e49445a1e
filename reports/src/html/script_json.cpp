#include "reports/src/html/script_json.h"

#include "common/json/writer.h"

namespace corv::reports::html {

// Appends the runs between escaped bytes whole: data scripts reach megabytes.
std::string script_safe_json(std::string_view json) {
    std::string safe;
    safe.reserve(json.size() + json.size() / 16);
    std::size_t run = 0;
    for (std::size_t i = 0; i < json.size(); ++i) {
        std::string_view replacement;
        std::size_t width = 1;
        const char c = json[i];
        if (c == '<') {
            replacement = "\\u003c";
        } else if (c == '>') {
            replacement = "\\u003e";
        } else if (c == '&') {
            replacement = "\\u0026";
        } else if (c == '\xE2' && i + 2 < json.size() && json[i + 1] == '\x80' &&
                   (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
            replacement = json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029";
            width = 3;
        } else {
            continue;
        }
        safe.append(json, run, i - run);
        safe += replacement;
        i += width - 1;
        run = i + 1;
    }
    safe.append(json, run);
    return safe;
}

std::string script_safe_string(std::string_view text) {
    std::string quoted;
    json::escape_string(quoted, text);
    return script_safe_json(quoted);
}

RawContent script_contents(std::string text) { return RawContent{std::move(text)}; }

}  // namespace corv::reports::html
