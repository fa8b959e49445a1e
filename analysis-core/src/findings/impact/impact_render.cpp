/*
 * Turns a finished impact result into a text report or a JSON document; neither form computes or
 * reorders entries. The text passes paths, labels and reasons through the visible filter, while
 * the JSON hands the raw strings to the writer. Both treat a result without consumers specially,
 * because an empty list may also mean that the graph cannot know the dependents.
 */
#include "findings/impact/impact_render.h"

#include <fmt/format.h>

#include "findings/dependents/unknown_dependents.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

std::string format_impact_text(const ImpactResult& result) {
    std::string out = fmt::format("Impact analysis for: {}\n\n", output::visible(result.target));
    // With nothing affected the report ends here, so the sections and the closing warning below
    // can assume at least one consumer.
    if (result.total_affected == 0) {
        if (result.dependents_unknown) {
            return out + unknown_dependents_line({output::visible(result.dependents_unknown->text),
                                                  result.dependents_unknown->names_missing_file});
        }
        return out + "[OK] No files depend on this file. Safe to remove.\n";
    }
    // An empty group prints neither heading nor blank line. A depth limit of 1, for example,
    // leaves the transitive group out.
    if (!result.direct_consumers.empty()) {
        out += fmt::format("Direct consumers ({} files):\n", result.direct_consumers.size());
        for (const ImpactEntry& entry : result.direct_consumers) {
            out += fmt::format("  {} ({})\n", output::visible(entry.file), output::visible(entry.import_type));
        }
        out += "\n";
    }
    if (!result.transitive_consumers.empty()) {
        // The list is already in depth order, so its groups come out ascending.
        out += fmt::format("Transitive impact ({} files):\n", result.transitive_consumers.size());
        for (const ImpactEntry& entry : result.transitive_consumers) {
            out += fmt::format("  [depth {}] {} ({})\n", entry.depth, output::visible(entry.file),
                               output::visible(entry.import_type));
        }
        out += "\n";
    }
    out += fmt::format("[!] Removing this file would affect {} files (max depth: {})\n", result.total_affected,
                       result.max_depth);
    return out;
}

// Writes a key and its array into an object the caller has already opened, and leaves that object
// open for further members.
void impact_to_json(json::Writer& writer, std::string_view name, const std::vector<ImpactEntry>& entries) {
    writer.key(name);
    writer.begin_array();
    for (const ImpactEntry& entry : entries) {
        writer.begin_object();
        writer.key("file");
        writer.string(entry.file);
        writer.key("depth");
        writer.u64(entry.depth);
        writer.key("import_type");
        writer.string(entry.import_type);
        writer.key("chain");
        writer.begin_array();
        // An entry whose chain was left out still gets the key, with an empty array.
        for (const std::string& step : entry.chain) writer.string(step);
        writer.end_array();
        writer.end_object();
    }
    writer.end_array();
}

std::string render_impact_json(const ImpactResult& result) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    writer.key("target");
    writer.string(result.target);
    impact_to_json(writer, "direct_consumers", result.direct_consumers);
    impact_to_json(writer, "transitive_consumers", result.transitive_consumers);
    writer.key("total_affected");
    writer.u64(result.total_affected);
    writer.key("max_depth");
    writer.u64(result.max_depth);
    writer.key("safe_to_delete");
    // Both conditions are needed: zero consumers with an unknown reason gives false, and the
    // reason member follows to explain it.
    writer.boolean(result.total_affected == 0 && !result.dependents_unknown);
    if (result.dependents_unknown) {
        writer.key("reason");
        writer.string(result.dependents_unknown->text);
    }
    writer.end_object();
    return out;
}

}  // namespace corv::analyzer::findings
