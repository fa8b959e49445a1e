/*
 * Builds the short form of a ContextPack: a header, a TL;DR, five sections and a footer, each held
 * to a limited size. The section renderers return a CutSection, whose text goes into the document
 * and whose line count can go into the footer. render_context_pill_markdown runs them, puts the
 * pieces in order and applies the ceiling for the whole document last. Facts come from the pack
 * and from RepoActivity, which also stands in for hubs when the pack has no hotspots. Most lists
 * have a fallback line, so an empty one reads as an explicit statement and not as a gap.
 */
#include "findings/context/context_pill_markdown.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>

#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "output/markdown_code.h"

namespace corv::analyzer::findings {

namespace {

using output::markdown_code_span;

// Passed to truncate_section_note by the hub, live and memory sections; the action and authority
// sections use the narrow limit.
constexpr std::uint64_t kWideSectionLines = 200;
constexpr std::uint64_t kNarrowSectionLines = 100;
constexpr std::size_t kHotspotRows = 48;
constexpr std::size_t kActivityHubRows = 10;
// Covers the whole hub table: two lines of header and rule plus the 48 rows of kHotspotRows make
// 50. Raise both together, or the outer cap will cut rows that the inner one let through.
constexpr std::size_t kHubTableLines = 50;
constexpr std::size_t kMemoryRows = 15;

// Prefers the first entry with operator authority and otherwise takes the first entry of any kind;
// an empty list gives nullptr, so callers must test the result. The pointer refers into the pack
// and is valid only while the pack's entries stay unchanged. The TL;DR uses this twice, for the
// active intent and for the third top item, so both quote the same entry.
const MemoryEntry* picked_memory_entry(const ContextPack& pack) {
    const std::vector<MemoryEntry>& entries = pack.memory.entries;
    if (entries.empty()) return nullptr;
    const auto operator_entry = std::find_if(entries.begin(), entries.end(), [](const MemoryEntry& entry) {
        return entry.authority == Authority::SorrelOperator;
    });
    return operator_entry != entries.end() ? &*operator_entry : &entries.front();
}

// Takes the larger of the two lists, not their sum, since either may supply the hubs: 12 hotspots
// and 7 activity hubs count as 12. The top item and the snapshot facts both use it and so agree.
std::size_t hub_count(const ContextPack& pack, const RepoActivity& activity) {
    return std::max(pack.risk.hotspots.size(), activity.hubs.size());
}

// Follows the same preference as hub_rows: pack hotspots first, then activity hubs, then a fixed
// sentence. It takes the front entry without sorting, so the lists are expected to arrive ranked
// by importers.
std::string top_thing_hubs(const ContextPack& pack, const RepoActivity& activity) {
    std::string path;
    std::uint64_t importers = 0;
    if (!pack.risk.hotspots.empty()) {
        path = pack.risk.hotspots.front().file;
        importers = pack.risk.hotspots.front().importers;
    } else if (!activity.hubs.empty()) {
        // Unpacks the path and importer count pair into the two locals declared above, so both
        // sources share one format call.
        std::tie(path, importers) = activity.hubs.front();
    } else {
        return "_no high-leverage hub detected in current snapshot scope._ (CorvaneDerived)";
    }
    return fmt::format("Hub {} has {} importers — touching it = wide blast radius (of {} ranked hubs). (CorvaneDerived)",
                       markdown_code_span(path), importers, hub_count(pack, activity));
}

// Reports a single risk, the first that applies, in the order of the checks. Staleness leads
// because it puts the derived facts themselves in doubt. A pack that is both stale and dirty shows
// only the stale message here; the dirty state still appears in the branch line of the TL;DR.
std::string top_thing_risk(const ContextPack& pack) {
    if (pack.risk.stale_snapshot) {
        return "Snapshot is stale relative to current git HEAD — run `corv scan` before trusting derived facts. "
               "(RepoVerified)";
    }
    if (!pack.risk.high_fan_in.empty()) {
        return fmt::format("{} high-fan-in file(s) exceed threshold — review impact before edits. (CorvaneDerived)",
                           pack.risk.high_fan_in.size());
    }
    if (pack.risk.dirty_worktree) {
        return "Worktree is dirty — auto-scope mirrors uncommitted edits, not committed state. (RepoVerified)";
    }
    return "_no significant risk spike detected in snapshot scope._ (CorvaneDerived)";
}

// Falls through from the most specific source to the least: a memory entry, then the first env
// contract, then the number of dispatch edges, then a fixed sentence. With no memory and one
// contract used in 3 files, the contract wins even if there are many dispatch edges.
std::string top_thing_memory(const ContextPack& pack) {
    if (const MemoryEntry* entry = picked_memory_entry(pack)) {
        return fmt::format("Active memory says {} — {} on {}. (SorrelOperator)", markdown_code_span(text::trim(entry->text)),
                           markdown_code_span(entry->agent), markdown_code_span(entry->date));
    }
    if (!pack.runtime.env_contracts.empty()) {
        const PackEnvContract& contract = pack.runtime.env_contracts.front();
        return fmt::format(
            "Env var {} is read by {} file(s) in scope — verify before refactoring config flow. (CorvaneDerived)",
            markdown_code_span(contract.name), contract.used_in_files.size());
    }
    if (!pack.runtime.dispatch_edges.empty()) {
        return fmt::format(
            "{} dispatch edge(s) surfaced in scope — trace handlers before moving runtime bridge code. (CorvaneDerived)",
            pack.runtime.dispatch_edges.size());
    }
    return "_no significant recent activity or runtime contract detected._ (StaleOrUnknown)";
}

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) out += separator;
        out += parts[i];
    }
    return out;
}

// Returns lines without newlines, where an empty string stands for a blank line; the caller turns
// them into text with lines_with_newlines. Optional parts such as commits, intent, scope and task
// add nothing when absent.
std::vector<std::string> tldr_lines(const ContextPillInput& input) {
    const ContextPack& pack = input.pack;
    const RepoActivity& activity = input.activity;
    std::vector<std::string> lines = {"## TL;DR — read this first", ""};
    // A focus that is set but empty is treated like a missing one, and the sentence falls back to
    // file and import edge counts.
    if (activity.focus && !activity.focus->empty()) {
        lines.push_back(fmt::format("**What this is.** {} repository — current focus: {}.", markdown_code_span(input.project_name),
                                    markdown_code_span(*activity.focus)));
    } else {
        lines.push_back(fmt::format("**What this is.** {} repository ({} files, {} import edges).",
                                    markdown_code_span(input.project_name), input.file_count, input.import_edge_count));
    }
    lines.emplace_back();
    // Without a branch the placeholder goes inside the code span, where Markdown shows the angle
    // brackets as text and does not read them as an HTML tag.
    lines.push_back(fmt::format("**Where you stand.** Branch {}, {} worktree, snapshot {}.",
                                markdown_code_span(activity.branch.value_or("<detached>")), pack.risk.dirty_worktree ? "dirty" : "clean",
                                pack.risk.stale_snapshot ? "stale" : "fresh"));
    if (!activity.recent_commits.empty()) {
        std::vector<std::string> shown;
        // At most three commits are quoted, in the order given. The explicit template argument is
        // needed because std::min wants one type and the literal 3 is an int.
        for (std::size_t i = 0; i < std::min<std::size_t>(3, activity.recent_commits.size()); ++i) {
            shown.push_back(markdown_code_span(activity.recent_commits[i]));
        }
        lines.push_back(fmt::format("Last {} commits: {}", activity.recent_commits.size(), join(shown, " · ")));
    }
    if (const MemoryEntry* entry = picked_memory_entry(pack)) {
        lines.push_back(fmt::format("Active intent (SORREL): {} — {} on {}.", markdown_code_span(text::trim(entry->text)),
                                    markdown_code_span(entry->agent), markdown_code_span(entry->date)));
    }
    if (pack.scope) {
        const ContextPackScope& scope = *pack.scope;
        // The label is the name the scope was resolved from if there is one, else its first
        // selector, else a placeholder. A scope named ui that resolved to src/ui and src/kit reads
        // as ui -> src/ui, src/kit.
        const std::string label = scope.named_resolved_from ? *scope.named_resolved_from
                                  : !scope.selectors.empty() ? scope.selectors.front()
                                                             : std::string("<scope>");
        std::vector<std::string> selectors;
        // Resolved selectors are preferred; the ones originally given are listed only when nothing
        // was resolved.
        for (const std::string& selector : scope.resolved_selectors.empty() ? scope.selectors : scope.resolved_selectors) {
            selectors.push_back(markdown_code_span(selector));
        }
        lines.push_back(fmt::format("**Scope.** {} -> {} ({} files, fingerprint: {}).", markdown_code_span(label),
                                    join(selectors, ", "), scope.matched_files, scope.fingerprint));
    }
    if (pack.task) lines.push_back(fmt::format("**Task.** *{}* ({}, SemanticGuess).", pack.task->text, pack.task->mode));
    lines.emplace_back();
    lines.emplace_back("**Top 3 things to know before editing.**");
    lines.push_back("1. " + top_thing_hubs(pack, activity));
    lines.push_back("2. " + top_thing_risk(pack));
    lines.push_back("3. " + top_thing_memory(pack));
    lines.emplace_back();
    const std::size_t memory_entries = pack.memory.entries.size();
    // The last word is built from entr plus a suffix: a count of 1 gives entry, while 0 or 2 gives
    // entries.
    lines.push_back(fmt::format(
        "**Snapshot facts.** {} hubs · {} idiom tag(s) · {} dispatch edge(s) · {} env contract(s) · {} memory entr{} · "
        "{} authority claim(s).",
        hub_count(pack, activity), pack.runtime.idiom_tags.size(), pack.runtime.dispatch_edges.size(),
        pack.runtime.env_contracts.size(), memory_entries, memory_entries == 1 ? "y" : "ies",
        pack.authority.claim_count()));
    lines.emplace_back();
    // Collects the reasons for doubt and prints them on one line, or None. when there are none. A
    // disabled overlay adds no reason, because it was switched off on request; only an unavailable
    // or empty one does.
    std::vector<std::string> stale;
    if (pack.risk.stale_snapshot) {
        stale.push_back(fmt::format("Snapshot HEAD diverged from worktree HEAD ({}). (RepoVerified)",
                                    pack.project.commit.value_or("unknown")));
    }
    if (input.memory_overlay == MemoryOverlayStatus::Unavailable ||
        input.memory_overlay == MemoryOverlayStatus::EngagedEmpty) {
        stale.emplace_back("SORREL overlay produced no rows or is unavailable. (StaleOrUnknown)");
    }
    lines.push_back("**What's stale.** " + (stale.empty() ? std::string("None.") : join(stale, " · ")));
    lines.emplace_back();
    return lines;
}

// Entries by count, highest first; equal counts keep their order.
template <class Entry, class Count>
std::vector<Entry> by_count_desc(std::vector<Entry> entries, Count count) {
    // The vector arrives by value, so this sorts a copy and the pack keeps its own order. The
    // comparison must stay strictly greater: with >= equal counts would each come before the
    // other, which std::stable_sort does not allow.
    std::stable_sort(entries.begin(), entries.end(),
                     [&count](const Entry& a, const Entry& b) { return count(a) > count(b); });
    return entries;
}

// Uses one source only, never a mix: hotspots if the pack has any, else activity hubs, else a
// placeholder row. The two sources have different caps, 48 and 10 rows.
std::vector<std::string> hub_rows(const ContextPack& pack, const RepoActivity& activity) {
    std::vector<std::string> rows;
    if (!pack.risk.hotspots.empty()) {
        for (const PackHotspot& hotspot :
             by_count_desc(pack.risk.hotspots, [](const PackHotspot& h) { return h.importers; })) {
            rows.push_back(fmt::format("| {} | {} | CorvaneDerived |",
                                       markdown_code_span(hotspot.file, output::MarkdownPlace::TableCell),
                                       hotspot.importers));
        }
        // The cap comes after the sort, so the rows that drop out are those with the fewest
        // importers.
        return cap_lines_with_more_note(std::move(rows), kHotspotRows);
    }
    if (!activity.hubs.empty()) {
        using Hub = std::pair<std::string, std::uint64_t>;
        for (const Hub& hub : by_count_desc(activity.hubs, [](const Hub& h) { return h.second; })) {
            rows.push_back(fmt::format("| {} | {} | CorvaneDerived |",
                                       markdown_code_span(hub.first, output::MarkdownPlace::TableCell), hub.second));
        }
        return cap_lines_with_more_note(std::move(rows), kActivityHubRows);
    }
    // Keeps the three columns of the real rows, so the table stays well formed when there are no
    // hubs.
    return {"| _no import hubs in scope_ | — | CorvaneDerived |"};
}

// All tags that cluster_of gives the same label, folded into one line of output. hits counts each
// tag, while examples holds only distinct keys.
struct IdiomCluster {
    std::string label;
    std::uint64_t hits = 0;
    // A starting value only: idiom_clusters replaces the whole struct as soon as it is created for
    // a first tag.
    Authority authority = Authority::StaleOrUnknown;
    std::vector<std::string> examples;  // at most four, first met first
};

constexpr std::size_t kClusterExamples = 4;

// The label is a view and must refer to a string literal, as it does in each return of cluster_of.
// The key is an owned string because it may come from a temporary.
struct ClusterKey {
    std::string_view label;
    std::string key;
};

// Sorts a tag into a cluster by the first rule that matches, so the order of the rules is part of
// the result. Exact classifiers come first, then rules on names and file suffixes. For the symbol
// src/main.rs::main with classifier primary_entrypoint and name main, the Rust entrypoint rule
// answers before the list of shell names, which also contains main.
std::optional<ClusterKey> cluster_of(const PackIdiomTag& tag) {
    const std::size_t separator = tag.symbol.find("::");
    // The file is the part before the first double colon, or the whole symbol if there is none.
    // Cutting a view, and not the string, matters: std::string::substr would return a temporary
    // and leave file dangling.
    const std::string_view file =
        separator == std::string::npos ? std::string_view(tag.symbol) : std::string_view(tag.symbol).substr(0, separator);
    // The derive, re-export and impl rules use this last segment as their example; the other rules
    // use the tag's name.
    const std::string tail(last_path_segment(tag.symbol));
    const std::string_view classifier = tag.classifier;
    if (classifier == "rust:derive_emission") return ClusterKey{"idiom:rust-derive-emission", tail};
    if (classifier == "rust:pub_use_reexport") return ClusterKey{"idiom:rust-reexport", tail};
    if (classifier == "rust:trait_impl_method") return ClusterKey{"idiom:rust-trait-impl", tail};
    if (classifier == "rust:inherent_impl_method") return ClusterKey{"idiom:rust-inherent-impl", tail};
    if (file.ends_with(".rs") && classifier == "primary_entrypoint") return ClusterKey{"idiom:rust-entrypoint", tag.name};
    // A dispatch handler belongs here only if its name points to Tauri. Others carry on down the
    // rules, so one named on_save in a .py file ends up with the Python routes.
    if (classifier == "dispatch_handler" &&
        (text::contains(tag.name, "tauri") || tag.name == "invoke" || tag.name == "generate_handler!")) {
        return ClusterKey{"idiom:tauri-command", tag.name};
    }
    if (tag.name == "frontend-orphan" || tag.name == "dead-likely-tauri") return ClusterKey{"idiom:tauri-command", tag.name};
    if (text::ends_with_any(file, {".sh", ".bash", ".zsh"})) return ClusterKey{"idiom:shell-helper", tag.name};
    // These names match whatever the file is, and the test runs before the Makefile rule: a tag
    // named cleanup in a Makefile is counted as a shell helper, while one named build there
    // becomes a make target.
    if (text::is_one_of(tag.name, {"usage", "error", "trap_handler", "die", "log", "exists", "banner", "main", "info",
                                   "warn", "have", "cleanup", "require", "success", "confirm"})) {
        return ClusterKey{"idiom:shell-helper", tag.name};
    }
    if (text::ends_with_any(file, {"Makefile", ".mk"})) return ClusterKey{"idiom:make-target", tag.name};
    if (file.ends_with(".py") && text::is_one_of(classifier, {"flask_route", "fastapi_route", "click_command",
                                                              "python_decorator", "dispatch_handler"})) {
        return ClusterKey{"idiom:python-decorator-route", tag.name};
    }
    // Tags without a cluster are left out of the cluster list, yet the TL;DR still counts them
    // because it uses the size of the full tag list.
    return std::nullopt;
}

// Rust labels get a fixed phrase; the rest start with the examples, so die and log become die/log
// shell helpers. The final return serves the one label not tested above, idiom:shell-helper. A
// label newly added to cluster_of needs its own line here, or it will be described as shell
// helpers.
std::string cluster_gloss(const IdiomCluster& cluster) {
    const std::string examples = join(cluster.examples, "/");
    const std::string_view label = cluster.label;
    if (label == "idiom:rust-entrypoint") return "Rust executable entrypoints";
    if (label == "idiom:rust-reexport") return "public re-export surface";
    if (label == "idiom:rust-derive-emission") return "derive-emitted method reachability";
    if (label == "idiom:rust-inherent-impl") return "method-call reachability via inherent impls";
    if (label == "idiom:rust-trait-impl") return "trait reachability via impls";
    if (label == "idiom:tauri-command") return examples + " Tauri command/event bridge patterns";
    if (label == "idiom:python-decorator-route") return examples + " decorator-routed call sites";
    if (label == "idiom:make-target") return examples + " Make workflow targets";
    return examples + " shell helpers";
}

// Groups the tags in one pass and then ranks the groups. Three shell tags named die, log and die
// give one cluster with 3 hits and the examples die and log.
std::vector<IdiomCluster> idiom_clusters(const ContextPack& pack) {
    std::map<std::string, IdiomCluster> by_label;
    for (const PackIdiomTag& tag : pack.runtime.idiom_tags) {
        std::optional<ClusterKey> key = cluster_of(tag);
        if (!key) continue;
        // try_emplace leaves an existing cluster untouched and reports through created whether
        // this label is new.
        auto [found, created] = by_label.try_emplace(std::string(key->label));
        IdiomCluster& cluster = found->second;
        if (created) {
            // The values follow the field order of IdiomCluster, so the two must change together.
            // The hit count starts at 1 here, and the continue keeps the first tag from being
            // counted again below.
            cluster = {std::string(key->label), 1, tag.authority, {key->key}};
            continue;
        }
        ++cluster.hits;
        cluster.authority = stronger(cluster.authority, tag.authority);
        // The examples stop growing at four distinct keys, but hits and authority have already
        // been updated, so later tags still count.
        if (cluster.examples.size() < kClusterExamples &&
            std::find(cluster.examples.begin(), cluster.examples.end(), key->key) == cluster.examples.end()) {
            cluster.examples.push_back(key->key);
        }
    }
    std::vector<IdiomCluster> clusters;
    // The map is local and not used again, so its clusters can be moved out.
    for (auto& [label, cluster] : by_label) clusters.push_back(std::move(cluster));
    // More hits come first, then the lower Authority value, then the label. Labels are unique
    // because they were map keys, so two clusters never tie and the same tags always give the same
    // order.
    std::stable_sort(clusters.begin(), clusters.end(), [](const IdiomCluster& a, const IdiomCluster& b) {
        if (a.hits != b.hits) return a.hits > b.hits;
        if (a.authority != b.authority) return a.authority < b.authority;
        return a.label < b.label;
    });
    return clusters;
}

// A memory text on one line, as a code span: its line breaks read as the
// spaces they are in prose.
std::string one_line_memory_text(std::string_view text) {
    std::string line(text);
    std::replace(line.begin(), line.end(), '\n', ' ');
    return markdown_code_span(line);
}

}  // namespace

// Only the hubs, recent files, cache scope and fan-in lines depend on the input. Cycles, dead
// exports and twins are fixed text that names the command to run, because nothing is measured
// here.
CutSection render_where_you_are_markdown(const ContextPack& pack, const RepoActivity& activity) {
    std::string out = "## Where You Are\n\n### Hubs — touch = blast radius\n\n";
    std::vector<std::string> table = {"| File | Importers | Authority |", "|---|---:|---|"};
    for (std::string& row : hub_rows(pack, activity)) table.push_back(std::move(row));
    // Caps header and rows together, after hub_rows has already applied its own limit.
    out += lines_with_newlines(cap_lines_with_more_note(std::move(table), kHubTableLines)) + "\n";
    out += "### Cycles\n\n- not_measured (run `corv cycles` for current measurement) (CorvaneDerived)\n\n";
    out += "### Recently active surface (last 24h)\n\n";
    if (activity.recent_files.empty()) {
        out += "- No files modified in the last 24h. (RepoVerified)\n\n";
    } else {
        // Shows the first ten files in the order the activity lists them, without a note about the
        // rest.
        for (std::size_t i = 0; i < std::min<std::size_t>(10, activity.recent_files.size()); ++i) {
            out += fmt::format("- {} (RepoVerified)\n", markdown_code_span(activity.recent_files[i]));
        }
        out += "\n";
    }
    out += "### Risk metrics\n\n";
    out += "- dead_exports: not_measured (use-graph counts `pub use` re-exports as live — known limitation; run `corv "
           "dead` for current count) (RepoVerified)\n";
    out += "- twins: not_measured (run `corv twins` for a context-classified pass) (RepoVerified)\n";
    out += fmt::format("- cache_scope: {} ({})\n", markdown_code_span(display_name(pack.risk.cache_scope)),
                       display_name(pack.risk.cache_scope_authority));
    // The threshold of 10 is part of the text in both messages and nothing here compares against
    // it. If the limit behind high_fan_in changes, this wording has to change too.
    out += pack.risk.high_fan_in.empty()
               ? std::string("- high_fan_in: 0 over threshold 10 (CorvaneDerived)\n")
               : fmt::format("- high_fan_in: {} files over threshold 10 (CorvaneDerived)\n", pack.risk.high_fan_in.size());
    out += "\n";
    return truncate_section_note(out, kWideSectionLines);
}

// Each of the four lists has its own row limit and its own sentence for the empty case, and the
// section as a whole is then cut to the wide limit.
CutSection render_whats_live_markdown(const ContextPack& pack) {
    std::string out = "## What's Live\n\n### Idiom tag clusters (top 10 by hit count)\n\n";
    const std::vector<IdiomCluster> clusters = idiom_clusters(pack);
    if (clusters.empty()) out += "- _no named semantic-spine idioms in scope_ (CorvaneDerived)\n";
    // The clusters come back ranked, so the first ten are those with the most hits.
    for (std::size_t i = 0; i < std::min<std::size_t>(10, clusters.size()); ++i) {
        out += fmt::format("- {} ({} hits) — {} ({})\n", markdown_code_span(clusters[i].label), clusters[i].hits,
                           cluster_gloss(clusters[i]), display_name(clusters[i].authority));
    }
    out += "\n### Dispatch edges (top 5 by reach)\n\n";
    const std::vector<PackDispatchEdge>& edges = pack.runtime.dispatch_edges;
    if (edges.empty()) out += "- _no dispatch edges in scope_ (CorvaneDerived)\n";
    // Takes the first five edges in pack order; there is no sorting at this point, so any ranking
    // has to come from the pack.
    for (std::size_t i = 0; i < std::min<std::size_t>(5, edges.size()); ++i) {
        out += fmt::format("- {}:{} → {} ({}) ({})\n", markdown_code_span(edges[i].from_file), edges[i].from_line,
                           markdown_code_span(edges[i].handler_symbol), markdown_code_span(edges[i].dispatch_kind),
                           display_name(edges[i].authority));
    }
    out += "\n### Env contracts (vars used in scope)\n\n";
    const std::vector<PackEnvContract>& contracts = pack.runtime.env_contracts;
    if (contracts.empty()) out += "- _no env vars surfaced in scope_ (CorvaneDerived)\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(10, contracts.size()); ++i) {
        out += fmt::format("- {} — used in {} file(s) ({})\n", markdown_code_span(contracts[i].name), contracts[i].used_in_files.size(),
                           display_name(contracts[i].authority));
    }
    out += "\n### Reachability (top 5 widely-reached symbols)\n\n";
    // Holds pointers into the pack so that filtering and sorting copy no claims and leave the
    // pack's order alone.
    std::vector<const PackReachability*> reached;
    for (const PackReachability& claim : pack.runtime.reachability) {
        // Unreached claims are dropped before the emptiness test, so a pack that holds nothing
        // else gets the empty message.
        if (claim.reached) reached.push_back(&claim);
    }
    // Orders by symbol name, which decides the five that are shown; claims for the same symbol
    // keep their pack order.
    std::stable_sort(reached.begin(), reached.end(),
                     [](const PackReachability* a, const PackReachability* b) { return a->symbol < b->symbol; });
    if (reached.empty()) out += "- _no reachability claims in scope_ (CorvaneDerived)\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(5, reached.size()); ++i) {
        out += fmt::format("- {} — reason: {} ({})\n", markdown_code_span(reached[i]->symbol),
                           markdown_code_span(reached[i]->reason),
                           display_name(reached[i]->authority));
    }
    out += "\n";
    return truncate_section_note(out, kWideSectionLines);
}

// The overlay status, not the pack, chooses what is printed. Entries are read only for
// RowsPresent; for the other states a single notice explains why no memory is shown, even if the
// pack should hold entries.
CutSection render_memory_markdown(const ContextPack& pack, MemoryOverlayStatus overlay) {
    std::string out = "## Memory\n\n";
    switch (overlay) {
        case MemoryOverlayStatus::EngagedEmpty:
            out += "_SORREL overlay engaged but produced no in-scope rows in the last 168h._ (StaleOrUnknown)\n\n";
            break;
        case MemoryOverlayStatus::Disabled:
            out += "_SORREL overlay disabled by `--no-sorrel`; memory overlay intentionally omitted._ (RepoVerified)\n\n";
            break;
        case MemoryOverlayStatus::Unavailable:
            out += "_SORREL unavailable (no transport reachable: install `sorrel` CLI or run `sorrel-mcp` server, or set "
                   "`CORV_SORREL_BINARY` / `SORREL_MCP_BINARY` overrides). Memory overlay is empty by design until a "
                   "transport responds; treat any prior memory claims for this scope as unverified continuity hints, "
                   "not task-scoped truth._ (StaleOrUnknown)\n\n";
            break;
        case MemoryOverlayStatus::RowsPresent: {
            out += "### Recent decisions / intents / outcomes (last 168h, top by relevance)\n\n";
            const std::vector<MemoryEntry>& entries = pack.memory.entries;
            // Rows may be present while none are in this pack's entries, so this case needs its
            // own message below the heading.
            if (entries.empty()) out += "_No in-scope intents._ (StaleOrUnknown)\n";
            for (std::size_t i = 0; i < std::min(kMemoryRows, entries.size()); ++i) {
                const MemoryEntry& entry = entries[i];
                // Numbering starts at 1 and follows pack order, up to 15 rows. An empty date
                // becomes a placeholder, so the separators between the fields still line up with
                // something.
                out += fmt::format("{}. {} · {} · {} · {} ({}) — chunk: {}\n", i + 1, markdown_code_span(entry.kind),
                                   markdown_code_span(entry.agent),
                                   markdown_code_span(entry.date.empty() ? std::string("<no-date>") : entry.date),
                                   one_line_memory_text(entry.text), display_name(entry.authority),
                                   markdown_code_span(source_chunk_id(entry.source_chunk)));
            }
            out += "\n";
            // Only the number of chunks is given, since each row above already carries its own
            // chunk id.
            if (!pack.memory.source_chunks.empty()) {
                out += fmt::format(
                    "### Source chunk pointers\n\n_{} unique chunk(s) reachable via `sorrel open <chunk:ref>` (resolved "
                    "against the operator's local sorrel store; absolute paths intentionally redacted to keep this "
                    "context-pack commitable)._\n\n",
                    pack.memory.source_chunks.size());
            }
            break;
        }
    }
    return truncate_section_note(out, kWideSectionLines);
}

// Commands, gates and tests are cut to 3, 8 and 10 entries in pack order. Each has a fallback for
// an empty list, and the fallback for gates is itself a command that can be run.
CutSection render_action_markdown(const ContextPack& pack) {
    const ActionSlice& action = pack.action;
    std::string out = "## Action\n\n### Next safe commands (grounded, ≤3)\n\n";
    if (action.next_safe_commands.empty()) {
        out += "_No specific suggestion for the current scope._ (SemanticGuess)\n\n";
    } else {
        std::string body;
        for (std::size_t i = 0; i < std::min<std::size_t>(3, action.next_safe_commands.size()); ++i) {
            body += action.next_safe_commands[i] + "\n";
        }
        // Chosen after the body is complete, because the fence depends on the text it has to
        // enclose.
        const std::string fence = output::markdown_code_fence(body);
        out += fence + "bash\n" + body + fence + "\n\n";
    }
    out += "### Verification gates (run before any commit)\n\n";
    // With no gates the loop below does not run, so this default is the only bullet.
    if (action.verification_gates.empty()) out += "- `cargo check -p corvane` (SemanticGuess)\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(8, action.verification_gates.size()); ++i) {
        out += fmt::format("- {} (SemanticGuess)\n", markdown_code_span(action.verification_gates[i]));
    }
    out += "\n### Likely tests for current scope\n\n";
    if (action.likely_tests.empty()) out += "- _no tests directly cover the current scope._ (CorvaneDerived)\n";
    for (std::size_t i = 0; i < std::min<std::size_t>(10, action.likely_tests.size()); ++i) {
        out += fmt::format("- {} (CorvaneDerived)\n", markdown_code_span(action.likely_tests[i]));
    }
    out += "\n";
    return truncate_section_note(out, kNarrowSectionLines);
}

// Lists the seven authority labels with their claim counts and a short explanation, including
// those with a count of zero.
CutSection render_authority_index_markdown(const ContextPack& pack) {
    // Matched by position with authority_display_names and with the key lists of the pack. A
    // change to the order of one has to be made in all three, or names, counts and explanations
    // will no longer belong together.
    static constexpr std::array<std::string_view, 7> kGlosses = {
        "AST + git state derivation",
        "snapshot edges + idiom catalogs",
        "operator decisions / intents from SORREL",
        "agent outcomes (verify before propagating)",
        "anti-recommendations (avoid repeating)",
        "heuristic only, low trust",
        "explicit \"we don't know\"",
    };
    std::string out = fmt::format("## Authority Index\n\n_{} total claims tagged with provenance._\n\n",
                                  pack.authority.claim_count());
    for (std::size_t label = 0; label < kGlosses.size(); ++label) {
        out += fmt::format("- **{}** ({}) — {}\n", authority_display_names[label], pack.authority.keys[label].size(),
                           kGlosses[label]);
    }
    out += "\n";
    return truncate_section_note(out, kNarrowSectionLines);
}

// Leaves a document within the ceiling unchanged. A longer one keeps one line less than the
// ceiling, and the note takes the last place: with a ceiling of 5, four lines stay and the note is
// the fifth.
std::string apply_pill_ceiling(std::string document) {
    if (line_count(document) <= kPillLineCeiling) return document;
    // The views point into document, which must stay alive and unmodified while out is built from
    // them.
    const std::vector<std::string_view> lines = text::split_lines(document);
    std::string out;
    // Writing the test as i + 1 < ceiling avoids subtracting from an unsigned value, which would
    // wrap around for a ceiling of 0.
    for (std::size_t i = 0; i + 1 < kPillLineCeiling; ++i) {
        if (i > 0) out += '\n';
        out += lines[i];
    }
    out += "\n+ pill exceeded global ceiling, run `corv context --full` for full data\n";
    return out;
}

// Renders the sections before any output is put together, because the footer reports line counts
// that are known only once they have been cut.
std::string render_context_pill_markdown(const ContextPillInput& input) {
    const ContextPack& pack = input.pack;
    const CutSection where = render_where_you_are_markdown(pack, input.activity);
    const CutSection live = render_whats_live_markdown(pack);
    const CutSection memory = render_memory_markdown(pack, input.memory_overlay);
    const CutSection action = render_action_markdown(pack);
    const CutSection authority = render_authority_index_markdown(pack);
    std::string out;
    out.reserve(8192);
    out += fmt::format("# Corvane Context · {} @ {} · {}\n\n", markdown_code_span(input.project_name),
                       markdown_code_span(input.activity.branch.value_or("<no-branch>")), input.generated_at);
    // The worktree counts as dirty if either the activity or the pack says so.
    out += fmt::format("_{} files · {} import edges · snapshot {} · {}_\n\n", input.file_count, input.import_edge_count,
                       pack.risk.stale_snapshot ? "stale" : "fresh",
                       input.activity.worktree_dirty || pack.risk.dirty_worktree ? "dirty worktree" : "clean worktree");
    out += lines_with_newlines(tldr_lines(input));
    // Iterates over pointers because a braced list of the sections themselves would copy each one,
    // text included.
    for (const CutSection* section : {&where, &live, &memory, &action, &authority}) out += section->text;
    // The elapsed time arrives with the input, so it does not cover the work done in this
    // function. The cast drops fractions: 1.9 ms is shown as 1.
    const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(input.elapsed).count();
    out += fmt::format(
        "\n---\n\n*`corv context` rendered in {}ms · sections: where={}L · live={}L · memory={}L · `--full` for full "
        "ContextPack data · `--file <X>` to narrow scope*\n",
        milliseconds, where.lines, live.lines, memory.lines);
    // Runs last, over the finished document, so it also counts the header, TL;DR and footer. When
    // it cuts, the end goes first and the footer is lost before any section.
    return apply_pill_ceiling(std::move(out));
}

}  // namespace corv::analyzer::findings
