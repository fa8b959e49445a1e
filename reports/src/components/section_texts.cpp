/*
 * Derives short display texts and an identifier from a section's root, by cutting it at slashes or
 * replacing its characters. The functions keep no state and return strings of their own.
 */
#include "reports/src/components/section_texts.h"

#include <vector>

namespace corv::reports::components {

namespace {

// The parts point into the root, which must outlive them. There is always at least one;
// "/home/me/app" gives four, the first of them empty.
std::vector<std::string_view> slash_parts(std::string_view root) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t slash = root.find('/', start);
        if (slash == std::string_view::npos) break;
        parts.push_back(root.substr(start, slash - start));
        start = slash + 1;
    }
    parts.push_back(root.substr(start));
    return parts;
}

// Needs three parts or more, otherwise the unsigned subtraction wraps around. Both callers check
// for more than that.
std::string last_three(const std::vector<std::string_view>& parts) {
    std::string joined;
    for (std::size_t i = parts.size() - 3; i < parts.size(); ++i) {
        if (i > parts.size() - 3) joined += '/';
        joined += parts[i];
    }
    return joined;
}

bool is_ascii_alnum(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

}  // namespace

std::string scope_slug(std::string_view root) {
    std::string slug;
    slug.reserve(root.size());
    for (const char c : root) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_ascii_alnum(byte)) {
            // "src/é" becomes "src__": the slash gives one underscore, the two bytes of the
            // accented letter give the other.
            slug += c;
        } else if ((byte & 0xC0U) != 0x80U) {  // continuation bytes belong to the character already replaced
            slug += '_';
        }
    }
    return slug;
}

std::string short_title(std::string_view root) {
    const std::vector<std::string_view> parts = slash_parts(root);
    if (parts.size() < 4) return std::string(root);
    return last_three(parts);
}

std::string cwd_hint(std::string_view root) {
    const std::vector<std::string_view> parts = slash_parts(root);
    // At four parts the mark would replace a single part, so "/home/me/app" stays whole here
    // although short_title cuts it to "home/me/app".
    if (parts.size() < 5) return std::string(root);
    return "\u2026/" + last_three(parts);
}

std::string joined_pair(const std::optional<std::string>& first, const std::optional<std::string>& second) {
    if (!first) return "";
    if (!second) return *first;
    return *first + "@" + *second;
}

std::string present_text(const std::optional<std::string>& value) { return value ? *value : std::string(); }

}  // namespace corv::reports::components
