// Path semantics on "/"-separated text, component by component, as the rest
// of the code base expects from a path type (they follow the well-known
// Rust `Path` rules, not std::filesystem's iteration):
//   - components: repeated "/" collapse, "." is dropped except as the first
//     component of a relative path, a trailing "/" is ignored, ".." is kept;
//   - starts_with / strip_prefix compare whole components ("src" is not a
//     prefix of "srcfoo");
//   - parent("a") is "", parent("/") and parent("") have none;
//   - file_name is the last normal component ("a/.." has none);
//   - extension: ".bashrc" has none, "a.tar.gz" has "gz", "a." has "";
//   - join: an absolute right side replaces the left.
// Nothing here touches the file system; canonicalisation lives with the
// callers that need it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::paths {

enum class ComponentKind { root_dir, cur_dir, parent_dir, normal };

struct Component {
    ComponentKind kind;
    std::string_view text;  // "/" for root_dir, "." / ".." / the name otherwise

    bool operator==(const Component&) const = default;
};

std::vector<Component> components(std::string_view path);

bool is_absolute(std::string_view path);
// Whether any component is "..".
bool has_parent_dir_component(std::string_view path);
// Neither absolute nor holding a ".." step: joined to a directory, the path
// names a place at or below it.
bool stays_below_base(std::string_view path);

bool starts_with(std::string_view path, std::string_view base);
bool ends_with(std::string_view path, std::string_view child);
// The rest of `path` below `base` (component-wise), as a view into `path`
// without leading separators; "" when they are equal; none when `base` is not
// a component prefix.
std::optional<std::string_view> strip_prefix(std::string_view path, std::string_view base);

std::optional<std::string_view> parent(std::string_view path);

// Whether `path` is relative and every component a name: no empty, "." or
// ".." component, no leading or trailing "/".
bool is_plain_relative(std::string_view path);
// Whether `path` is "/" followed by a plain relative path.
bool is_plain_absolute(std::string_view path);
std::optional<std::string_view> file_name(std::string_view path);
std::optional<std::string_view> file_stem(std::string_view path);
std::optional<std::string_view> extension(std::string_view path);

// `base` followed by `child` with one "/" between them (none added when
// `base` is empty or already ends with "/"); an absolute `child` replaces
// `base`.
std::string join(std::string_view base, std::string_view child);

// The path rebuilt from its components: "a//b/./c/" -> "a/b/c",
// "./a" -> "./a", "/./a" -> "/a". ".." stays (only the file system can settle
// it through symbolic links).
std::string normalize(std::string_view path);

// Every "\" turned into "/".
std::string to_slash(std::string_view path);
// Removes "./" from the front as long as the text starts with it.
std::string_view strip_leading_dot_slash(std::string_view path);
// A query's target as a path below the project: every leading "./"
// (repeatedly), then every leading "/"; a trailing "/" stays.
std::string_view query_target_stem(std::string_view path);

// A native path as text: invalid UTF-8 replaced by U+FFFD.
std::string from_native(const std::filesystem::path& path);
std::filesystem::path to_native(std::string_view path);

}  // namespace corv::paths
