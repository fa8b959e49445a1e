#include "findings/twins/dead_parrots.h"

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <variant>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/module_id.h"
#include "discover/module_key.h"
#include "findings/dead_exports/dead_export_exemptions.h"
#include "findings/twins/export_index.h"

namespace corv::analyzer::findings {

namespace {

std::string module_key_of(const ModuleId& module) { return module.id + ":" + module.family; }

std::string reexport_key(std::string_view module, std::string_view name) {
    std::string key(module);
    key += '\0';
    key += name;
    return key;
}

// Every file's module text reversed, sorted: the files whose module ends
// with a text are one prefix range of it.
class ModuleSuffixIndex {
public:
    explicit ModuleSuffixIndex(const std::vector<snapshot::FileAnalysis>& files) {
        reversed_.reserve(files.size());
        for (const snapshot::FileAnalysis& file : files) {
            ModuleId module = normalize_module_id(file.path);
            std::string key = module_key_of(module);
            reversed_.emplace_back(std::string(module.id.rbegin(), module.id.rend()), std::move(key));
        }
        std::sort(reversed_.begin(), reversed_.end());
    }

    // Adds the keys of the files whose module text ends with `suffix`; an
    // empty suffix names no file.
    void add_keys_ending_with(std::string_view suffix, std::unordered_set<std::string>& keys) const {
        if (suffix.empty()) return;
        const std::string prefix(suffix.rbegin(), suffix.rend());
        auto it = std::lower_bound(reversed_.begin(), reversed_.end(), prefix,
                                   [](const auto& entry, const std::string& text) { return entry.first < text; });
        for (; it != reversed_.end() && it->first.starts_with(prefix); ++it) keys.insert(it->second);
    }

private:
    std::vector<std::pair<std::string, std::string>> reversed_;  // (reversed module, module key)
};

}  // namespace

DeadParrotEvidence gather_dead_parrot_evidence(const std::vector<snapshot::FileAnalysis>& files) {
    DeadParrotEvidence evidence{{}, text::TextNumbers(files.size()), {}, {}, {}};
    // The names are copied side by side first, then numbered from there.
    std::vector<std::pair<std::size_t, std::size_t>> used;  // (offset, size) in used_texts
    const auto use = [&](std::string_view name) {
        used.emplace_back(evidence.used_texts.size(), name.size());
        evidence.used_texts.insert(evidence.used_texts.end(), name.begin(), name.end());
    };
    std::optional<ModuleSuffixIndex> modules;  // built for the first dynamic import only
    for (const snapshot::FileAnalysis& file : files) {
        for (const std::string& name : file.tauri_registered_handlers) use(name);
        for (const std::string& name : file.local_uses) use(name);
        for (const snapshot::ImportEntry& import : file.imports) {
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                use(symbol.is_default ? std::string_view("default") : symbol.name);
            }
            if (import.kind != snapshot::ImportKind::Dynamic) continue;
            if (import.resolved_path) evidence.dynamic_targets.insert(module_key(*import.resolved_path));
            evidence.dynamic_targets.insert(module_key(import.source));
        }
        for (const std::string& specifier : file.dynamic_imports) {
            const ModuleId module = normalize_module_id(specifier);
            evidence.dynamic_targets.insert(module_key_of(module));
            std::string_view suffix = text::trim_start_matches(module.id, "./");
            while (suffix.starts_with('@')) suffix.remove_prefix(1);
            if (!modules) modules.emplace(files);
            modules->add_keys_ending_with(suffix, evidence.dynamic_targets);
        }
        if (is_framework_route_file(file.path, file.language)) evidence.route_files.insert(file.path);
        for (const snapshot::ReexportEntry& entry : file.reexports) {
            const std::string target = module_key(entry.resolved ? *entry.resolved : entry.source);
            if (std::holds_alternative<snapshot::reexport_kind::Star>(entry.kind)) {
                evidence.reexported.insert(reexport_key(target, "*"));
                continue;
            }
            for (const auto& [name, exported_as] : std::get<snapshot::reexport_kind::Named>(entry.kind).value) {
                evidence.reexported.insert(reexport_key(target, name));
            }
        }
    }
    for (const auto& [offset, size] : used) {
        evidence.used_names.number(std::string_view(evidence.used_texts.data() + offset, size));
    }
    return evidence;
}

namespace {

// The entry names are matched against the path's last component, which
// compares their lengths first, rather than as suffixes of the whole path.
bool is_entry_file(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view file_name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (text::is_one_of(file_name, {"main.rs", "lib.rs", "mod.rs"})) return true;
    if (slash != std::string_view::npos &&
        text::is_one_of(file_name, {"index.ts",  "index.js",   "index.tsx",     "index.jsx",     "index.mjs",
                                    "App.tsx",   "App.jsx",    "App.ts",        "App.js",        "app.tsx",
                                    "app.jsx",   "main.ts",    "main.tsx",      "main.js",       "main.jsx",
                                    "_app.tsx",  "_app.jsx",   "_document.tsx", "_document.jsx", "layout.tsx",
                                    "layout.jsx", "page.tsx",  "page.jsx",      "__init__.py"})) {
        return true;
    }
    if (path.ends_with(".go") && text::contains(path, "/cmd/")) return true;
    const std::string name = text::to_lower(file_name);
    if (text::contains_any(name, {"application.", "bootstrap.", "entry.", "appshell.", "appinit."})) return true;
    return text::contains_any(path, {"/app-shell/", "/app_shell/"});
}

// The character at `index` (counted in characters), or nothing.
std::optional<char32_t> char_at(std::string_view text, std::size_t index) {
    std::size_t offset = 0;
    for (std::size_t i = 0; offset < text.size(); ++i) {
        const char32_t c = text::decode_next(text, offset);
        if (i == index) return c;
    }
    return std::nullopt;
}

bool is_upper_at(std::string_view text, std::size_t index) {
    const std::optional<char32_t> c = char_at(text, index);
    return c && text::is_uppercase(*c);
}

// The exemptions by the entry's name and kind; those by its file (an entry
// file, a dynamic import's target) are the caller's.
bool is_exempt_by_name(const ExportIndexEntry& entry, const DeadParrotEvidence& evidence) {
    // The name lookup, the dearest test, comes last.
    const std::string_view name = entry.name;
    if (name.size() >= 2 && name.starts_with("__") && name.ends_with("__")) return true;
    if (entry.kind == "default" && is_upper_at(name, 0)) return true;
    if (name.size() > 3 && name.starts_with("use") && is_upper_at(name, 3)) return true;
    if ((entry.kind == "class" && name.ends_with("Mixin")) ||
        text::is_one_of(entry.kind, {"trait", "impl", "reexport", "re-export"})) {
        return true;
    }
    return evidence.used_names.find(name).has_value();
}

// The entries with one path, each [begin, end), in order.
std::vector<std::pair<std::size_t, std::size_t>> path_runs(const std::vector<const ExportIndexEntry*>& entries) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (runs.empty() || entries[i]->file_path != entries[runs.back().first]->file_path) runs.emplace_back(i, i);
        runs.back().second = i + 1;
    }
    return runs;
}

// By file path, then name, as a stable sort on both would order them. A
// file's entries sit next to each other in the index, so paths are compared
// per run of entries rather than per entry.
std::vector<const ExportIndexEntry*> by_path_then_name(const std::vector<const ExportIndexEntry*>& entries) {
    std::vector<std::pair<std::size_t, std::size_t>> runs = path_runs(entries);
    std::stable_sort(runs.begin(), runs.end(), [&](const auto& a, const auto& b) {
        return entries[a.first]->file_path < entries[b.first]->file_path;
    });
    std::vector<const ExportIndexEntry*> sorted;
    sorted.reserve(entries.size());
    for (const auto& [begin, end] : runs) {
        sorted.insert(sorted.end(), entries.begin() + static_cast<std::ptrdiff_t>(begin),
                      entries.begin() + static_cast<std::ptrdiff_t>(end));
    }
    for (const auto& [begin, end] : path_runs(sorted)) {
        std::stable_sort(sorted.begin() + static_cast<std::ptrdiff_t>(begin),
                         sorted.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const ExportIndexEntry* a, const ExportIndexEntry* b) { return a->name < b->name; });
    }
    return sorted;
}

// Runs of entries are judged on every core (each name is looked up in a
// large set of used names).
constexpr std::size_t kEntriesPerRun = 4096;
constexpr std::size_t kFetchAhead = 8;

std::size_t run_count(const std::vector<ExportIndexEntry>& index) {
    return concurrency::block_count(index.size(), kEntriesPerRun);
}

// Calls `dead` on each dead entry of one run, in index order.
template <class Dead>
void judge_run(const std::vector<ExportIndexEntry>& index, std::size_t run, const DeadParrotEvidence& evidence,
               const Dead& dead) {
    // A file's entries are next to each other: its own tests run once.
    std::optional<std::string_view> judged_path;
    std::string file_key;
    bool file_exempt = false;
    const std::size_t end = std::min(index.size(), (run + 1) * kEntriesPerRun);
    for (std::size_t at = run * kEntriesPerRun; at < end; ++at) {
        // The names and kinds lie in the records, far apart: those a few
        // entries on are fetched while this one is judged.
        if (at + kFetchAhead < end) {
            __builtin_prefetch(index[at + kFetchAhead].name.data());
            __builtin_prefetch(index[at + kFetchAhead].kind.data());
        }
        const ExportIndexEntry& entry = index[at];
        if (entry.import_count != 0 || is_exempt_by_name(entry, evidence)) continue;
        if (judged_path != entry.file_path) {
            judged_path = entry.file_path;
            file_key = module_key(entry.file_path);
            file_exempt = is_entry_file(entry.file_path) || exports_never_marked_used(entry.file_path) ||
                          evidence.route_files.contains(std::string(entry.file_path)) ||
                          evidence.dynamic_targets.contains(file_key) ||
                          evidence.reexported.contains(reexport_key(file_key, "*"));
        }
        // Public API that a barrel passes on is used from outside.
        if (file_exempt || evidence.reexported.contains(reexport_key(file_key, entry.name))) continue;
        dead(entry);
    }
}

// The index's dead entries, in index order: the runs' lists joined.
std::vector<const ExportIndexEntry*> dead_entries(const std::vector<ExportIndexEntry>& index,
                                                  const DeadParrotEvidence& evidence) {
    std::vector<std::vector<const ExportIndexEntry*>> runs(run_count(index));
    concurrency::run_indexed_tasks(runs.size(), 0, [&](std::size_t run) {
        // Filled here and moved in once: the runs' vectors share cache lines.
        std::vector<const ExportIndexEntry*> dead;
        judge_run(index, run, evidence, [&](const ExportIndexEntry& entry) { dead.push_back(&entry); });
        runs[run] = std::move(dead);
        return true;
    });
    std::vector<const ExportIndexEntry*> dead;
    for (const std::vector<const ExportIndexEntry*>& run : runs) dead.insert(dead.end(), run.begin(), run.end());
    return dead;
}

}  // namespace

DeadParrotReport find_symbol_dead_parrots(const std::vector<snapshot::FileAnalysis>& files, bool include_tests) {
    return find_symbol_dead_parrots(files, index_exports_by_symbol(files, include_tests));
}

DeadParrotReport find_symbol_dead_parrots(const std::vector<snapshot::FileAnalysis>& files,
                                          const std::vector<ExportIndexEntry>& index) {
    DeadParrotReport report;
    report.total_symbols = index.size();
    report.total_files = files.size();
    const std::vector<const ExportIndexEntry*> dead = dead_entries(index, gather_dead_parrot_evidence(files));
    report.dead_parrots.reserve(dead.size());
    for (const ExportIndexEntry* entry : by_path_then_name(dead)) {
        report.dead_parrots.push_back(DeadParrot{std::string(entry->name), std::string(entry->kind),
                                                 std::string(entry->file_path), entry->line, 0});
    }
    return report;
}

std::size_t count_symbol_dead_parrots(const std::vector<ExportIndexEntry>& index, const DeadParrotEvidence& evidence) {
    std::vector<std::size_t> counts(run_count(index), 0);
    concurrency::run_indexed_tasks(counts.size(), 0, [&](std::size_t run) {
        std::size_t count = 0;
        judge_run(index, run, evidence, [&](const ExportIndexEntry&) { ++count; });
        counts[run] = count;
        return true;
    });
    return std::accumulate(counts.begin(), counts.end(), std::size_t{0});
}

}  // namespace corv::analyzer::findings
