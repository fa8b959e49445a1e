/*
 * Maps component files to the first place where another file holds a string literal whose last
 * path part is their file name. Component files are grouped by bare name first, then the literals
 * of each file are checked against those groups. Directories are ignored, so one literal can name
 * several files.
 */
#include "findings/dead_exports/named_component_files.h"

#include <fmt/format.h>

#include "common/text/matching.h"

namespace corv::analyzer::findings {

namespace {

std::string_view file_name_of(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool is_component_file(std::string_view path) {
    return path.ends_with(".svelte") || path.ends_with(".vue") || path.ends_with(".astro");
}

std::unordered_map<std::string, std::string> index_named_component_files(
    const std::vector<snapshot::FileAnalysis>& files) {
    // File name -> the component files of that name.
    std::unordered_map<std::string_view, std::vector<std::string_view>> by_name;
    for (const snapshot::FileAnalysis& file : files) {
        if (is_component_file(file.path)) by_name[file_name_of(file.path)].push_back(file.path);
    }
    std::unordered_map<std::string, std::string> named;
    if (by_name.empty()) return named;
    for (const snapshot::FileAnalysis& file : files) {
        for (const snapshot::StringLiteral& literal : file.string_literals) {
            const std::string_view name = file_name_of(literal.value);
            // A literal that ends in a slash has an empty name and is skipped.
            if (name.empty() || !is_component_file(name)) continue;
            const auto components = by_name.find(name);
            if (components == by_name.end()) continue;
            for (const std::string_view component : components->second) {
                // A file that names itself does not count.
                if (component == file.path) continue;
                // try_emplace keeps the earliest place, by file order and then literal order.
                named.try_emplace(std::string(component), fmt::format("{}:{}", file.path, literal.line));
            }
        }
    }
    return named;
}

}  // namespace corv::analyzer::findings
