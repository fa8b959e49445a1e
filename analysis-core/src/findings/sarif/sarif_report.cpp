#include "findings/sarif/sarif_report.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <fmt/format.h>

#include "common/concurrency/indexed_tasks.h"
#include "common/json/parallel_array.h"
#include "common/json/piece_sink.h"
#include "common/json/value_builder.h"
#include "common/json/writer.h"
#include "common/text/percent_encoding.h"
#include "common/text/substring_counts.h"
#include "common/text/text_numbers.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "findings/event_bridges/event_roles.h"
#include "findings/listed_entries.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

namespace {

using nlohmann::json;

struct Rule {
    std::string_view id;
    std::string_view description;
};
constexpr std::array<Rule, 7> kRules = {{
    {"duplicate-export", "Duplicate export detected"},
    {"missing-handler", "Missing backend handler for frontend command"},
    {"unused-handler", "Unused backend handler"},
    {"dead-export", "Export defined but never imported"},
    {"circular-import", "Circular import dependency detected"},
    {"ghost-event", "Event emitted but not listened to"},
    {"orphan-listener", "Event listener without emitter"},
}};

// Per file of a dead export: the edges leaving it ("blast_radius") and the
// edges whose target names it ("consumer_count": equal, a "/"-suffix, or,
// for a file with a "/", anywhere inside). Counted over the distinct edge
// ends once, not per dead export and edge; files and edge ends are numbered
// in flat tables, as there are as many as the snapshot has files.
struct EdgeCounts {
    std::uint64_t blast = 0;
    std::uint64_t consumers = 0;
};

// The targets are read for the files inside them in this many runs.
constexpr std::size_t kTargetRuns = 16;

// The edges from and to each distinct end, and the ends that are targets:
// what the counts read of the edges whatever the files, tallied while the
// files are numbered.
struct EdgeEndTallies {
    explicit EdgeEndTallies(const EdgeEndNumbers& ends)
        : numbered(ends), edges_from(ends.size(), 0), edges_to(ends.size(), 0) {
        for (std::size_t at = 0; at < numbered.edge_count(); ++at) {
            ++edges_from[numbered.from(at)];
            ++edges_to[numbered.to(at)];
        }
        for (std::uint32_t path = 0; path < numbered.size(); ++path) {
            if (edges_to[path] != 0) targets.push_back(path);
        }
    }
    const EdgeEndNumbers& numbered;
    std::vector<std::uint64_t> edges_from;
    std::vector<std::uint64_t> edges_to;
    std::vector<std::uint32_t> targets;
};

class EdgeCountsByFile {
public:
    EdgeCountsByFile(const text::TextNumbers& files, const EdgeEndTallies& tallies)
        : files_(files), counts_(files.size()) {
        // The consumers of the files with a "/" and of those without are
        // other counts. Fewer files than edge ends: each file looks its end
        // up, beside the consumers (the steps fill different members).
        const std::function<void()> steps[] = {
            [&] {
                for (std::uint32_t file = 0; file < files_.size(); ++file) {
                    if (const auto path = tallies.numbered.find(files_.text(file))) {
                        counts_[file].blast = tallies.edges_from[*path];
                    }
                }
            },
            [&] { count_inside(tallies); },
            [&] { count_equal_or_last_segment(tallies); },
        };
        side_by_side::run_steps(steps);
    }

    // The counts of a file by its number.
    const EdgeCounts& of(std::uint32_t file) const { return counts_[file]; }

private:
    // The consumers of the files with a "/": the targets they are inside,
    // found by one automaton over those files (each target is read once),
    // the targets read in runs side by side.
    void count_inside(const EdgeEndTallies& tallies) {
        std::vector<std::uint32_t> files;
        std::vector<std::string_view> texts;
        for (std::uint32_t file = 0; file < files_.size(); ++file) {
            if (files_.text(file).find('/') == std::string_view::npos) continue;
            files.push_back(file);
            texts.push_back(files_.text(file));
        }
        if (files.empty()) return;
        const std::vector<std::uint32_t>& targets = tallies.targets;
        text::SubstringCounts inside(texts);
        std::vector<text::SubstringCounts::Tally> run_tallies(kTargetRuns);
        const std::size_t per_run = (targets.size() + kTargetRuns - 1) / kTargetRuns;
        concurrency::run_indexed_tasks(kTargetRuns, 0, [&](std::size_t run) {
            text::SubstringCounts::Tally tally = inside.tally();
            const std::size_t begin = run * per_run;
            for (std::size_t at = begin; at < std::min(targets.size(), begin + per_run); ++at) {
                inside.add_text(tally, tallies.numbered.text(targets[at]), tallies.edges_to[targets[at]]);
            }
            run_tallies[run] = std::move(tally);
            return true;
        });
        for (const text::SubstringCounts::Tally& tally : run_tallies) inside.add(tally);
        for (std::size_t i = 0; i < files.size(); ++i) counts_[files[i]].consumers = inside.count(i);
    }

    // The consumers of the files without a "/": the targets equal to them
    // or ending with "/" and them.
    void count_equal_or_last_segment(const EdgeEndTallies& tallies) {
        text::TextNumbers plain;
        std::vector<std::uint32_t> plain_files;
        for (std::uint32_t file = 0; file < files_.size(); ++file) {
            if (files_.text(file).find('/') != std::string_view::npos) continue;
            plain.number(files_.text(file));
            plain_files.push_back(file);
        }
        if (plain_files.empty()) return;
        for (const std::uint32_t target : tallies.targets) {
            const std::string_view text = tallies.numbered.text(target);
            const std::uint64_t edges = tallies.edges_to[target];
            if (const auto equal = plain.find(text)) counts_[plain_files[*equal]].consumers += edges;
            const std::size_t slash = text.rfind('/');
            if (slash == std::string_view::npos) continue;
            if (const auto suffix = plain.find(text.substr(slash + 1))) counts_[plain_files[*suffix]].consumers += edges;
        }
    }

    const text::TextNumbers& files_;
    std::vector<EdgeCounts> counts_;  // by file number
};

std::string text_member(const json& element, const char* key, std::string_view fallback) {
    if (element.is_object()) {
        const auto found = element.find(key);
        if (found != element.end() && found->is_string()) return found->get<std::string>();
    }
    return std::string(fallback);
}

std::uint64_t line_member(const json& element) {
    if (element.is_object()) {
        const auto found = element.find("line");
        if (found != element.end() && found->is_number_unsigned()) return found->get<std::uint64_t>();
        if (found != element.end() && found->is_number_integer() && found->get<std::int64_t>() >= 0) {
            return found->get<std::uint64_t>();
        }
    }
    return 1;
}

const json* event_list(const json* summary, const char* key) {
    if (!summary || !summary->is_object()) return nullptr;
    const auto events = summary->find("events");
    if (events == summary->end() || !events->is_object()) return nullptr;
    const auto list = events->find(key);
    if (list == events->end() || !list->is_array()) return nullptr;
    return &*list;
}

}  // namespace

std::string sarif_uri(std::string_view path) {
    std::string uri;
    text::append_percent_encoded(uri, path, text::Slash::kept);
    return uri;
}

std::string_view sarif_confidence_level(std::string_view confidence) {
    const std::string lower = text::ascii_lower(confidence);
    if (lower == "certain") return "CERTAIN";
    if (lower == "high") return "HIGH";
    return "SMELL";
}

namespace {

// The log is written once, against the streaming writer's calls: given the
// writer it is text, given a value builder it is a value. Members are given
// in byte order of their names, the order a value keeps them in.

// A message formatted in place: a long list of results makes no allocation
// per result.
class Message {
public:
    template <class... Args>
    explicit Message(fmt::format_string<Args...> format, Args&&... args) {
        fmt::format_to(std::back_inserter(text_), format, std::forward<Args>(args)...);
    }
    operator std::string_view() const { return {text_.data(), text_.size()}; }

private:
    fmt::memory_buffer text_;
};

template <class Out>
void text_object(Out& out, std::string_view text) {
    out.begin_object();
    out.key("text");
    out.string(text);
    out.end_object();
}

template <class Out>
void artifact_location(Out& out, std::string_view uri) {
    out.key("artifactLocation");
    out.begin_object();
    out.key("uri");
    out.string(uri);
    out.end_object();
}

template <class Out>
void location(Out& out, std::string_view uri, std::optional<std::uint64_t> line) {
    out.begin_object();
    out.key("physicalLocation");
    out.begin_object();
    artifact_location(out, uri);
    if (line) {
        out.key("region");
        out.begin_object();
        out.key("startLine");
        out.u64(std::max<std::uint64_t>(*line, 1));
        out.end_object();
    }
    out.end_object();
    out.end_object();
}

// A result's members before "properties" and "relatedLocations", which the
// caller may add before `end_result`: one location per place, `place(i)`
// giving the i-th's `sarif_uri` and line.
template <class Out, class Place>
void begin_result_at(Out& out, std::string_view level, std::string_view text, std::size_t places, Place place) {
    out.begin_object();
    out.key("level");
    out.string(level);
    out.key("locations");
    out.begin_array();
    for (std::size_t i = 0; i < places; ++i) {
        const auto [uri, line] = place(i);
        location(out, uri, line);
    }
    out.end_array();
    out.key("message");
    text_object(out, text);
}

// `begin_result_at` of a result at one place; `uri` is the file's `sarif_uri`.
template <class Out>
void begin_result(Out& out, std::string_view level, std::string_view text, std::string_view uri,
                  std::optional<std::uint64_t> line) {
    begin_result_at(out, level, text, 1, [&](std::size_t) { return std::pair{uri, line}; });
}

template <class Out>
void end_result(Out& out, std::string_view rule) {
    out.key("ruleId");
    out.string(rule);
    out.end_object();
}

// One result for a finding seen at several places (a command called from
// several lines, an event emitted at several): each place is one of its
// locations. `site(i)` gives the path and line of the i-th.
template <class Out, class Site>
void result_at_sites(Out& out, std::string_view rule, std::string_view level, std::string_view text,
                     std::size_t sites, Site site) {
    begin_result_at(out, level, text, sites, [&](std::size_t i) {
        const auto [path, line] = site(i);
        return std::pair{sarif_uri(path), line};
    });
    end_result(out, rule);
}

template <class Out>
void plain_result(Out& out, std::string_view rule, std::string_view level, std::string_view text,
                  std::string_view path, std::optional<std::uint64_t> line) {
    begin_result(out, level, text, sarif_uri(path), line);
    end_result(out, rule);
}

template <class Out>
void dead_export_properties(Out& out, const DeadExport& dead, const EdgeCounts* counts) {
    if (!counts && !dead.open_url) return;
    out.key("properties");
    out.begin_object();
    if (counts) {
        out.key("corvane");
        out.begin_object();
        out.key("blast_radius");
        out.u64(counts->blast);
        out.key("confidence_level");
        out.string(sarif_confidence_level(dead.confidence));
        out.key("consumer_count");
        out.u64(counts->consumers);
        out.key("is_dead_code");
        out.boolean(true);
        out.end_object();
    }
    if (dead.open_url) {
        out.key("openUrl");
        out.string(*dead.open_url);
    }
    out.end_object();
}

// A lint rule's severity as a level: high is an error, medium a warning.
std::string_view lint_level(std::string_view severity) {
    if (severity == "high") return "error";
    if (severity == "medium") return "warning";
    return "note";
}

// A breaking cycle is an error, a structural one a warning, a diamond a note.
std::string_view cycle_level(Compilability compilability) {
    switch (compilability) {
        case Compilability::Breaking: return "error";
        case Compilability::DiamondDependency: return "note";
        case Compilability::Structural: break;
    }
    return "warning";
}

template <class Out>
void cycle_result(Out& out, const Cycle& cycle, Compilability compilability) {
    begin_result(out, cycle_level(compilability), Message("Circular import detected: {}", fmt::join(cycle, " \u2192 ")),
                 sarif_uri(cycle.front()), std::nullopt);
    out.key("properties");
    out.begin_object();
    out.key("cycle_class");
    out.string(compilability_key(compilability));
    out.end_object();
    out.key("relatedLocations");
    out.begin_array();
    for (std::size_t i = 1; i < cycle.size(); ++i) {
        out.begin_object();
        out.key("id");
        out.u64(i);
        out.key("message");
        text_object(out, Message("Part of cycle at position {}", i + 1));
        out.key("physicalLocation");
        out.begin_object();
        artifact_location(out, sarif_uri(cycle[i]));
        out.end_object();
        out.end_object();
    }
    out.end_array();
    end_result(out, "circular-import");
}

// The results in their order, one entry each: a duplicate export per file
// it lists, a command gap, then the dead exports, the cycles (but empty
// ones), the ghost events and the orphan listeners by event name, and the
// file lints. A command gap or an event has all its places as the result's
// locations, so that the log counts them as `corv lint` does. Any result is
// written on its own, so that a long list is written on several threads.
class Results {
public:
    explicit Results(const SarifInputs& inputs)
        : inputs_(inputs),
          ghosts_(event_list(inputs.pipeline_summary, "ghostEmits")),
          orphans_(event_list(inputs.pipeline_summary, "orphanListeners")) {
        for (std::size_t item = 0; item < inputs.duplicates.size(); ++item) {
            for (std::size_t part = 0; part < inputs.duplicates[item].files.size(); ++part) {
                entries_.push_back({Kind::duplicate, item, part});
            }
        }
        add_gaps(Kind::missing_handler, inputs.missing_handlers);
        add_gaps(Kind::unused_handler, inputs.unused_handlers);
        for (std::size_t item = 0; item < inputs.dead_exports.size(); ++item) entries_.push_back({Kind::dead, item, 0});
        for (std::size_t item = 0; item < inputs.cycles.size(); ++item) {
            if (!inputs.cycles[item].empty()) entries_.push_back({Kind::cycle, item, 0});
        }
        ghost_groups_ = sites_by_name(ghosts_);
        for (std::size_t item = 0; item < ghost_groups_.size(); ++item) entries_.push_back({Kind::ghost, item, 0});
        orphan_groups_ = sites_by_name(orphans_);
        for (std::size_t item = 0; item < orphan_groups_.size(); ++item) entries_.push_back({Kind::orphan, item, 0});
        for (std::size_t item = 0; item < inputs.lint_findings.size(); ++item) entries_.push_back({Kind::lint, item, 0});
        // The files are numbered while the edge ends are tallied (the counts
        // serve the dead exports only); then the files' uris are made beside
        // their counts. A part without dead exports wakes no thread for them.
        if (inputs.dead_exports.empty()) return;
        const bool counted = inputs.snapshot != nullptr;
        std::optional<EdgeEndNumbers> own_ends;
        std::optional<EdgeEndTallies> tallies;
        const std::function<void()> numbering_steps[] = {
            [&] { number_dead_files(inputs.dead_exports); },
            [&] {
                if (!counted) return;
                tallies.emplace(inputs.snapshot_edge_ends ? *inputs.snapshot_edge_ends
                                                          : own_ends.emplace(inputs.snapshot->edges));
            },
        };
        side_by_side::run_steps(numbering_steps);
        dead_file_uris_.resize(dead_files_.size());
        const std::function<void()> per_file_steps[] = {
            [&] {
                for (std::uint32_t file = 0; file < dead_files_.size(); ++file) {
                    dead_file_uris_[file] = sarif_uri(dead_files_.text(file));
                }
            },
            [&] {
                if (counted) counts_.emplace(dead_files_, *tallies);
            },
        };
        side_by_side::run_steps(per_file_steps);
    }
    Results(const Results&) = delete;
    Results& operator=(const Results&) = delete;

    std::size_t size() const { return entries_.size(); }

    template <class Out>
    void write(Out& out, std::size_t index) const {
        const auto [kind, item, part] = entries_[index];
        switch (kind) {
            case Kind::duplicate: {
                const DuplicateFinding& duplicate = inputs_.duplicates[item];
                plain_result(out, "duplicate-export", "warning",
                             Message("Duplicate export '{}' (canonical: {})", duplicate.symbol, duplicate.canonical),
                             duplicate.files[part].file, std::nullopt);
                return;
            }
            case Kind::missing_handler:
                return gap_result(out, inputs_.missing_handlers[item], "missing-handler", "error",
                                  "Missing backend handler for command '{}'");
            case Kind::unused_handler:
                return gap_result(out, inputs_.unused_handlers[item], "unused-handler", "warning",
                                  "Unused backend handler '{}'");
            case Kind::dead: {
                const DeadExport& dead = inputs_.dead_exports[item];
                const std::uint32_t file = file_of_dead_[item];
                begin_result(out, "warning", Message("Potential dead export '{}' ({})", dead.symbol, dead.confidence),
                             dead_file_uris_[file], dead.line.value_or(1));
                dead_export_properties(out, dead, counts_ ? &counts_->of(file) : nullptr);
                end_result(out, "dead-export");
                return;
            }
            case Kind::cycle:
                return cycle_result(out, inputs_.cycles[item],
                                    item < inputs_.cycle_classes.size() ? inputs_.cycle_classes[item]
                                                                        : Compilability::Structural);
            case Kind::ghost: {
                const std::vector<std::size_t>& sites = ghost_groups_[item];
                const json& first = (*ghosts_)[sites.front()];
                return event_result(out, *ghosts_, sites, "ghost-event",
                                    Message("Ghost event '{}' (emitted but not listened, confidence: {})",
                                            unquoted_event_name(text_member(first, "name", "?")),
                                            text_member(first, "confidence", "low")));
            }
            case Kind::orphan: {
                const std::vector<std::size_t>& sites = orphan_groups_[item];
                return event_result(out, *orphans_, sites, "orphan-listener",
                                    Message("Orphan listener for '{}' (no emitter found)",
                                            unquoted_event_name(text_member((*orphans_)[sites.front()], "name", "?"))));
            }
            case Kind::lint: {
                const lint::LintFinding& finding = inputs_.lint_findings[item];
                plain_result(out, finding.rule, lint_level(finding.severity), finding.message, finding.file,
                             finding.line);
                return;
            }
        }
    }

private:
    enum class Kind { duplicate, missing_handler, unused_handler, dead, cycle, ghost, orphan, lint };
    struct Entry {
        Kind kind;
        std::size_t item;
        std::size_t part;  // a duplicate's file
    };

    void add_gaps(Kind kind, std::span<const CommandGap> gaps) {
        for (std::size_t item = 0; item < gaps.size(); ++item) {
            if (!gaps[item].locations.empty()) entries_.push_back({kind, item, 0});
        }
    }

    // The elements of an event list by name, each name in the order of its
    // first element.
    static std::vector<std::vector<std::size_t>> sites_by_name(const json* list) {
        std::vector<std::vector<std::size_t>> groups;
        if (list == nullptr) return groups;
        std::unordered_map<std::string, std::size_t> group_of;
        for (std::size_t item = 0; item < list->size(); ++item) {
            const auto [at, added] = group_of.try_emplace(text_member((*list)[item], "name", "?"), groups.size());
            if (added) groups.emplace_back();
            groups[at->second].push_back(item);
        }
        return groups;
    }

    template <class Out>
    static void event_result(Out& out, const json& list, const std::vector<std::size_t>& sites, std::string_view rule,
                             std::string_view text) {
        result_at_sites(out, rule, "warning", text, sites.size(), [&](std::size_t i) {
            const json& element = list[sites[i]];
            return std::pair<std::string, std::optional<std::uint64_t>>(text_member(element, "path", "?"),
                                                                        line_member(element));
        });
    }

    // A file's dead exports come one after the other: only the first of a
    // run is numbered.
    void number_dead_files(std::span<const DeadExport> dead) {
        dead_files_ = text::TextNumbers(dead.size());
        file_of_dead_.reserve(dead.size());
        for (std::size_t item = 0; item < dead.size(); ++item) {
            const std::string& file = dead[item].file;
            const bool as_before = item > 0 && file == dead[item - 1].file;
            file_of_dead_.push_back(as_before ? file_of_dead_.back() : dead_files_.number(file));
        }
    }

    template <class Out>
    static void gap_result(Out& out, const CommandGap& gap, std::string_view rule, std::string_view level,
                           std::string_view format) {
        result_at_sites(out, rule, level, Message(fmt::runtime(format), gap.name), gap.locations.size(),
                        [&](std::size_t i) {
                            const auto& [file, line] = gap.locations[i];
                            return std::pair<std::string_view, std::optional<std::uint64_t>>(file, line);
                        });
    }

    const SarifInputs& inputs_;
    const json* ghosts_;
    const json* orphans_;
    std::vector<std::vector<std::size_t>> ghost_groups_;   // element numbers by event name
    std::vector<std::vector<std::size_t>> orphan_groups_;
    std::vector<Entry> entries_;
    // The dead exports' files, numbered once: a file's uri and edge counts
    // serve each of its dead exports.
    text::TextNumbers dead_files_;
    std::vector<std::uint32_t> file_of_dead_;  // by dead export
    std::vector<std::string> dead_file_uris_;  // by file
    std::optional<EdgeCountsByFile> counts_;
};

// The elements of one part of the results. A checked element is rendered on
// its own first and refused when its text is not UTF-8, on the thread that
// rendered it: nothing else of the log is other than ASCII.
Result<void> write_result_elements(corv::json::Writer& out, const Results& results, bool checked) {
    return corv::json::write_elements_in_parallel(
        out, results.size(), [&](corv::json::Writer& element, std::size_t index) -> Result<void> {
            if (!checked) {
                results.write(element, index);
                return success();
            }
            thread_local std::string text;
            text.clear();
            corv::json::Writer own = corv::json::Writer::nested_value(text, element.style(), element.depth());
            results.write(own, index);
            if (!text::is_valid_utf8(text)) return Error::custom(ErrorKind::InvalidData, "not UTF-8");
            element.raw_value(text);
            return success();
        });
}

void write_results(corv::json::ValueBuilder& out, const Results& results) {
    for (std::size_t index = 0; index < results.size(); ++index) results.write(out, index);
}

template <class Out>
void tool(Out& out) {
    out.begin_object();
    out.key("driver");
    out.begin_object();
    out.key("informationUri");
    out.string(kSarifInformationUri);
    out.key("name");
    out.string("corvane");
    out.key("rules");
    out.begin_array();
    for (const Rule& rule : kRules) {
        out.begin_object();
        out.key("id");
        out.string(rule.id);
        out.key("shortDescription");
        text_object(out, rule.description);
        out.end_object();
    }
    out.end_array();
    out.key("version");
    out.string(kFindingsVersion);
    out.end_object();
    out.end_object();
}

// The log up to its results, left open for them, and what follows them.
template <class Out>
void begin_log(Out& out) {
    out.begin_object();
    out.key("$schema");
    out.string(kSarifSchema);
    out.key("runs");
    out.begin_array();
    out.begin_object();
    out.key("results");
    out.begin_array();
}

// `totals` names the kinds whose results were cut to the listed entries,
// each with the number of its findings.
template <class Out>
void end_log(Out& out, std::span<const SarifArtifactWriter::KindTotal> totals = {}) {
    out.end_array();
    out.key("tool");
    tool(out);
    if (!totals.empty()) {
        out.key("properties");
        out.begin_object();
        out.key("resultTotals");
        out.begin_object();
        for (const auto& [rule, total] : totals) {
            out.key(rule);
            out.u64(total);
        }
        out.end_object();
        out.end_object();
    }
    out.end_object();
    out.end_array();
    out.key("version");
    out.string("2.1.0");
    out.end_object();
}

std::string pretty_log(const SarifInputs& inputs) {
    std::string text;
    corv::json::Writer writer(text, corv::json::Style::pretty);
    begin_log(writer);
    (void)write_result_elements(writer, Results(inputs), false);
    end_log(writer);
    return text;
}

// A value refuses to be dumped with text that is not UTF-8: the log is
// refused with the dump's own message.
Error refusal(const SarifInputs& inputs) {
    try {
        (void)render_sarif(inputs).dump(2);
    } catch (const nlohmann::json::exception& error) {
        return Error::custom(ErrorKind::Other, std::string("Failed to serialize SARIF: ") + error.what());
    }
    return Error::custom(ErrorKind::Other, "Failed to serialize SARIF: invalid UTF-8");
}

}  // namespace

json render_sarif(const SarifInputs& inputs) {
    corv::json::ValueBuilder builder;
    begin_log(builder);
    write_results(builder, Results(inputs));
    end_log(builder);
    return builder.take();
}

SarifArtifactWriter::SarifArtifactWriter(corv::json::PieceSink sink)
    : sink_(std::move(sink)), out_(text_, corv::json::Style::pretty, corv::json::spill_to(sink_, failure_)) {
    begin_log(out_);
}

void SarifArtifactWriter::add(const SarifInputs& part) {
    if (refusal_) return;
    // Every part before it was written: its first text that is not UTF-8 is
    // the log's first, and the dump of the part alone refuses it alike.
    if (!write_result_elements(out_, Results(part), true)) refusal_ = refusal(part);
}

template <class T>
std::span<const T> SarifArtifactWriter::listed(std::string_view rule, std::span<const T> all) {
    if (unlisted_count(all.size()) != 0) totals_.push_back({rule, all.size()});
    return listed_entries(all);
}

void SarifArtifactWriter::add_duplicates_and_gaps(std::span<const DuplicateFinding> duplicates,
                                                  std::span<const CommandGap> missing_handlers,
                                                  std::span<const CommandGap> unused_handlers) {
    add({.duplicates = listed("duplicate-export", duplicates),
         .missing_handlers = listed("missing-handler", missing_handlers),
         .unused_handlers = listed("unused-handler", unused_handlers)});
}

void SarifArtifactWriter::add_dead_exports(std::span<const DeadExport> dead_exports, const snapshot::Snapshot* snapshot,
                                           const EdgeEndNumbers* snapshot_edge_ends) {
    add({.dead_exports = listed("dead-export", dead_exports),
         .snapshot = snapshot,
         .snapshot_edge_ends = snapshot_edge_ends});
}

Result<void> SarifArtifactWriter::finish(std::span<const Cycle> cycles, std::span<const Compilability> cycle_classes,
                                         const nlohmann::json* pipeline_summary) {
    add({.cycles = cycles, .pipeline_summary = pipeline_summary, .cycle_classes = cycle_classes});
    if (refusal_) return std::move(*refusal_);
    end_log(out_, totals_);
    if (failure_) return std::move(*failure_);
    if (text_.empty()) return success();
    return sink_(text_);
}

std::string sarif_to_text(const SarifInputs& inputs) {
    std::string text = pretty_log(inputs);
    text += '\n';
    return text;
}

}  // namespace corv::analyzer::findings
