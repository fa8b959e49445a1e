/*
 * Picks the parser's mode for a path: the last component is cut out, the text behind its last dot
 * is taken as the extension, and a fixed table maps that to a mode.
 */
#include "lang/js/parse_mode.h"

#include <array>
#include <utility>

namespace corv::analyzer::js {

// The view points into the caller's text, which must outlive it. A path that ends in "/" gives an
// empty name.
std::string_view file_name(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view file_extension(std::string_view path) {
    const std::string_view name = file_name(path);
    if (name == "..") return {};
    const auto dot = name.rfind('.');
    // ".js" has its only dot in front and so counts as a bare name, while "a.test.ts" gives "ts".
    if (dot == std::string_view::npos || dot == 0) return {};
    return name.substr(dot + 1);
}

ParseMode parse_mode_for_path(std::string_view path) {
    static constexpr std::array<std::pair<std::string_view, ParseMode>, 11> rows{{
        {"js", {ModuleKind::unambiguous, false}},
        {"mjs", {ModuleKind::module, false}},
        {"cjs", {ModuleKind::commonjs, false}},
        {"jsx", {ModuleKind::unambiguous, true}},
        {"ts", {ModuleKind::unambiguous, false}},
        {"mts", {ModuleKind::module, false}},
        {"cts", {ModuleKind::commonjs, false}},
        {"tsx", {ModuleKind::unambiguous, true}},
        {"vue", {ModuleKind::unambiguous, true}},
        {"svelte", {ModuleKind::unambiguous, true}},
        {"astro", {ModuleKind::unambiguous, true}},
    }};
    const std::string_view extension = file_extension(path);
    for (const auto& [row_extension, mode] : rows) {
        if (row_extension == extension) return mode;
    }
    // Names without an extension end here too, and so does "a.JS".
    return ParseMode{ModuleKind::module, false};
}

}  // namespace corv::analyzer::js
