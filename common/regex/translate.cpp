/*
 * Rewrites a pattern in one left-to-right pass, replacing the class escapes with Unicode sets,
 * renaming named groups and copying the rest. The pass tracks whether it is inside a bracketed
 * class, because a set must be written bare there but needs its own brackets outside. Escapes,
 * quotations and POSIX classes are copied as units, so that brackets within them do not upset that
 * state. The sets spelled out as ranges are built on first use and kept for the process.
 */
#include "common/regex/translate.h"

#include <vector>

#include <fmt/format.h>
#include <utf8proc.h>

#include "common/text/unicode.h"

namespace corv::regex {
namespace {

using text::CodePointRange;

constexpr std::string_view kWordItems = R"(\p{L}\p{M}\p{Nd}\p{Pc})";

// Code points 9 to 0xD give `\x{9}-\x{D}`, and a lone 0x20 gives `\x{20}`. The doubled braces in
// the format are fmt's escape for literal ones.
void append_range(std::string& out, const CodePointRange& range) {
    if (range.first == range.last) {
        out += fmt::format("\\x{{{:X}}}", static_cast<unsigned>(range.first));
    } else {
        out += fmt::format("\\x{{{:X}}}-\\x{{{:X}}}", static_cast<unsigned>(range.first), static_cast<unsigned>(range.last));
    }
}

std::string class_items(const std::vector<CodePointRange>& ranges) {
    std::string out;
    for (const auto& range : ranges) append_range(out, range);
    return out;
}

// The code points outside `ranges` (sorted, disjoint), surrogates left out.
std::vector<CodePointRange> complement(const std::vector<CodePointRange>& ranges) {
    // For 9-0xD and 0x20 the result is 0-8, 0xE-0x1F, 0x21-0xD7FF and 0xE000-0x10FFFF. A gap that
    // lies wholly among the surrogates matches none of the branches in `add` and is dropped.
    std::vector<CodePointRange> out;
    const auto add = [&](char32_t first, char32_t last) {
        // No gap, as between touching ranges or after a range ending at 0x10FFFF.
        if (first > last) return;
        if (first < 0xD800 && last > 0xDFFF) {
            out.push_back({first, 0xD7FF});
            out.push_back({0xE000, last});
        } else if (last < 0xD800 || first > 0xDFFF) {
            out.push_back({first, last});
        } else if (first < 0xD800) {
            out.push_back({first, 0xD7FF});
        } else if (last > 0xDFFF) {
            out.push_back({0xE000, last});
        }
    };
    char32_t next = 0;
    for (const auto& range : ranges) {
        // For a range that starts at 0, `first - 1` would wrap to a huge value.
        if (range.first > 0) add(next, range.first - 1);
        next = range.last + 1;
    }
    add(next, 0x10FFFF);
    return out;
}

// Items without brackets, so that they can be put inside an existing class or be wrapped by the
// caller.
const std::string& white_space_items() {
    static const std::string items = [] {
        const auto table = text::white_space_ranges();
        return class_items({table.begin(), table.end()});
    }();
    return items;
}

// For `\S` inside a class: in `[\Sx]` other members stand beside it, so negating the whole class
// would change their meaning too.
const std::string& not_white_space_items() {
    static const std::string items = [] {
        const auto table = text::white_space_ranges();
        return class_items(complement({table.begin(), table.end()}));
    }();
    return items;
}

// These categories spell out `kWordItems` (L, M, Nd, Pc) one by one. Change both together, or `\W`
// inside a class would no longer be the opposite of `\w`.
bool is_word_category(utf8proc_category_t category) {
    switch (category) {
        case UTF8PROC_CATEGORY_LU:
        case UTF8PROC_CATEGORY_LL:
        case UTF8PROC_CATEGORY_LT:
        case UTF8PROC_CATEGORY_LM:
        case UTF8PROC_CATEGORY_LO:
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_ND:
        case UTF8PROC_CATEGORY_PC: return true;
        default: return false;
    }
}

// `\W` inside a class cannot be written as one \P{..}: the complement of the
// word categories is spelled out as ranges, built once.
const std::string& not_word_items() {
    static const std::string items = [] {
        std::vector<CodePointRange> word;
        // Neighbouring word characters grow one range: "0" to "9" become 0x30-0x39, then "A" to
        // "Z" 0x41-0x5A, so the complement begins 0-0x2F, 0x3A-0x40. The ascending order also
        // gives `complement` the sorted input it needs.
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (!is_word_category(utf8proc_category(static_cast<utf8proc_int32_t>(c)))) continue;
            if (!word.empty() && word.back().last + 1 == c) {
                word.back().last = c;
            } else {
                word.push_back({c, c});
            }
        }
        return class_items(complement(word));
    }();
    return items;
}

// Copies an escape that we leave to RE2: the backslash, the escaped byte, and
// for \p / \P / \x a braced argument.
std::size_t copy_escape(std::string_view pattern, std::size_t i, std::string& out) {
    out += pattern[i];
    if (i + 1 >= pattern.size()) return i + 1;
    const char kind = pattern[i + 1];
    out += kind;
    std::size_t next = i + 2;
    if ((kind == 'p' || kind == 'P' || kind == 'x') && next < pattern.size() && pattern[next] == '{') {
        const std::size_t close = pattern.find('}', next);
        const std::size_t end = close == std::string_view::npos ? pattern.size() : close + 1;
        out.append(pattern.substr(next, end - next));
        next = end;
    }
    return next;
}

// Copies a \Q...\E quotation unchanged; returns the index after it.
std::size_t copy_quotation(std::string_view pattern, std::size_t i, std::string& out) {
    // Without a closing `\E` the quotation runs to the end of the pattern. Copying it whole keeps
    // the `\d` in `\Q\d\E` literal.
    const std::size_t close = pattern.find("\\E", i + 2);
    const std::size_t end = close == std::string_view::npos ? pattern.size() : close + 2;
    out.append(pattern.substr(i, end - i));
    return end;
}

}  // namespace

std::string translate_to_re2(std::string_view pattern) {
    std::string out;
    out.reserve(pattern.size() + 16);
    bool in_class = false;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '\\' && i + 1 < pattern.size()) {
            const char kind = pattern[i + 1];
            if (kind == 'Q') {
                i = copy_quotation(pattern, i, out);
                continue;
            }
            // Left empty, this means the escape is not ours and goes to `copy_escape`. It may view
            // `wrapped`, which therefore lives in the same scope.
            std::string_view replacement;
            std::string wrapped;
            switch (kind) {
                case 'd': replacement = R"(\p{Nd})"; break;
                case 'D': replacement = R"(\P{Nd})"; break;
                case 'w': replacement = kWordItems; break;
                case 's': replacement = white_space_items(); break;
                // The ranges are asked for only inside a class, so other patterns do not pay for
                // the scan over all code points.
                case 'W': replacement = in_class ? std::string_view(not_word_items()) : std::string_view(); break;
                case 'S': replacement = in_class ? std::string_view(not_white_space_items()) : std::string_view(); break;
                default: break;
            }
            if (!in_class) {
                // Outside a class the set items need their own brackets.
                if (kind == 'w') wrapped = fmt::format("[{}]", kWordItems);
                if (kind == 'W') wrapped = fmt::format("[^{}]", kWordItems);
                if (kind == 's') wrapped = fmt::format("[{}]", white_space_items());
                if (kind == 'S') wrapped = fmt::format("[^{}]", white_space_items());
                if (!wrapped.empty()) replacement = wrapped;
            }
            if (!replacement.empty()) {
                out += replacement;
                i += 2;
            } else {
                // Backslash and escaped byte are consumed together: in `\\d` the "d" stays a plain
                // letter, and in `[\]\s]` the `\]` does not end the class.
                i = copy_escape(pattern, i, out);
            }
            continue;
        }
        if (in_class) {
            if (c == '[' && i + 1 < pattern.size() && pattern[i + 1] == ':') {
                // POSIX class such as [:alpha:]
                const std::size_t close = pattern.find(":]", i + 2);
                // Taking the name up to `:]` as a unit keeps its "]" from closing the outer class.
                // With no `:]` ahead, only the "[" is copied, as an ordinary member.
                const std::size_t end = close == std::string_view::npos ? i + 1 : close + 2;
                out.append(pattern.substr(i, end - i));
                i = end;
                continue;
            }
            if (c == ']') in_class = false;
            out += c;
            ++i;
            continue;
        }
        if (c == '[') {
            in_class = true;
            out += c;
            ++i;
            // The "^" must be passed first, so that in `[^]\s]` the "]" still counts as a member
            // and `\s` is written without brackets.
            if (i < pattern.size() && pattern[i] == '^') out += pattern[i++];
            // A "]" right after the opening is a member, not the end.
            if (i < pattern.size() && pattern[i] == ']') out += pattern[i++];
            continue;
        }
        // `(?<id>\d+)` becomes `(?P<id>\p{Nd}+)`. The look-behinds `(?<=` and `(?<!` are left
        // alone, so RE2 rejects them under their own spelling.
        if (pattern.substr(i).starts_with("(?<") && i + 3 < pattern.size() && pattern[i + 3] != '=' && pattern[i + 3] != '!') {
            out += "(?P<";
            i += 3;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace corv::regex
