// Events of the pipeline summary: occurrences grouped by normalised name,
// each pipeline judged (ok, ghost, orphan, unknown), ghost emits and orphan
// listeners listed, and names written in several ways reported.
#include <algorithm>
#include <set>
#include <unordered_set>

#include "findings/event_bridges/event_roles.h"
#include "findings/event_bridges/template_listens.h"
#include "findings/pipelines/event_names.h"
#include "findings/pipelines/pipeline_parts.h"

namespace corv::analyzer::findings::pipeline_parts {

namespace {

using nlohmann::json;

// All occurrences that share one normalised name. The spellings of emits and listens go into the
// same set, so a difference between the two sides shows up as a second entry.
struct EventPipeline {
    std::vector<EventOccurrence> emits;
    std::vector<EventOccurrence> listens;
    std::set<std::string> written_names;  // byte order
};

// The matching key comes from the recorded name, while the name shown to the reader comes from the
// raw text when there is one. `value_or` yields a temporary, so the unquoted name is copied into a
// string within the same expression.
EventOccurrence occurrence(const snapshot::EventRef& event, const std::string& path) {
    // A record of an older scan may still hold its literal's quotes.
    return {normalize_event_name(event.name),
            std::string(unquoted_event_name(event.raw_name.value_or(event.name))),
            path,
            event.payload,
            event.line,
            event.awaited,
            is_literal_event_kind(event.kind),
            event.is_dynamic};
}

// Stable, so several occurrences on one line of a file keep the order in which they were recorded.
void sort_by_place(std::vector<EventOccurrence>& occurrences) {
    std::stable_sort(occurrences.begin(), occurrences.end(), [](const EventOccurrence& a, const EventOccurrence& b) {
        return a.path != b.path ? a.path < b.path : a.line < b.line;
    });
}

// (recommendation, confidence) of a ghost emit, by the first rule that fits
// its name: a runtime name, a template, a literal, else a constant.
std::pair<std::string_view, std::string_view> ghost_advice(const EventOccurrence& emit, bool dynamic_listeners) {
    // Tested first, so a system name that also holds a placeholder is sent to the system docs and
    // not treated as a dynamic value.
    if (emit.written_name.find("tauri://") != std::string::npos) return {"check_system_docs", "low"};
    if (emit.dynamic || emit.written_name.find("${") != std::string::npos) return {"verify_dynamic_value", "low"};
    // The one case whose confidence varies: a listener with a runtime name might hear this event,
    // so the presence of such listeners is passed on.
    if (emit.literal) return {"safe_to_remove", ghost_confidence(true, dynamic_listeners)};
    return {"verify_variable_value", "low"};
}

// The string literals of the files that hold orphan-candidate listens, by
// normalised value: a literal naming the event in the listener's own file
// rescues it. Only the files that may need it are indexed.
class LiteralIndex {
public:
    LiteralIndex(const std::vector<snapshot::FileAnalysis>& files, const std::unordered_set<std::string>& paths) {
        // With no candidate files there is nothing to rescue, and normalising the literals is
        // skipped altogether.
        if (paths.empty()) return;
        for (const snapshot::FileAnalysis& file : files) {
            if (!paths.contains(file.path)) continue;
            auto& by_value = by_path_[file.path];
            for (const snapshot::StringLiteral& literal : file.string_literals) {
                // Literals pass through the same normalisation as event names, aliases included,
                // so a literal "app-ready" is found for a listener of "app:ready": both give
                // app_ready.
                by_value[normalize_event_name(literal.value)].push_back(literal.line);
            }
        }
    }

    // The first line in `path` of a literal normalising to `normalized`
    // that is not on one of `skipped_lines` (the pipeline's own listens
    // there: a listener's argument is no evidence of an emit).
    std::optional<std::uint64_t> first_line(const std::string& path, const std::string& normalized,
                                            const std::vector<std::uint64_t>& skipped_lines) const {
        const auto file = by_path_.find(path);
        if (file == by_path_.end()) return std::nullopt;
        const auto lines = file->second.find(normalized);
        if (lines == file->second.end()) return std::nullopt;
        // Goes through the lines in the order the literals were recorded and returns the first one
        // not skipped, which is the smallest only if the records are in line order.
        for (std::uint64_t line : lines->second) {
            if (std::find(skipped_lines.begin(), skipped_lines.end(), line) == skipped_lines.end()) return line;
        }
        return std::nullopt;
    }

private:
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::uint64_t>>> by_path_;
};

// Adds one synthetic emit per listen whose file holds a literal of the
// event (not on a listen line of this pipeline in that file).
void rescue_with_literals(const std::string& normalized, const std::vector<EventOccurrence>& listens,
                          const LiteralIndex& literals, std::vector<EventOccurrence>& emits) {
    std::unordered_map<std::string, std::vector<std::uint64_t>> listen_lines;
    for (const EventOccurrence& listen : listens) listen_lines[listen.path].push_back(listen.line);
    for (const EventOccurrence& listen : listens) {
        if (std::optional<std::uint64_t> line =
                literals.first_line(listen.path, normalized, listen_lines[listen.path])) {
            // The synthetic emit takes the listener's spelling and the literal's line. It has no
            // payload, and `literal` and `dynamic` keep their default of false.
            emits.push_back({normalized, listen.written_name, listen.path, std::nullopt, *line, false});
        }
    }
}

json emitter_entry(const EventOccurrence& emit) {
    return {{"line", emit.line},
            {"name", emit.written_name},
            {"path", emit.path},
            {"payload", optional_text(emit.payload)}};
}

json listener_entry(const EventOccurrence& listen) {
    return {{"awaited", listen.awaited}, {"line", listen.line}, {"name", listen.written_name}, {"path", listen.path}};
}

json array_of(const std::vector<EventOccurrence>& occurrences, json (*entry)(const EventOccurrence&)) {
    json array = json::array();
    for (const EventOccurrence& occurrence : occurrences) array.push_back(entry(occurrence));
    return array;
}

void sort_by_name_path_line(json& entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const json& a, const json& b) {
        const auto key = [](const json& entry) {
            // Ties references to the strings inside the entries, so comparing copies no text.
            // `get_ref` and the constant `[]` need both members to be present as strings, which
            // the emitter and listener entries provide.
            return std::tie(entry["name"].get_ref<const std::string&>(), entry["path"].get_ref<const std::string&>());
        };
        if (key(a) != key(b)) return key(a) < key(b);
        return a["line"].get<std::uint64_t>() < b["line"].get<std::uint64_t>();
    });
}

// Each concrete pipeline a template listener hears takes the template's
// listens and written names; the template's own pipeline goes.
void fold_template_listens(std::map<std::string, EventPipeline>& pipelines) {
    // Describes each pipeline by its name and by whether it has emits and listens; the matcher
    // decides from this alone which concrete events a template hears.
    std::vector<FoldedEventName> names;
    names.reserve(pipelines.size());
    for (const auto& [name, pipeline] : pipelines) {
        names.push_back({name, name, !pipeline.emits.empty(), !pipeline.listens.empty()});
    }
    std::vector<std::string> folded;
    for (const TemplateHearing& hearing : match_template_listens(names)) {
        folded.emplace_back(hearing.template_name);
        const EventPipeline& pattern_pipeline = pipelines.at(folded.back());
        for (std::string_view heard : hearing.heard) {
            EventPipeline& pipeline = pipelines.at(std::string(heard));
            // Copied and not moved, since one template may be heard by several events. A template
            // listen matching two concrete events appears in both, and counts twice in the
            // listener total.
            pipeline.listens.insert(pipeline.listens.end(), pattern_pipeline.listens.begin(),
                                    pattern_pipeline.listens.end());
            pipeline.written_names.insert(pattern_pipeline.written_names.begin(), pattern_pipeline.written_names.end());
        }
    }
    // Erased only after the loop: `at` throws on a missing name, so removing a template earlier
    // would break any later hearing that refers to it.
    for (const std::string& name : folded) pipelines.erase(name);
}

}  // namespace

// Works in passes over the pipelines: collect, fold the templates, count, then judge. The judging
// pass needs the literal index, and that index can be limited to the right files only once it is
// known which pipelines have no emit.
json event_section(const std::vector<snapshot::FileAnalysis>& files, const PathScope& scope, EmitsByFile& emits_by_file,
                   json& risks) {
    // An ordered map, so the items and the mismatch risks come out in byte order of the normalised
    // name.
    std::map<std::string, EventPipeline> pipelines;
    for (const snapshot::FileAnalysis& file : files) {
        if (!scope.contains(file.path)) continue;
        for (const snapshot::EventRef& emit : file.event_emits) {
            // An event the snapshot classes as dynamic has no fixed name to group by, so it enters
            // neither a pipeline nor the emits by file.
            if (snapshot::is_dynamic_event(emit)) continue;
            EventOccurrence found = occurrence(emit, file.path);
            EventPipeline& pipeline = pipelines[found.normalized];
            pipeline.written_names.insert(found.written_name);
            // Copied here before the next line moves the occurrence away. As this happens during
            // collection, the command section sees the recorded emits and none of the synthetic
            // ones added later.
            emits_by_file[file.path].push_back(found);
            pipeline.emits.push_back(std::move(found));
        }
        for (const snapshot::EventRef& listen : file.event_listens) {
            if (snapshot::is_dynamic_event(listen)) continue;
            EventOccurrence found = occurrence(listen, file.path);
            EventPipeline& pipeline = pipelines[found.normalized];
            pipeline.written_names.insert(found.written_name);
            pipeline.listens.push_back(std::move(found));
        }
    }
    // Has to come before the counts and the statuses: otherwise an event heard only through a
    // template would be counted as unmatched and reported as a ghost.
    fold_template_listens(pipelines);

    // These totals are taken before literals rescue any listener. A rescued event ends with the
    // status "ok" and an `emitCount` above 0, yet adds nothing to `emitters`, `distinctEmitted` or
    // `matched`.
    std::uint64_t emitters = 0, listeners = 0, distinct_emitted = 0, distinct_listened = 0, matched = 0;
    std::unordered_set<std::string> orphan_candidate_files;
    for (const auto& [normalized, pipeline] : pipelines) {
        emitters += pipeline.emits.size();
        listeners += pipeline.listens.size();
        distinct_emitted += !pipeline.emits.empty();
        distinct_listened += !pipeline.listens.empty();
        matched += !pipeline.emits.empty() && !pipeline.listens.empty();
        if (pipeline.emits.empty()) {
            // Includes the files of listens taken over from templates, as folding is already done.
            for (const EventOccurrence& listen : pipeline.listens) orphan_candidate_files.insert(listen.path);
        }
    }
    const LiteralIndex literals(files, orphan_candidate_files);
    // Asked of all the files, including those out of scope, because it only weakens or strengthens
    // the advice on ghosts.
    const bool dynamic_listeners = has_dynamic_listeners(files);

    json items = json::array();
    json ghosts = json::array();
    json orphans = json::array();
    for (auto& [normalized, pipeline] : pipelines) {
        std::vector<EventOccurrence>& emits = pipeline.emits;
        std::vector<EventOccurrence>& listens = pipeline.listens;
        // Sorted before the rescue, so synthetic emits are appended in the order of the sorted
        // listens.
        sort_by_place(emits);
        sort_by_place(listens);
        const char* status = "unknown";
        if (!emits.empty()) {
            status = listens.empty() ? "ghost" : "ok";
        } else if (!listens.empty()) {
            // Adds to `emits` in place; one literal found for any of the listens is enough to turn
            // the whole pipeline from "orphan" to "ok".
            rescue_with_literals(normalized, listens, literals, emits);
            status = emits.empty() ? "orphan" : "ok";
        }
        // The set becomes a JSON array in byte order, and its first spelling serves as the item's
        // display name.
        const json aliases(pipeline.written_names);
        // Spellings taken over from a template count too. For example "app:ready" at the emit and
        // "app-ready" at the listen share the key app_ready and give one risk with both aliases.
        if (pipeline.written_names.size() >= 2) {
            risks.push_back({{"aliases", aliases}, {"normalized", normalized}, {"type", "name_mismatch"}});
        }
        // Wrapped in a view to compare the text; `==` on the bare pointers would compare
        // addresses.
        if (std::string_view(status) == "ghost") {
            for (const EventOccurrence& emit : emits) {
                const auto [recommendation, confidence] = ghost_advice(emit, dynamic_listeners);
                json entry = emitter_entry(emit);
                entry["confidence"] = confidence;
                entry["normalized"] = normalized;
                entry["recommendation"] = recommendation;
                ghosts.push_back(std::move(entry));
            }
        } else if (std::string_view(status) == "orphan") {
            for (const EventOccurrence& listen : listens) {
                // A platform event needs no emit in the files, so it is left out of the orphan
                // list and of `orphanCount`. Its item still carries the status "orphan", so the
                // two numbers can differ.
                if (is_platform_event(listen.written_name)) continue;
                json entry = listener_entry(listen);
                entry["normalized"] = normalized;
                orphans.push_back(std::move(entry));
            }
        }
        items.push_back({{"aliases", aliases},
                         {"emitCount", emits.size()},
                         {"emitters", array_of(emits, emitter_entry)},
                         {"listenCount", listens.size()},
                         {"listeners", array_of(listens, listener_entry)},
                         {"name", aliases.empty() ? json(normalized) : aliases.front()},
                         {"normalized", normalized},
                         {"status", status}});
    }
    // The entries were added in order of normalised name; the lists are presented by written name,
    // then path, then line.
    sort_by_name_path_line(ghosts);
    sort_by_name_path_line(orphans);
    // Both sizes are read before the arrays are moved into the result, since a moved-from array no
    // longer holds its entries.
    const std::size_t ghost_count = ghosts.size();
    const std::size_t orphan_count = orphans.size();
    return {{"ghostEmits", std::move(ghosts)},
            {"items", std::move(items)},
            {"orphanListeners", std::move(orphans)},
            {"stats",
             {{"distinctEmitted", distinct_emitted},
              {"distinctListened", distinct_listened},
              {"emitters", emitters},
              {"ghostCount", ghost_count},
              {"listeners", listeners},
              {"matched", matched},
              {"orphanCount", orphan_count}}}};
}

}  // namespace corv::analyzer::findings::pipeline_parts
