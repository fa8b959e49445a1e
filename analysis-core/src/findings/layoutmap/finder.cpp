/*
 * Collects z-index, sticky or fixed, grid and flex declarations from the style and script files
 * under a root. The walk keeps its own stack of sorted folder listings and hands each suitable
 * file to scan_file, which applies the exclude patterns, reads the text and picks the style or
 * script scan. Both scans work line by line and share scan_declarations, differing only in how
 * they name the selector. The option filters run partly during the scan, and once more over the
 * whole list, where the z-index minimum is applied.
 */
#include "findings/layoutmap/finder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/regex/regex.h"
#include "common/text/lines.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "support/fs_utils.h"

namespace corv::findings::layoutmap {

namespace fs = std::filesystem;

namespace {

// Tested as substrings of the relative path. An entry ending in a slash needs a folder to match:
// "dist/" drops "dist/a.css" but not "dist.css".
constexpr std::array<std::string_view, 7> kSkipList = {"node_modules", ".git",   "dist/",    "build/",
                                                       "target/",      ".next/", "coverage/"};
constexpr std::array<std::string_view, 4> kStyledMarkers = {"styled.", "styled(", "css`", "@emotion"};
constexpr std::array<std::string_view, 4> kStyleExtensions = {"css", "scss", "sass", "less"};
constexpr std::array<std::string_view, 4> kScriptExtensions = {"js", "ts", "jsx", "tsx"};

// Only whole numbers are captured, with an optional minus sign; "z-index: auto" gives no finding.
const regex::Regex& z_index_pattern() { return CORV_STATIC_REGEX(R"(z-index\s*:\s*(-?\d+))"); }
const regex::Regex& position_pattern() { return CORV_STATIC_REGEX(R"(position\s*:\s*(sticky|fixed))"); }
const regex::Regex& grid_pattern() { return CORV_STATIC_REGEX(R"(display\s*:\s*grid)"); }
const regex::Regex& flex_pattern() { return CORV_STATIC_REGEX(R"(display\s*:\s*flex)"); }
const regex::Regex& selector_pattern() { return CORV_STATIC_REGEX(R"(^([^{]+)\{)"); }
// Both backticks must stand on the same line, so a template spread over several lines is not
// matched by the line scan.
const regex::Regex& template_pattern() { return CORV_STATIC_REGEX(R"(`([^`]*(?:z-index|position|display)[^`]*)`)"); }
const regex::Regex& component_pattern() { return CORV_STATIC_REGEX(R"((?:const|let)\s+(\w+)\s*=\s*styled)"); }

enum class FileKind { other, style, script };

// The last dot decides, so "a.module.css" is a style file. A name whose only dot comes first, such
// as ".css", has no extension here.
FileKind kind_of(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return FileKind::other;
    std::string_view extension = name.substr(dot + 1);
    if (text::is_one_of(extension, kStyleExtensions)) return FileKind::style;
    if (text::is_one_of(extension, kScriptExtensions)) return FileKind::script;
    return FileKind::other;
}

bool in_skip_list(std::string_view relative_path) { return text::contains_any(relative_path, kSkipList); }

// The whole text must be consumed and fit 32 bits: "-1" gives -1, while "2147483648" gives nothing
// and so yields no finding instead of a wrapped value.
std::optional<std::int32_t> parse_i32(std::string_view digits) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The z-index and the other declarations of one piece of text (a style line
// or a template body), in the order z-index, position, grid, flex.
void scan_declarations(std::string_view text, std::string_view file, std::uint64_t line, const std::string& selector,
                       const LayoutmapOptions& options, std::vector<LayoutItem>& out) {
    // Builds a record with the value fields at their defaults; the z-index and sticky branches
    // fill in their own.
    auto item = [&](LayoutKind kind) {
        return LayoutItem{kind, std::string(file), line, selector, 0, std::string()};
    };
    // Each pattern is tried once per piece of text, so a line adds at most one finding of each
    // kind.
    if (!options.sticky_only && !options.grid_only) {
        if (std::optional<regex::Captures> z = z_index_pattern().captures(text)) {
            if (std::optional<std::int32_t> value = parse_i32(z->str(1))) {
                LayoutItem found = item(LayoutKind::z_index);
                found.z_index = *value;
                out.push_back(std::move(found));
            }
        }
    }
    if (options.zindex_only) return;
    if (!options.grid_only) {
        if (std::optional<regex::Captures> position = position_pattern().captures(text)) {
            LayoutItem found = item(LayoutKind::sticky);
            found.position = std::string(position->str(1));
            out.push_back(std::move(found));
        }
    }
    if (!options.sticky_only && grid_pattern().is_match(text)) out.push_back(item(LayoutKind::grid));
    // Flex has no option of its own, so any of the three "only" options suppresses it.
    if (!options.sticky_only && !options.grid_only && flex_pattern().is_match(text)) {
        out.push_back(item(LayoutKind::flex));
    }
}

// The "only" options combine by exclusion: two set together leave nothing, as no item has two
// kinds. The minimum touches z-index items alone and is inclusive, so a minimum of 10 drops 9 and
// keeps 10.
std::vector<LayoutItem> filtered(std::vector<LayoutItem> items, const LayoutmapOptions& options) {
    std::erase_if(items, [&](const LayoutItem& item) {
        if (options.zindex_only && item.kind != LayoutKind::z_index) return true;
        if (options.sticky_only && item.kind != LayoutKind::sticky) return true;
        if (options.grid_only && item.kind != LayoutKind::grid) return true;
        return options.min_zindex && item.kind == LayoutKind::z_index && item.z_index < *options.min_zindex;
    });
    return items;
}

// One open folder of the walk: its listing is taken once, and next is the index of the first name
// not yet handled.
struct WalkFrame {
    fs::path directory;
    std::string relative;  // "" for the root, else "a/b"
    std::vector<std::string> names;
    std::size_t next = 0;
};

// An error ends the listing and keeps the names read so far; a folder that cannot be opened gives
// an empty list. Sorting makes the discovery order independent of the file system's.
std::vector<std::string> sorted_names(const fs::path& directory) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        names.push_back(it->path().filename().native());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void scan_file(const fs::path& root, const fs::path& path, const std::string& relative, FileKind kind,
               const LayoutmapOptions& options, std::vector<LayoutItem>& out) {
    // Tested before the read, so an excluded file is never opened.
    for (const std::string& pattern : options.exclude) {
        if (is_excluded(relative, pattern)) return;
    }
    Result<std::string> read = fs_utils::read_file_within_root(root, path);
    if (!read || !text::is_valid_utf8(*read)) return;
    std::vector<LayoutItem> found =
        kind == FileKind::style ? scan_style_text(*read, relative, options) : scan_script_text(*read, relative, options);
    std::move(found.begin(), found.end(), std::back_inserter(out));
}

}  // namespace

bool is_excluded(std::string_view relative_path, std::string_view pattern) {
    std::string path(relative_path);
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string normalised(pattern);
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    std::string_view core = normalised;
    while (core.starts_with("**/")) core.remove_prefix(3);
    while (core.ends_with("/**")) core.remove_suffix(3);
    if (text::contains(normalised, "**") && text::contains(path, core)) return true;
    std::string_view bare = core;
    while (!bare.empty() && bare.front() == '*') bare.remove_prefix(1);
    while (!bare.empty() && bare.back() == '*') bare.remove_suffix(1);
    // A pattern such as "*" is stripped to nothing; without the empty test it would match every
    // path.
    return !bare.empty() && text::contains(path, bare);
}

std::vector<LayoutItem> scan_style_text(std::string_view text, std::string_view file, const LayoutmapOptions& options) {
    std::vector<LayoutItem> out;
    // Depth counts the open braces before the current line, over all lines so far, and tells
    // whether a line can start a new outermost block.
    std::uint64_t depth = 0;
    std::string selector;
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        const auto opens = static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '{'));
        const auto closes = static_cast<std::uint64_t>(std::count(line.begin(), line.end(), '}'));
        // Only the outermost head is recorded. A rule nested in an "@media" block that opened on
        // an earlier line is reported under the "@media" text.
        if (depth == 0) {
            if (std::optional<regex::Captures> head = selector_pattern().captures(text::trim(line))) {
                selector = std::string(text::trim(head->str(1)));
            }
        }
        // The depth is unsigned, so surplus closing braces are clamped: depth 1 with two closes
        // gives 0, not a huge wrapped number.
        depth = depth + opens >= closes ? depth + opens - closes : 0;
        if (depth == 0) selector.clear();
        scan_declarations(line, file, number, selector, options, out);
    });
    return out;
}

std::vector<LayoutItem> scan_script_text(std::string_view text, std::string_view file,
                                         const LayoutmapOptions& options) {
    std::vector<LayoutItem> out;
    // A cheap test on the whole text that spares ordinary scripts the regex work on each line.
    if (!text::contains_any(text, kStyledMarkers)) return out;
    std::optional<std::string> component;
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        // The name stays in force until another styled component is declared, so later templates
        // are reported under it; those before the first are "(inline)".
        if (std::optional<regex::Captures> named = component_pattern().captures(line)) {
            component = std::string(named->str(1));
        }
        std::optional<regex::Captures> literal = template_pattern().captures(line);
        if (!literal) return;
        scan_declarations(literal->str(1), file, number, component.value_or("(inline)"), options, out);
    });
    return out;
}

Result<std::vector<LayoutItem>> run_layoutmap(const fs::path& root, const LayoutmapOptions& options) {
    std::error_code error;
    // This status follows links, so the root itself may be a link to a folder; the entries below
    // are examined without following.
    fs::file_status status = fs::status(root, error);
    if (error || !fs::exists(status)) {
        return Error::custom(ErrorKind::NotFound, "layoutmap root does not exist: " + root.string());
    }
    if (!fs::is_directory(status)) {
        return Error::custom(ErrorKind::NotADirectory, "layoutmap root is not a directory: " + root.string());
    }
    fs::path base = fs::canonical(root, error);
    if (error) return Error::from_errno(error.value());

    std::vector<LayoutItem> items;
    // Depth first with an explicit stack: a subfolder is finished before its parent's next name,
    // and deep trees do not use up the call stack.
    std::vector<WalkFrame> stack;
    stack.push_back({base, "", sorted_names(base)});
    while (!stack.empty()) {
        // A reference into the stack, which push_back may invalidate; a new frame is therefore
        // pushed last, with nothing read from this one afterwards.
        WalkFrame& frame = stack.back();
        if (frame.next == frame.names.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before the tests below, since their early continues would otherwise
        // meet the same name forever.
        const std::string& name = frame.names[frame.next++];
        fs::path path = frame.directory / name;
        // The relative path is made valid UTF-8 for matching and reporting, while the path used
        // for opening keeps the name's original bytes.
        std::string relative = (frame.relative.empty() ? "" : frame.relative + "/") + text::from_utf8_lossy(name);
        // A link reports its own type here, neither folder nor regular file, so it is passed over
        // and cannot lead the walk in circles.
        fs::file_status entry = fs::symlink_status(path, error);
        if (error) continue;
        if (fs::is_directory(entry)) {
            // Every path below carries "<relative>/", so one test serves the whole folder.
            if (in_skip_list(relative + "/")) continue;
            // Listed before path is moved into the new frame.
            std::vector<std::string> names = sorted_names(path);
            stack.push_back({std::move(path), std::move(relative), std::move(names)});
            continue;
        }
        FileKind kind = kind_of(name);
        if (!fs::is_regular_file(entry) || kind == FileKind::other || in_skip_list(relative)) continue;
        scan_file(base, path, relative, kind, options, items);
    }
    return filtered(std::move(items), options);
}

}  // namespace corv::findings::layoutmap
