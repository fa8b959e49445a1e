#include "reports/src/html/script_json.h"

#include <array>

#include "common/json/writer.h"

namespace corv::reports::html {

namespace {

// The bytes that may start a character to escape: `<`, `>`, `&` and the
// lead byte of U+2028 and U+2029.
constexpr auto may_be_unsafe = [] {
    std::array<bool, 256> table{};
    for (const char c : std::string_view("<>&\xE2")) table[static_cast<unsigned char>(c)] = true;
    return table;
}();

// The escape for the character at `i` and the bytes it stands for; empty
// when the character stays.
struct Unsafe {
    std::string_view replacement;
    std::size_t width = 1;
};

Unsafe unsafe_at(std::string_view json, std::size_t i) {
    switch (json[i]) {
        case '<': return {"\\u003c"};
        case '>': return {"\\u003e"};
        case '&': return {"\\u0026"};
        case '\xE2':
            if (i + 2 < json.size() && json[i + 1] == '\x80' && (json[i + 2] == '\xA8' || json[i + 2] == '\xA9')) {
                return {json[i + 2] == '\xA8' ? "\\u2028" : "\\u2029", 3};
            }
            return {};
        default: return {};
    }
}

// The first character at or after `from` to escape, or the size.
std::size_t next_unsafe(std::string_view json, std::size_t from) {
    for (std::size_t i = from; i < json.size(); ++i) {
        if (may_be_unsafe[static_cast<unsigned char>(json[i])] && !unsafe_at(json, i).replacement.empty()) return i;
    }
    return json.size();
}

}  // namespace

// Appends the runs between escaped bytes whole: data scripts reach megabytes.
void append_script_safe_json(std::string& out, std::string_view json) {
    std::size_t run = 0;
    for (std::size_t i = next_unsafe(json, 0); i < json.size(); i = next_unsafe(json, run)) {
        const Unsafe unsafe = unsafe_at(json, i);
        out.append(json, run, i - run);
        out += unsafe.replacement;
        run = i + unsafe.width;
    }
    out.append(json, run);
}

void make_script_safe(std::string& text, std::size_t start) {
    const std::size_t first = next_unsafe(text, start);
    if (first == text.size()) return;
    const std::string rest = text.substr(first);
    text.resize(first);
    append_script_safe_json(text, rest);
}

std::string script_safe_json(std::string_view json) {
    std::string safe;
    safe.reserve(json.size() + json.size() / 16);
    append_script_safe_json(safe, json);
    return safe;
}

std::string script_safe_string(std::string_view text) {
    std::string quoted;
    json::escape_string(quoted, text);
    return script_safe_json(quoted);
}

RawContent script_contents(std::string text) { return RawContent{std::move(text)}; }

}  // namespace corv::reports::html
