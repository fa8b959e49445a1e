#include "common/paths/paths.h"

#include "common/text/utf8.h"

namespace corv::paths {
namespace {

struct Located {
    Component component;
    std::size_t begin;  // byte span of the component in the path
    std::size_t end;
};

std::vector<Located> locate(std::string_view path) {
    std::vector<Located> out;
    std::size_t i = 0;
    if (!path.empty() && path.front() == '/') {
        out.push_back({{ComponentKind::root_dir, path.substr(0, 1)}, 0, 1});
        i = 1;
    } else if (path == "." || path.starts_with("./")) {
        // A leading "." of a relative path is kept: "./a" differs from "a".
        out.push_back({{ComponentKind::cur_dir, path.substr(0, 1)}, 0, 1});
        i = 1;
    }
    while (i < path.size()) {
        std::size_t end = path.find('/', i);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(i, end - i);
        if (part == "..") {
            out.push_back({{ComponentKind::parent_dir, part}, i, end});
        } else if (!part.empty() && part != ".") {
            out.push_back({{ComponentKind::normal, part}, i, end});
        }
        i = end + 1;
    }
    return out;
}

// The text from the first to the last of `parts` (empty when there are none):
// separators and "." pieces around them are left out.
std::string_view span(std::string_view path, const std::vector<Located>& parts, std::size_t first, std::size_t last) {
    if (first >= last) return path.substr(0, 0);
    return path.substr(parts[first].begin, parts[last - 1].end - parts[first].begin);
}

}  // namespace

std::vector<Component> components(std::string_view path) {
    std::vector<Component> out;
    for (const auto& located : locate(path)) out.push_back(located.component);
    return out;
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool has_parent_dir_component(std::string_view path) {
    for (const auto& located : locate(path)) {
        if (located.component.kind == ComponentKind::parent_dir) return true;
    }
    return false;
}

bool stays_below_base(std::string_view path) { return !is_absolute(path) && !has_parent_dir_component(path); }

std::optional<std::string_view> strip_prefix(std::string_view path, std::string_view base) {
    const auto parts = locate(path);
    const auto base_parts = locate(base);
    if (base_parts.size() > parts.size()) return std::nullopt;
    for (std::size_t i = 0; i < base_parts.size(); ++i) {
        if (!(parts[i].component == base_parts[i].component)) return std::nullopt;
    }
    return span(path, parts, base_parts.size(), parts.size());
}

bool starts_with(std::string_view path, std::string_view base) { return strip_prefix(path, base).has_value(); }

bool ends_with(std::string_view path, std::string_view child) {
    const auto parts = locate(path);
    const auto child_parts = locate(child);
    if (child_parts.size() > parts.size()) return false;
    const std::size_t offset = parts.size() - child_parts.size();
    for (std::size_t i = 0; i < child_parts.size(); ++i) {
        if (!(parts[offset + i].component == child_parts[i].component)) return false;
    }
    return true;
}

bool is_plain_relative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    for (std::size_t begin = 0; begin <= path.size();) {
        std::size_t end = path.find('/', begin);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(begin, end - begin);
        if (part.empty() || part == "." || part == "..") return false;
        begin = end + 1;
    }
    return true;
}

// Most paths in records are plain: their parent and name are then the text
// around the last "/", found without splitting.
std::optional<std::string_view> parent(std::string_view path) {
    if (is_plain_relative(path)) {
        const std::size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path.substr(0, 0) : path.substr(0, slash);
    }
    const auto parts = locate(path);
    if (parts.empty() || parts.back().component.kind == ComponentKind::root_dir) return std::nullopt;
    return span(path, parts, 0, parts.size() - 1);
}

std::optional<std::string_view> file_name(std::string_view path) {
    if (is_plain_relative(path)) return path.substr(path.rfind('/') + 1);
    const auto parts = locate(path);
    if (parts.empty() || parts.back().component.kind != ComponentKind::normal) return std::nullopt;
    return parts.back().component.text;
}

namespace {

// Splits a file name at its last "." into (before, after); a name whose only
// "." is its first character has no "before".
std::pair<std::optional<std::string_view>, std::optional<std::string_view>> split_at_dot(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {std::nullopt, name};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

}  // namespace

std::optional<std::string_view> file_stem(std::string_view path) {
    const auto name = file_name(path);
    if (!name) return std::nullopt;
    const auto [before, after] = split_at_dot(*name);
    return before ? before : after;
}

std::optional<std::string_view> extension(std::string_view path) {
    const auto name = file_name(path);
    if (!name) return std::nullopt;
    const auto [before, after] = split_at_dot(*name);
    if (!before) return std::nullopt;
    return after;
}

std::string join(std::string_view base, std::string_view child) {
    if (is_absolute(child)) return std::string(child);
    std::string out(base);
    if (!out.empty() && out.back() != '/') out += '/';
    out += child;
    return out;
}

std::string normalize(std::string_view path) {
    std::string out;
    for (const auto& located : locate(path)) {
        if (!out.empty() && out.back() != '/') out += '/';
        out += located.component.text;
    }
    return out;
}

std::string to_slash(std::string_view path) {
    std::string out(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
    }
    return out;
}

std::string_view strip_leading_dot_slash(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    return path;
}

std::string from_native(const std::filesystem::path& path) { return text::from_utf8_lossy(path.native()); }

std::filesystem::path to_native(std::string_view path) { return std::filesystem::path(std::string(path)); }

}  // namespace corv::paths
