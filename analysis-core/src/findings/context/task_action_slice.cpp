/*
 * Picks the practical part of a context pack: gates to run, commands to try next and tests likely
 * to matter. Gates come from the first source that yields some, chosen by the detected stack.
 * Commands are pushed in order of importance and then cut to a cap, so their order decides which
 * survive. Tests are ranked by what they import from the targets, and when nothing scores, the
 * importers of the most imported files stand in. Provenance labels are returned beside the slice,
 * for the caller to use when it files authorities.
 */
#include "findings/context/task_action_slice.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <system_error>
#include <unordered_map>
#include <unordered_set>

#include "findings/context/memory_slice.h"
#include "findings/context/project_stack.h"
#include "output/shell_visible_quote.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t kDefaultLikelyTestsLimit = 10;
constexpr std::size_t kFallbackHubs = 3;
// Far above usual import scores: a test importing four symbols from the first of three targets
// earns 3 * 4 = 12, against 1000 for a target that is itself a test.
constexpr std::uint64_t kTestTargetBonus = 1000;

// Entry-point kinds an overview names first, most telling first.
constexpr std::string_view kPreferredEntrypointKinds[] = {"fastapi_app", "starlette_app",      "flask_app", "asgi_target",
                                                          "wsgi_target", "tauri_command_host", "_app"};

// A repeated text keeps its first position, so a command's priority is set by its earliest push.
// The scan is linear, which suits the handful of commands built here.
void push_unique(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    // The limit is compared with `max - b`, which cannot wrap, instead of testing a sum that
    // already might have. With a = max - 1 and b = 3, a exceeds max - 3 and the result is max.
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
    // The zero test must come first, since it guards the division by `a`.
    if (a != 0 && b > std::numeric_limits<std::uint64_t>::max() / a) return std::numeric_limits<std::uint64_t>::max();
    return a * b;
}

fs::path task_root(const snapshot::Snapshot& snapshot, const fs::path& project_root) {
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreadable root falls back to `project_root`, just as a vanished one does.
    if (!snapshot.metadata.roots.empty() && fs::exists(snapshot.metadata.roots.front(), error)) {
        return snapshot.metadata.roots.front();
    }
    return project_root;
}

// Sources are tried in turn and never mixed: the first that yields a gate ends the search. A Rust
// stack goes straight to its manifests. Python, Node and unknown stacks try the Makefile, then the
// workflows, then the manifests. A stack of another kind skips the Makefile but still reads the
// workflows.
std::vector<std::pair<std::string, Authority>> task_gates(const fs::path& root) {
    const ContextStack stack = detect_context_stack(root);
    const bool rust = std::holds_alternative<RustStack>(stack);
    const bool single_non_rust = std::holds_alternative<PythonStack>(stack) ||
                                 std::holds_alternative<NodeStack>(stack) || std::holds_alternative<UnknownStack>(stack);
    std::vector<std::pair<std::string, Authority>> gates;
    if (single_non_rust) {
        for (const std::string& target : makefile_gate_targets(root)) gates.emplace_back("make " + target, Authority::RepoVerified);
        if (!gates.empty()) return gates;
    }
    if (!rust) {
        for (std::string& command : workflow_gate_commands(root)) gates.emplace_back(std::move(command), Authority::RepoVerified);
        if (!gates.empty()) return gates;
    }
    return manifest_verification_gates(stack, root);
}

// The most imported name (an alias when there is one; "_" names skipped),
// the smallest among equals.
std::optional<std::string> hot_symbol(const snapshot::Snapshot& snapshot) {
    // An ordered map, because the selection below relies on visiting names in ascending order. The
    // keys are views of names held by the snapshot.
    std::map<std::string_view, std::uint64_t> counts;
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        for (const snapshot::ImportEntry& entry : file.imports) {
            for (const snapshot::ImportSymbol& symbol : entry.symbols) {
                const std::string_view name = symbol.alias ? *symbol.alias : symbol.name;
                if (!name.empty() && !name.starts_with('_')) ++counts[name];
            }
        }
    }
    std::optional<std::string> best;
    std::uint64_t best_count = 0;
    for (const auto& [name, count] : counts) {
        // Strictly greater, so among equal counts the name visited first wins: with `parse` and
        // `render` both at 7, `parse` is kept.
        if (count > best_count) {
            best = std::string(name);
            best_count = count;
        }
    }
    return best;
}

// Needs a non-empty list, which task_commands checks before calling. Kinds form the outer loop, so
// a preferred kind beats list position: given a flask_app entry followed by a fastapi_app entry,
// the second is returned. Matching is by substring, which lets the final "_app" catch kinds not
// listed by name.
const PackEntrypoint& overview_entrypoint(const std::vector<PackEntrypoint>& entrypoints) {
    for (std::string_view wanted : kPreferredEntrypointKinds) {
        for (const PackEntrypoint& entry : entrypoints) {
            if (std::any_of(entry.kinds.begin(), entry.kinds.end(),
                            [wanted](const std::string& kind) { return kind.find(wanted) != std::string::npos; })) {
                return entry;
            }
        }
    }
    return entrypoints.front();
}

// Tauri commands win over framework hints. Among the hints, the first that is a route or a Tauri
// command supplies the symbol.
std::optional<std::string> follow_trace_target(const RuntimeSlice& runtime) {
    if (!runtime.tauri_commands.empty()) return runtime.tauri_commands.front().name;
    for (const PackFrameworkHint& hint : runtime.framework_hints) {
        if (hint.kind.ends_with("_route") || hint.kind == "tauri_command") return hint.symbol;
    }
    return std::nullopt;
}

std::vector<std::string> task_commands(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                       const StructuralSlice& structural, const RuntimeSlice& runtime,
                                       const std::vector<PackHotspot>& hotspots) {
    std::vector<std::string> commands;
    const std::string* hotspot = hotspots.empty() ? nullptr : &hotspots.front().file;
    // A focused request: anything naming a file, changes or a task. With a hotspot, a symbol and a
    // trace target all present, four commands are pushed and the cap drops the trace, which
    // therefore shows up only when an earlier one is missing or repeated.
    if (request.file || request.changed || request.task) {
        if (hotspot) {
            push_unique(commands, "corv slice " + output::bash_word(*hotspot));
            push_unique(commands, "corv impact " + output::bash_word(*hotspot));
        }
        if (!structural.symbols.empty()) {
            push_unique(commands, "corv find " + output::bash_word(structural.symbols.front().name));
        } else if (!structural.files.empty()) {
            push_unique(commands, "corv context --file " + output::bash_word(structural.files.front().path));
        }
        if (std::optional<std::string> target = follow_trace_target(runtime)) {
            push_unique(commands, "corv follow trace --to " + output::bash_word(*target));
        }
    } else {
        if (hotspot) push_unique(commands, "corv slice " + output::bash_word(*hotspot));
        if (!structural.entrypoints.empty()) {
            push_unique(commands, "corv context --file " + output::bash_word(overview_entrypoint(structural.entrypoints).path));
        }
        if (std::optional<std::string> symbol = hot_symbol(snapshot)) push_unique(commands, "corv find " + output::bash_word(*symbol));
        if (hotspot) push_unique(commands, "corv impact " + output::bash_word(*hotspot));
        if (!structural.files.empty()) push_unique(commands, "corv context --file " + output::bash_word(structural.files.front().path));
    }
    // Cutting the tail keeps the highest priorities. The general command below is added only when
    // nothing specific was found.
    if (commands.size() > kTaskCommandCap) commands.resize(kTaskCommandCap);
    if (commands.empty()) commands.push_back("corv repo-view");
    return commands;
}

// Test files scored by how much of the targets they import (the first
// target weighs most); a target that is a test itself outranks the rest.
std::vector<std::pair<std::string, std::uint64_t>> scored_tests(const snapshot::Snapshot& snapshot,
                                                                const std::vector<std::string>& targets) {
    // One slot per target, in the same order as `targets`. A slot without a value means the target
    // has no record, so only imports that point at it directly can score.
    std::vector<std::optional<std::unordered_set<std::string_view>>> export_names(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (const snapshot::FileAnalysis* record = pack_file_record(snapshot, targets[i])) {
            export_names[i].emplace();
            for (const snapshot::ExportSymbol& symbol : record->exports) export_names[i]->insert(symbol.name);
        }
    }
    std::unordered_map<std::string, std::uint64_t> scores;
    const auto record = [&scores](const std::string& path, std::uint64_t score) {
        std::uint64_t& total = scores[path];
        total = saturating_add(total, score);
    };
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (!is_related_test_path(file.path)) continue;
        std::uint64_t score = 0;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            // Falls from the number of targets to 1: three targets weigh 3, 2 and 1, so even the
            // last still counts.
            const std::uint64_t weight = targets.size() - i;
            const std::string& target = targets[i];
            for (const snapshot::ImportEntry& entry : file.imports) {
                if ((entry.resolved_path && *entry.resolved_path == target) || entry.source.ends_with(target)) {
                    // An import without named symbols counts as one, otherwise a bare import of
                    // the target would score nothing. Three symbols taken from the first of two
                    // targets give 2 * 3 = 6.
                    const std::uint64_t symbols = std::max<std::uint64_t>(entry.symbols.size(), 1);
                    score = saturating_add(score, saturating_mul(weight, symbols));
                } else if (export_names[i]) {
                    // The import points elsewhere, yet may still bring in the target's names, for
                    // instance through a re-exporting file. Only the matching names are counted;
                    // no match adds 0.
                    const auto hits = std::count_if(entry.symbols.begin(), entry.symbols.end(),
                                                    [&names = *export_names[i]](const snapshot::ImportSymbol& s) {
                                                        return names.contains(s.alias ? *s.alias : s.name);
                                                    });
                    score = saturating_add(score, saturating_mul(weight, static_cast<std::uint64_t>(hits)));
                }
            }
        }
        // Zero scores stay out of the map, so an empty ranking means that no test relates to the
        // targets, which is what sends the caller to fallback_tests.
        if (score > 0) record(file.path, score);
    }
    for (const std::string& target : targets) {
        // Added on top of any import score: a test target that earned 6 ends at 1006.
        if (is_related_test_path(target)) record(target, kTestTargetBonus);
    }
    std::vector<std::pair<std::string, std::uint64_t>> ranked(scores.begin(), scores.end());
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) {
        // The path breaks ties, which makes the result independent of the unordered map's
        // iteration order.
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    return ranked;
}

// The related tests among the importers of the three most imported files.
std::vector<std::string> fallback_tests(const ActionInputs& inputs, std::uint64_t limit) {
    std::vector<std::pair<std::string_view, std::uint64_t>> hubs = inputs.importers.imported_paths();
    // Bounded by the list size, so the middle iterator of the partial sort stays in range when
    // fewer than three files are imported. Only the leading `kept` entries end up sorted, and only
    // those are read.
    const std::size_t kept = std::min(hubs.size(), kFallbackHubs);
    std::partial_sort(hubs.begin(), hubs.begin() + static_cast<std::ptrdiff_t>(kept), hubs.end(),
                      [](const auto& a, const auto& b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    std::vector<std::string> tests;
    std::unordered_set<std::string> taken;
    for (std::size_t i = 0; i < kept; ++i) {
        for (QueryEntry& importer : resolve_query_target(inputs.importer_index, hubs[i].first).results) {
            if (tests.size() >= limit) return tests;
            // The set stores its own copy of the path, so moving the string out afterwards is
            // harmless. A test that imports two hubs is listed once, under the more imported one.
            if (is_related_test_path(importer.file) && taken.insert(importer.file).second) {
                tests.push_back(std::move(importer.file));
            }
        }
    }
    return tests;
}

}  // namespace

// The environment is read on each call. The task pack assembly uses the same function for its
// final cut, so the limit per target and the limit of the merged pack agree.
std::uint64_t likely_tests_limit() {
    const char* value = std::getenv("CORV_CONTEXT_LIKELY_TESTS_LIMIT");
    if (value == nullptr) return kDefaultLikelyTestsLimit;
    return parse_positive_setting(value).value_or(kDefaultLikelyTestsLimit);
}

TaskActionSlice build_task_action_slice(const ContextOptions& request, const ActionInputs& inputs,
                                        const StructuralSlice& structural, const RuntimeSlice& runtime,
                                        const std::vector<PackHotspot>& hotspots) {
    TaskActionSlice result;
    ActionSlice& slice = result.slice;
    result.gate_authorities = task_gates(task_root(inputs.snapshot, inputs.project_root));
    // The slice carries plain gate texts. The pairs stay in the result, so that a merged pack can
    // still look up where each gate came from.
    for (const auto& [gate, authority] : result.gate_authorities) slice.verification_gates.push_back(gate);

    slice.next_safe_commands = task_commands(request, inputs.snapshot, structural, runtime, hotspots);
    for (const std::string& command : slice.next_safe_commands) {
        result.command_authorities.emplace_back(command, Authority::CorvaneDerived);
    }

    const std::uint64_t limit = likely_tests_limit();
    const std::vector<std::string> targets = action_target_files(request, inputs.snapshot, structural.files);
    std::vector<std::pair<std::string, std::uint64_t>> ranked =
        targets.empty() ? std::vector<std::pair<std::string, std::uint64_t>>{} : scored_tests(inputs.snapshot, targets);
    // Reached both when there are no targets and when no test scored against them.
    if (ranked.empty()) {
        slice.likely_tests = fallback_tests(inputs, limit);
    } else {
        for (auto& [path, score] : ranked) {
            if (slice.likely_tests.size() >= limit) break;
            slice.likely_tests.push_back(std::move(path));
        }
    }
    return result;
}

}  // namespace corv::analyzer::findings
