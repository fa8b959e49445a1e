/*
 * Answers path questions on text alone by walking the components with a forward-only cursor that
 * allocates nothing and reports where each one sits. The lookups mostly return views cut out of
 * their argument, so the text passed in must outlive the result. For plain paths, prefix, parent
 * and name lookups take a shortcut on the raw bytes, which must agree with the cursor walk.
 * Joining and rewriting build new strings.
 */
#include "common/paths/paths.h"

#include "common/text/utf8.h"

namespace corv::paths {
namespace {

// The span is half-open, so strip_prefix and parent can cut one view from the start of one
// component to the end of another, separators between them included.
struct Located {
    Component component;
    std::size_t begin;  // byte span of the component in the path
    std::size_t end;
};

// The components of a path one at a time, without a list: the path checks
// run for every walked file against every ignored directory.
class ComponentCursor {
public:
    explicit ComponentCursor(std::string_view path) : path_(path) {}

    // The next component, false once there are none left.
    bool next(Located& out) {
        // A "/" or "." counts as a component only at the very front, so it is settled once here;
        // the loop below drops later ones, which makes "/./a" yield "/" and then "a".
        if (!started_) {
            started_ = true;
            if (!path_.empty() && path_.front() == '/') {
                out = {{ComponentKind::root_dir, path_.substr(0, 1)}, 0, 1};
                i_ = 1;
                return true;
            }
            if (path_ == "." || path_.starts_with("./")) {
                // A leading "." of a relative path is kept: "./a" differs from "a".
                out = {{ComponentKind::cur_dir, path_.substr(0, 1)}, 0, 1};
                i_ = 1;
                return true;
            }
        }
        while (i_ < path_.size()) {
            std::size_t end = path_.find('/', i_);
            if (end == std::string_view::npos) end = path_.size();
            const std::string_view part = path_.substr(i_, end - i_);
            const std::size_t begin = i_;
            // One past the slash, or size() + 1 after the last piece; the loop condition stops
            // there before another substr is tried.
            i_ = end + 1;
            if (part == "..") {
                out = {{ComponentKind::parent_dir, part}, begin, end};
                return true;
            }
            if (!part.empty() && part != ".") {
                out = {{ComponentKind::normal, part}, begin, end};
                return true;
            }
        }
        return false;
    }

private:
    std::string_view path_;
    std::size_t i_ = 0;
    bool started_ = false;
};

std::size_t count_components(std::string_view path) {
    ComponentCursor cursor(path);
    std::size_t count = 0;
    for (Located located{}; cursor.next(located);) ++count;
    return count;
}

}  // namespace

std::vector<Component> components(std::string_view path) {
    std::vector<Component> out;
    ComponentCursor cursor(path);
    for (Located located{}; cursor.next(located);) out.push_back(located.component);
    return out;
}

bool is_absolute(std::string_view path) { return !path.empty() && path.front() == '/'; }

bool has_parent_dir_component(std::string_view path) {
    ComponentCursor cursor(path);
    for (Located located{}; cursor.next(located);) {
        if (located.component.kind == ComponentKind::parent_dir) return true;
    }
    return false;
}

bool stays_below_base(std::string_view path) { return !is_absolute(path) && !has_parent_dir_component(path); }

std::optional<std::string_view> strip_prefix(std::string_view path, std::string_view base) {
    // Between plain paths whole components are their bytes up to a "/", with
    // no split into components (the walk asks for every entry it meets).
    const auto plain = [](std::string_view text) { return is_plain_relative(text) || is_plain_absolute(text); };
    // Both sides have to be plain: "a/b" is a component prefix of "a//b/c", yet their bytes
    // differ, so such a pair needs the cursors.
    if (plain(path) && plain(base)) {
        if (!path.starts_with(base)) return std::nullopt;
        if (path.size() == base.size()) return path.substr(0, 0);
        if (path[base.size()] != '/') return std::nullopt;
        return path.substr(base.size() + 1);
    }
    ComponentCursor parts(path);
    ComponentCursor base_parts(base);
    Located part{};
    for (Located base_part{}; base_parts.next(base_part);) {
        if (!parts.next(part) || !(part.component == base_part.component)) return std::nullopt;
    }
    // The rest: separators and "." pieces around it are left out.
    if (!parts.next(part)) return path.substr(0, 0);
    // Only the outer edges are trimmed, as the result is one view: "a//b/./c/" below "a" runs from
    // index 3 to 8 and gives "b/./c".
    const std::size_t begin = part.begin;
    std::size_t end = part.end;
    while (parts.next(part)) end = part.end;
    return path.substr(begin, end - begin);
}

bool starts_with(std::string_view path, std::string_view base) { return strip_prefix(path, base).has_value(); }

bool ends_with(std::string_view path, std::string_view child) {
    // The cursor cannot step backwards, so the components are counted first and the surplus
    // skipped: "a/b/c" against "b/c" skips 3 - 2 = 1 and compares the rest.
    const std::size_t count = count_components(path);
    const std::size_t child_count = count_components(child);
    if (child_count > count) return false;
    ComponentCursor parts(path);
    ComponentCursor child_parts(child);
    Located part{};
    for (std::size_t skipped = 0; skipped < count - child_count; ++skipped) parts.next(part);
    for (Located child_part{}; child_parts.next(child_part);) {
        if (!parts.next(part) || !(part.component == child_part.component)) return false;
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

bool is_plain_absolute(std::string_view path) {
    return path.size() >= 2 && path.front() == '/' && is_plain_relative(path.substr(1));
}

// Most paths in records are plain: their parent and name are then the text
// around the last "/", found without splitting.
std::optional<std::string_view> parent(std::string_view path) {
    if (is_plain_relative(path)) {
        const std::size_t slash = path.rfind('/');
        // A lone name gives an empty view rather than none, so climbing from "a" passes through ""
        // before it stops.
        return slash == std::string_view::npos ? path.substr(0, 0) : path.substr(0, slash);
    }
    ComponentCursor parts(path);
    Located first{};
    if (!parts.next(first)) return std::nullopt;
    // The text from the first component to the one before the last.
    Located last = first;
    std::optional<std::size_t> kept_end;
    // kept_end trails one component behind, because last moves on only after the body has read it:
    // for "/a/b/" it goes 1, then 2, and the parent is "/a".
    for (Located part{}; parts.next(part); last = part) kept_end = last.end;
    if (last.component.kind == ComponentKind::root_dir) return std::nullopt;
    if (!kept_end) return path.substr(0, 0);
    return path.substr(first.begin, *kept_end - first.begin);
}

std::optional<std::string_view> file_name(std::string_view path) {
    // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole path.
    if (is_plain_relative(path)) return path.substr(path.rfind('/') + 1);
    ComponentCursor parts(path);
    Located last{};
    bool any = false;
    for (Located part{}; parts.next(part); any = true) last = part;
    if (!any || last.component.kind != ComponentKind::normal) return std::nullopt;
    return last.component.text;
}

namespace {

// Splits a file name at its last "." into (before, after); a name whose only
// "." is its first character has no "before".
std::pair<std::optional<std::string_view>, std::optional<std::string_view>> split_at_dot(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    // The whole name goes into the second half here, so file_stem can fall back to it, and
    // extension tells a missing ending from an empty one by the absent first half.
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
    // An empty base gets no slash, since "" joined with "a" would otherwise turn into the absolute
    // "/a". An empty child still leaves a trailing slash: "a" and "" give "a/".
    if (!out.empty() && out.back() != '/') out += '/';
    out += child;
    return out;
}

std::string normalize(std::string_view path) {
    std::string out;
    ComponentCursor parts(path);
    for (Located located{}; parts.next(located);) {
        // The root's text is itself a slash, so nothing is added after it and "/a" does not become
        // "//a".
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

std::string_view query_target_stem(std::string_view path) {
    // The dot pieces go first, so ".//a" becomes "/a" and then "a".
    path = strip_leading_dot_slash(path);
    while (path.starts_with('/')) path.remove_prefix(1);
    return path;
}

// The replacement loses bytes, so a name that was not valid UTF-8 does not lead back to its file
// through to_native.
std::string from_native(const std::filesystem::path& path) { return text::from_utf8_lossy(path.native()); }

std::filesystem::path to_native(std::string_view path) { return std::filesystem::path(std::string(path)); }

}  // namespace corv::paths
