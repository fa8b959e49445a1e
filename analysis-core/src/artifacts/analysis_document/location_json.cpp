/*
 * Writes source locations as JSON in several shapes, from bare path and line pairs to objects with
 * named keys, and derives a language from a path. The array writers keep the order they are given
 * and write an empty array for an empty list.
 */
#include "artifacts/analysis_document/location_json.h"

#include "common/text/unicode.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer {

std::string language_for_path(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // These names have no extension to look at, so they get whatever language the empty file name
    // maps to.
    if (name.empty() || name == "." || name == "..") return language_for_filename("");
    const std::size_t dot = name.rfind('.');
    // Names such as "Makefile", ".gitignore" and "notes." have no usable extension and are looked
    // up whole. Directories were cut off first, so the dot in "v1.2/Makefile" plays no part.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return language_for_filename(name);
    // Only the last extension counts, in lower case: "App.TSX" is looked up as "tsx" and "a.d.ts"
    // as "ts".
    return language_for_extension(text::to_lower(name.substr(dot + 1)));
}

void write_location(json::Writer& writer, std::string_view path, std::uint64_t line) {
    writer.begin_array();
    writer.string(path);
    writer.u64(line);
    writer.end_array();
}

void write_locations(json::Writer& writer, const std::vector<std::pair<std::string, std::uint64_t>>& locations) {
    writer.begin_array();
    for (const auto& [path, line] : locations) write_location(writer, path, line);
    writer.end_array();
}

void write_symbol_locations(json::Writer& writer, const std::vector<snapshot::CommandSite>& sites) {
    writer.begin_array();
    for (const snapshot::CommandSite& site : sites) {
        writer.begin_array();
        writer.string(site.path);
        writer.u64(site.line);
        writer.string(site.name);
        writer.end_array();
    }
    writer.end_array();
}

void write_command_entry(json::Writer& writer, std::string_view name, const std::vector<snapshot::CommandSite>& sites) {
    writer.begin_object();
    writer.key("locations");
    write_symbol_locations(writer, sites);
    writer.key("name");
    writer.string(name);
    writer.end_object();
}

void write_dup_locations(json::Writer& writer,
                         const std::vector<reports::DupLocation>& locations, MissingLine missing) {
    writer.begin_array();
    for (const auto& [file, line] : locations) {
        writer.begin_object();
        writer.key("file");
        writer.string(file);
        if (line) {
            writer.key("line");
            writer.u64(*line);
        } else if (missing == MissingLine::null) {
            // Without a line, the caller's mode decides between an explicit null and no key at
            // all.
            writer.key("line");
            writer.null();
        }
        writer.end_object();
    }
    writer.end_array();
}

}  // namespace corv::analyzer
