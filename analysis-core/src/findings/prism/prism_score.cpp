/*
 * Scores several framings of a task by how far their context packs agree and what evidence they
 * carry, then renders the result as JSON or Markdown. score_prism turns each pack's paths into a
 * sorted set, builds a summary from it, measures the overlap between the sets, derives five axis
 * scores and sums them to choose a band. The sorted sets and the summaries run in parallel by task
 * index, and the overlap must be known before the drift axis can be scored. The renderers read
 * just the finished report and compute no scores.
 */
#include "findings/prism/prism_score.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <utility>

#include "common/json/writer.h"
#include "common/text/unicode.h"
#include "output/markdown_code.h"
#include "support/sorted_ranges.h"

namespace corv::analyzer::findings {

namespace {

using output::markdown_code_span;

using FileSet = std::vector<std::string>;  // sorted, distinct

// Bands must stay in ascending order of their inclusive upper bound, since prism_band takes the
// first one that fits. A total of 8 passes over the bound 4 and lands in "memo"; a total of 9 goes
// on to "pass".
constexpr std::array<PrismBand, 4> kBands = {{
    {4, "0..4: no corpus entry", "abort", "Keep local. No polarization pass required from prism evidence alone."},
    {8, "5..8: local note or Corvane tag", "memo", "Capture a local note or tag before implementation continues."},
    {12, "9..12: context-corpus entry", "pass",
     "Create a context-corpus entry and run quillon if product truth is split."},
    {15, "13..15: canonical doctrine entry plus regression contract", "doctrine",
     "Run quillon now: choose one axis, reject competing truths, and emit DoU/release handoff."},
}};

// Markers are matched against a lower-cased path, so they must be lower case themselves. Those
// with slashes match whole directory names: "src/cli/args.rs" contains "/cli/", while
// "src/client.rs" does not.
constexpr std::array<std::string_view, 7> kCentralMarkers = {"src/bin/", "/cli/",    "/dispatch/", "install",
                                                             "release",  "workflow", "skills/"};

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

bool is_central(std::string_view path) {
    const std::string lowered = text::to_lower(path);
    if (lowered.ends_with("main.rs") || contains(lowered, "landing")) return true;
    return std::any_of(kCentralMarkers.begin(), kCentralMarkers.end(),
                       [&](std::string_view marker) { return contains(lowered, marker); });
}

// Takes a copy so that the caller's facts stay as they were. Sorting has to come before unique,
// which drops only adjacent repeats, and the binary search in overlap_of relies on the order.
FileSet file_set(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    return paths;
}

// The smaller of size and limit keeps the end iterator inside the list, so a limit above the size
// returns the whole list.
std::vector<std::string> first(const std::vector<std::string>& items, std::uint64_t limit) {
    return {items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(items.size(), limit))};
}

// For the sets {a,b}, {b,c} and {b} the union is 3 and one file, b, is shared by all. The pairs
// give 1/3, 1/2 and 1/2, whose mean is rounded to 0.444. The union holds views into the sets, so
// those must not change while it is in use.
PrismOverlap overlap_of(const std::vector<FileSet>& sets) {
    PrismOverlap overlap;
    std::set<std::string_view> all;
    for (const FileSet& set : sets) all.insert(set.begin(), set.end());
    overlap.union_files = all.size();
    // Guards front() and begin() + 1, which need at least one set. With a single set there are no
    // others to check, so all its files count as shared.
    if (!sets.empty()) {
        overlap.shared_files_all_tasks =
            std::count_if(sets.front().begin(), sets.front().end(), [&](const std::string& path) {
                return std::all_of(sets.begin() + 1, sets.end(), [&](const FileSet& other) {
                    return std::binary_search(other.begin(), other.end(), path);
                });
            });
    }
    double sum = 0.0;
    std::size_t pairs = 0;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        for (std::size_t j = i + 1; j < sets.size(); ++j, ++pairs) {
            const std::size_t shared = sorted_ranges::common_count(sets[i], sets[j]);
            const std::size_t joined = sets[i].size() + sets[j].size() - shared;
            // Two empty sets count as identical; this also avoids dividing zero by zero, which
            // would turn the whole average into NaN.
            sum += joined == 0 ? 1.0 : static_cast<double>(shared) / static_cast<double>(joined);
        }
    }
    // A lone task has no pairs and reads as full agreement. Rounding happens before drift_base
    // compares the value, so a mean of 0.2496 becomes 0.25 and scores 2 rather than 3.
    overlap.average_pairwise_jaccard =
        pairs == 0 ? 1.0 : std::round(1000.0 * sum / static_cast<double>(pairs)) / 1000.0;
    return overlap;
}

std::string joined_or_none(const std::vector<std::string>& items) {
    if (items.empty()) return "none";
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

template <class Set>
std::vector<std::string> sorted_list(const Set& items) {
    // The sorted order comes from the container itself: callers pass a std::set, which iterates in
    // ascending order. Nothing is sorted here.
    return {items.begin(), items.end()};
}

// The score for a count, given the smallest count of scores 1, 2 and 3.
std::uint8_t step_score(std::uint64_t value, std::array<std::uint64_t, 3> from) {
    std::uint8_t score = 0;
    // Each threshold reached adds one point. With {1, 3, 5} a count of 4 reaches 1 and 3 and
    // scores 2.
    for (std::uint64_t threshold : from) score += value >= threshold ? 1 : 0;
    return score;
}

// Less overlap means more drift. The bounds belong to the lower score: 0.55 exactly gives 1, and
// 0.85 exactly gives 0.
std::uint8_t drift_base(const PrismOverlap& overlap) {
    if (overlap.union_files == 0) return 0;
    const double jaccard = overlap.average_pairwise_jaccard;
    if (jaccard < 0.25) return 3;
    if (jaccard < 0.55) return 2;
    if (jaccard < 0.85) return 1;
    return 0;
}

// The limit cuts top files, gates and tests, while file_count and the surface kinds still cover
// the full file set. Authority labels are not cut. The designated initialisers must follow the
// declaration order of PrismTaskSummary.
PrismTaskSummary summarise(const std::string& task, const PrismPackFacts& facts, const FileSet& files,
                           std::uint64_t limit) {
    PrismTaskSummary summary{.task = task,
                             .file_count = files.size(),
                             .runtime_signal_count = facts.runtime_signal_count,
                             .memory_entry_count = facts.memory_entry_count,
                             .low_lexical_memory_count = facts.low_lexical_memory_count,
                             .surface_kinds = {},
                             .authority_labels = facts.authority_labels,
                             .top_files = first(files, limit),
                             .verification_gates = first(facts.verification_gates, limit),
                             .likely_tests = first(facts.likely_tests, limit),
                             .cache_scope = facts.cache_scope,
                             .stale_snapshot = facts.stale_snapshot,
                             .dirty_worktree = facts.dirty_worktree};
    // The set merges repeats, so fifty code files add "code" once, and it makes the order of kinds
    // independent of the order of paths.
    std::set<std::string> kinds;
    for (const std::string& path : files) kinds.emplace(prism_surface_kind(path));
    if (summary.runtime_signal_count > 0) kinds.emplace("runtime");
    if (summary.memory_entry_count > 0) kinds.emplace("memory");
    // Tests the lists after cutting. This gives the same answer as the full lists because
    // score_prism raises the limit to at least 1.
    if (!summary.verification_gates.empty() || !summary.likely_tests.empty()) kinds.emplace("closure_evidence");
    summary.surface_kinds = sorted_list(kinds);
    return summary;
}

// Kinds, labels, gates and tests are merged across tasks, so a repeat counts once. Runtime
// signals, central files and low lexical entries are added up instead, so a central file found in
// two framings counts twice. Gates and tests come from the cut lists, which lets the limit
// influence the closure score.
std::vector<PrismAxis> score_axes(const std::vector<PrismTaskSummary>& summaries, const std::vector<FileSet>& sets,
                                  const PrismOverlap& overlap) {
    std::set<std::string> kinds;
    std::set<std::string> labels;
    std::set<std::string> gates;
    std::set<std::string> tests;
    std::uint64_t runtime = 0;
    std::uint64_t central = 0;
    std::uint64_t low_lexical = 0;
    bool cache_signal = false;
    for (std::size_t at = 0; at < summaries.size(); ++at) {
        const PrismTaskSummary& summary = summaries[at];
        kinds.insert(summary.surface_kinds.begin(), summary.surface_kinds.end());
        labels.insert(summary.authority_labels.begin(), summary.authority_labels.end());
        gates.insert(summary.verification_gates.begin(), summary.verification_gates.end());
        tests.insert(summary.likely_tests.begin(), summary.likely_tests.end());
        runtime += summary.runtime_signal_count;
        central +=
            std::count_if(sets[at].begin(), sets[at].end(), [](const std::string& path) { return is_central(path); });
        low_lexical += summary.low_lexical_memory_count;
        // Any scope other than "clean" raises the signal, including "scoped" and the default
        // "unknown". One such task is enough for the whole report.
        cache_signal =
            cache_signal || summary.stale_snapshot || summary.dirty_worktree || summary.cache_scope != "clean";
    }
    // Runtime signals alone earn 1 at most. One to three central files give 2 and four or more
    // give 3, whether or not there are runtime signals.
    const std::uint8_t runtime_score = runtime == 0 && central == 0 ? 0 : central == 0 ? 1 : central <= 3 ? 2 : 3;
    // A cache signal or low lexical memory adds one point in total, not one each. The cap keeps
    // the axis in range: a base of 3 plus 1 stays 3.
    const std::uint8_t drift =
        std::min<std::uint8_t>(3, drift_base(overlap) + (cache_signal || low_lexical > 0 ? 1 : 0));
    // The thresholds differ by axis: one surface kind already scores 1, but one authority label
    // scores 0. Closure adds gates and tests together, so two gates and one test make 3 and score
    // 2.
    return {
        {"spread", step_score(kinds.size(), {1, 3, 5}), {"surface kinds: " + joined_or_none(sorted_list(kinds))}},
        {"runtime_centrality",
         runtime_score,
         {fmt::format("runtime signals: {}; central files: {}", runtime, central)}},
        {"authority_diversity",
         step_score(labels.size(), {2, 3, 5}),
         {"authority labels: " + joined_or_none(sorted_list(labels))}},
        {"drift_risk",
         drift,
         {fmt::format("average pairwise file overlap: {:.3f}", overlap.average_pairwise_jaccard),
          fmt::format("low lexical memory entries: {}", low_lexical),
          fmt::format("stale or dirty cache signal: {}", cache_signal)}},
        {"closure_evidence",
         step_score(gates.size() + tests.size(), {1, 3, 6}),
         {fmt::format("verification gates: {}", gates.size()), fmt::format("likely tests: {}", tests.size())}},
    };
}

// Writes just the array; the caller must have written the key first, or already be in a place
// where a value is expected.
void write_texts(json::Writer& writer, const std::vector<std::string>& texts) {
    writer.begin_array();
    for (const std::string& text : texts) writer.string(text);
    writer.end_array();
}

}  // namespace

// Totals above the last bound fall back to the last band. The returned reference points into the
// constant table and stays valid for the whole run.
const PrismBand& prism_band(unsigned total) {
    for (const PrismBand& band : kBands) {
        if (total <= band.up_to) return band;
    }
    return kBands.back();
}

// The first matching group wins, so the order of the checks matters. "docs/release.md" is "docs"
// although it contains "release", and "/landing/tests/a.ts" is "test" although it contains
// "landing".
std::string_view prism_surface_kind(std::string_view path) {
    const std::string lowered = text::to_lower(path);
    if (contains(lowered, "/test") || contains(lowered, "tests/") || lowered.ends_with("_test.rs") ||
        lowered.ends_with(".test.ts") || lowered.ends_with(".spec.ts")) {
        return "test";
    }
    if (lowered.ends_with(".md") || contains(lowered, "/docs/") || contains(lowered, "readme") ||
        contains(lowered, "changelog")) {
        return "docs";
    }
    if (contains(lowered, "public") || contains(lowered, "landing") || contains(lowered, "distribution") ||
        contains(lowered, "release")) {
        return "product_surface";
    }
    return "code";
}

PrismReport score_prism(std::string project_root, const std::vector<std::string>& tasks,
                        const std::vector<PrismPackFacts>& facts, std::uint64_t limit) {
    // A limit of 0 would empty the lists of gates and tests and so take away their closure
    // evidence.
    limit = std::max<std::uint64_t>(limit, 1);
    PrismReport report{.project_root = std::move(project_root), .tasks = tasks};
    std::vector<FileSet> sets;
    // Stops at the shorter list, so no task is paired with missing facts. The set is pushed before
    // the summary is built because summarise reads it through sets.back(), and both vectors must
    // grow together for score_axes.
    for (std::size_t at = 0; at < tasks.size() && at < facts.size(); ++at) {
        sets.push_back(file_set(facts[at].touched_files));
        report.task_summaries.push_back(summarise(tasks[at], facts[at], sets.back(), limit));
    }
    report.overlap = overlap_of(sets);
    report.axes = score_axes(report.task_summaries, sets, report.overlap);
    // Five axes of at most 3 points each keep the sum within 15, which fits the 8-bit total.
    for (const PrismAxis& axis : report.axes) report.total_score += axis.score;
    const PrismBand& band = prism_band(report.total_score);
    report.band = band.band;
    report.band_action = band.action;
    report.recommendation = band.recommendation;
    return report;
}

// The call order fixes the member order of the document. The two helpers for summaries and overlap
// write their own keys, so no key may be written before them.
std::string render_prism_report_json(const PrismReport& report, json::Style style) {
    std::string out;
    json::Writer writer(out, style);
    writer.begin_object();
    writer.key("schema_version");
    writer.string(kPrismSchemaVersion);
    writer.key("project_root");
    writer.string(report.project_root);
    writer.key("tasks");
    write_texts(writer, report.tasks);
    writer.key("total_score");
    writer.u64(report.total_score);
    writer.key("band");
    writer.string(report.band);
    writer.key("axes");
    writer.begin_array();
    for (const PrismAxis& axis : report.axes) {
        writer.begin_object();
        writer.key("axis");
        writer.string(axis.axis);
        writer.key("score");
        writer.u64(axis.score);
        writer.key("evidence");
        write_texts(writer, axis.evidence);
        writer.end_object();
    }
    writer.end_array();
    write_task_summaries(writer, report.task_summaries);
    write_prism_overlap(writer, report.overlap);
    writer.key("recommendation");
    writer.string(report.recommendation);
    writer.key("band_action");
    writer.string(report.band_action);
    writer.end_object();
    return out;
}

std::string render_prism_score_markdown(const PrismReport& report) {
    std::string out = "# Prism Score\n\n";
    out += fmt::format("- Project: {}\n- Score: **{} / 15**\n- Band: {}\n- Action: {}\n- Recommendation: {}\n\n",
                       markdown_code_span(report.project_root), unsigned{report.total_score}, report.band,
                       markdown_code_span(report.band_action),
                       report.recommendation);
    out += "## Axes\n\n";
    for (const PrismAxis& axis : report.axes) {
        out += fmt::format("- {}: **{} / 3**", markdown_code_span(axis.axis), unsigned{axis.score});
        // Several evidence lines are joined with "; " to keep each axis on one list item.
        if (!axis.evidence.empty()) {
            std::string evidence;
            for (const std::string& line : axis.evidence) evidence += (evidence.empty() ? "" : "; ") + line;
            out += " - " + evidence;
        }
        out += "\n";
    }
    const PrismOverlap& overlap = report.overlap;
    out += fmt::format(
        "\n## Overlap\n\n- Union files: {}\n- Shared by all tasks: {}\n- Average pairwise Jaccard: {:.3f}\n\n",
        overlap.union_files, overlap.shared_files_all_tasks, overlap.average_pairwise_jaccard);
    out += "## Task Framings\n\n";
    for (const PrismTaskSummary& summary : report.task_summaries) {
        // Ends without a line break so that the low lexical note can follow on the memory line;
        // the next format string starts with the break.
        out += fmt::format("### {}\n\n- Files: {}\n- Runtime signals: {}\n- Memory entries: {}", markdown_code_span(summary.task),
                           summary.file_count, summary.runtime_signal_count, summary.memory_entry_count);
        if (summary.low_lexical_memory_count > 0) {
            out += fmt::format(" ({} low lexical fallback)", summary.low_lexical_memory_count);
        }
        out += fmt::format("\n- Surfaces: {}\n- Authority: {}\n- Cache: {}\n", joined_or_none(summary.surface_kinds),
                           joined_or_none(summary.authority_labels), markdown_code_span(summary.cache_scope));
        // The heading is skipped along with the list, so a framing without files shows no empty
        // section.
        if (!summary.top_files.empty()) {
            out += "- Top files:\n";
            for (const std::string& path : summary.top_files) out += "  - " + markdown_code_span(path) + "\n";
        }
        out += "\n";
    }
    return out;
}

}  // namespace corv::analyzer::findings
