#include "findings/dead_exports/dead_exports.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <functional>
#include <memory>
#include <fmt/compile.h>
#include <fmt/format.h>
#include <unordered_map>
#include <unordered_set>

#include "common/concurrency/indexed_tasks.h"
#include "common/memory/drop_beside.h"
#include "common/memory/leave_to_exit.h"
#include "common/text/percent_encoding.h"
#include "common/text/text_hash.h"
#include "common/text/text_numbers.h"
#include "common/text/unicode.h"
#include "discover/module_id.h"
#include "discover/module_key.h"
#include "findings/dead_exports/dead_export_conventions.h"
#include "findings/dead_exports/dead_export_exemptions.h"
#include "findings/dead_exports/module_path_index.h"
#include "findings/dead_exports/named_component_files.h"
#include "findings/dead_exports/pair_counts.h"
#include "lang/shell/completion_specs.h"
#include "support/project_files.h"

namespace corv::analyzer::findings {

namespace {

// Go files take no part either: a Go import names a package, never the
// exports it uses, so every one would read as dead.
bool is_dead_export_candidate(std::string_view path) {
    return !path.ends_with(".go") && !exports_never_marked_used(path);
}

using snapshot::FileAnalysis;

// Module keys written side by side in blocks that never move, so that the
// views handed out stay valid as more keys come: one run asks for a key per
// import target, and an allocation per key would cost more than the key.
class ModuleKeys {
public:
    // The key with its hash, written where it stays.
    PairCounts::Text of(std::string_view text) {
        const std::size_t room = text.size() + kModuleKeyRoom;
        if (blocks_.empty() || used_ + room > block_size_) {
            block_size_ = std::max(kBlockSize, room);
            blocks_.push_back(std::make_unique_for_overwrite<char[]>(block_size_));
            used_ = 0;
        }
        char* const key = blocks_.back().get() + used_;
        const std::size_t size = write_module_key(text, key);
        used_ += size;
        return PairCounts::Text(std::string_view(key, size));
    }

private:
    static constexpr std::size_t kBlockSize = std::size_t{1} << 16;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t block_size_ = 0;
    std::size_t used_ = 0;
};

using text::TextMap;
using text::TextSet;

// Whether the set or map holds the text; an empty one (as without dynamic
// imports) is not hashed into.
template <class Table>
bool holds(const Table& table, std::string_view text) {
    return !table.empty() && table.contains(text);
}

struct UsageIndex {
    // The module keys of each run of files: the candidates' keys are views
    // into them.
    std::vector<ModuleKeys> module_keys;
    // Every (module key, name) pair that an import or re-export uses, with
    // the number of import symbols naming it (re-exports count none).
    PairCounts used_pairs;
    PairCounts imported_names;  // every imported name, as a module key of its own
    TextMap<std::vector<std::string>> dynamic_importers;
    bool any_dynamic = false;  // some file has a dynamic import (entry or specifier)
    CrateRelativeImportIndex crate_relative_imports;
    std::unordered_set<std::string> tauri_handler_names;
    std::unordered_set<std::string> rust_local_uses;
    std::unordered_set<std::string> shell_local_uses;
    std::vector<std::string> shell_import_targets;
    std::unique_ptr<SameModuleIndex> shell_targets;  // over shell_import_targets, built once they are all in
    // Component file path -> where another file names it ("{path}:{line}").
    std::unordered_map<std::string, std::string> named_components;
};

bool is_shell(const FileAnalysis& file) { return file.language == "shell"; }

// The pair uses of one run of files, joined into the index's tables once
// every run is in.
struct RunUses {
    PairCounts::Uses pairs;
    PairCounts::Uses names;
};

const PairCounts::Text& star_name() {
    static const PairCounts::Text name{"*"};
    return name;
}

const PairCounts::Text& default_name() {
    static const PairCounts::Text name{"default"};
    return name;
}

// Whether a Python import's symbol names the module it resolves to
// (`from . import db` to pkg/db.py or pkg/db/__init__.py): its names are
// then used as `db.name`.
bool imports_module_by_name(const FileAnalysis& file, const snapshot::ImportEntry& entry,
                            const snapshot::ImportSymbol& symbol) {
    if (!entry.resolved_path || !std::string_view(file.path).ends_with(".py") || symbol.name.empty()) return false;
    std::string_view target = *entry.resolved_path;
    if (target.ends_with("/__init__.py")) {
        target.remove_suffix(12);
    } else if (target.ends_with(".py")) {
        target.remove_suffix(3);
    } else {
        return false;
    }
    return target == symbol.name || (target.ends_with(symbol.name) && target[target.size() - symbol.name.size() - 1] == '/');
}

void index_file(UsageIndex& index, RunUses& uses, const FileAnalysis& file, ModuleKeys& keys) {
    if (!file.dynamic_imports.empty()) index.any_dynamic = true;
    for (const snapshot::ImportEntry& entry : file.imports) {
        if (entry.kind == snapshot::ImportKind::Dynamic) index.any_dynamic = true;
        const PairCounts::Text target_module = keys.of(entry.resolved_path ? *entry.resolved_path : entry.source);
        const bool crate_relative = entry.is_crate_relative || entry.is_super_relative || entry.is_self_relative;
        for (const snapshot::ImportSymbol& symbol : entry.symbols) {
            // A module imported by name is used through its attributes: the
            // importer's used names count against it.
            if (imports_module_by_name(file, entry, symbol)) {
                for (const std::string& use : file.local_uses) uses.pairs.add(target_module, PairCounts::Text(use), 0);
            }
            const std::string_view name = symbol.is_default ? std::string_view("default") : symbol.name;
            const PairCounts::Text name_text = symbol.is_default ? default_name() : PairCounts::Text(name);
            uses.pairs.add(target_module, name_text, 1);
            if (!name.empty()) uses.names.add(name_text);
            if (crate_relative) add_crate_relative_import(index.crate_relative_imports, entry.raw_path, std::string(name));
        }
    }
    for (const std::string& specifier : file.dynamic_imports) {
        index.dynamic_importers[std::string(keys.of(specifier).text)].push_back(file.path);
    }
    for (const snapshot::ReexportEntry& entry : file.reexports) {
        const PairCounts::Text target_module = keys.of(entry.resolved ? *entry.resolved : entry.source);
        if (std::holds_alternative<snapshot::reexport_kind::Star>(entry.kind)) {
            uses.pairs.add(target_module, star_name(), 0);
            continue;
        }
        for (const auto& [name, exported_as] : std::get<snapshot::reexport_kind::Named>(entry.kind).value) {
            uses.pairs.add(target_module, PairCounts::Text(name), 0);
        }
    }
    index.tauri_handler_names.insert(file.tauri_registered_handlers.begin(), file.tauri_registered_handlers.end());
    if (std::string_view(file.path).ends_with(".rs")) {
        index.rust_local_uses.insert(file.local_uses.begin(), file.local_uses.end());
    }
    if (is_shell(file)) {
        index.shell_local_uses.insert(file.local_uses.begin(), file.local_uses.end());
        for (const snapshot::ImportEntry& entry : file.imports) {
            index.shell_import_targets.push_back(entry.resolved_path ? *entry.resolved_path : entry.source);
        }
    }
}

struct Candidate {
    const FileAnalysis* file;
    PairCounts::Text key;  // a view into the index's module keys
};

// The functions that completion specs written by other languages' string
// literals name: a program that prints its own zsh or bash completion calls
// the script's functions from there. Read only when a shell script exports.
void add_completion_functions_of_other_languages(const std::vector<Candidate>& candidates,
                                                 std::unordered_set<std::string>& shell_uses) {
    const bool shell_exports = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& candidate) {
        return is_shell(*candidate.file) && !candidate.file->exports.empty();
    });
    if (!shell_exports) return;
    std::vector<std::string> names;
    for (const Candidate& candidate : candidates) {
        if (is_shell(*candidate.file)) continue;
        for (const snapshot::StringLiteral& literal : candidate.file->string_literals) {
            lang::shell::collect_completion_functions(literal.value, names);
        }
    }
    shell_uses.insert(names.begin(), names.end());
}

template <class Map>
void append_lists(Map& into, Map& part) {
    for (auto& [key, list] : part) {
        auto& joined = into[key];
        std::move(list.begin(), list.end(), std::back_inserter(joined));
    }
}

// The candidates (all files but Go's) with their module keys, and the usage
// index over them. Runs of files are keyed and indexed on every core, each
// into its own index; the indexes are then joined in file order (lists keep
// the order a single pass would give), one member per task.
UsageIndex index_candidates(const std::vector<FileAnalysis>& files, std::vector<Candidate>& candidates) {
    constexpr std::size_t kFilesPerShard = 1024;
    const std::size_t shard_count = std::max<std::size_t>(1, concurrency::block_count(files.size(), kFilesPerShard));
    std::vector<UsageIndex> shards(shard_count);
    std::vector<std::vector<Candidate>> shard_candidates(shard_count);
    std::vector<ModuleKeys> module_keys(shard_count);
    std::vector<RunUses> uses(shard_count);
    concurrency::run_indexed_tasks(shard_count, 0, [&](std::size_t shard) {
        const std::size_t end = std::min(files.size(), (shard + 1) * kFilesPerShard);
        ModuleKeys& keys = module_keys[shard];
        std::size_t pair_uses = 0;
        std::size_t name_uses = 0;
        for (std::size_t at = shard * kFilesPerShard; at < end; ++at) {
            for (const snapshot::ImportEntry& entry : files[at].imports) name_uses += entry.symbols.size();
            pair_uses += files[at].reexports.size();
        }
        uses[shard].pairs.reserve(pair_uses + name_uses);
        uses[shard].names.reserve(name_uses);
        for (std::size_t at = shard * kFilesPerShard; at < end; ++at) {
            const FileAnalysis& file = files[at];
            if (!is_dead_export_candidate(file.path)) continue;
            shard_candidates[shard].push_back(Candidate{&file, keys.of(file.path)});
            index_file(shards[shard], uses[shard], file, keys);
        }
        return true;
    });
    candidates.reserve(files.size());
    for (std::vector<Candidate>& run : shard_candidates) std::move(run.begin(), run.end(), std::back_inserter(candidates));

    UsageIndex index = std::move(shards.front());
    index.module_keys = std::move(module_keys);
    std::vector<PairCounts::Uses> pair_uses;
    std::vector<PairCounts::Uses> name_uses;
    for (RunUses& run : uses) {
        pair_uses.push_back(std::move(run.pairs));
        name_uses.push_back(std::move(run.names));
    }
    std::vector<std::function<void()>> joins;
    joins.push_back([&] { index.used_pairs = PairCounts(pair_uses); });
    joins.push_back([&] { index.imported_names = PairCounts(name_uses); });
    joins.push_back([&] {
        for (std::size_t shard = 1; shard < shard_count; ++shard) {
            UsageIndex& part = shards[shard];
            append_lists(index.dynamic_importers, part.dynamic_importers);
            index.any_dynamic = index.any_dynamic || part.any_dynamic;
            append_lists(index.crate_relative_imports.by_core_name, part.crate_relative_imports.by_core_name);
            index.tauri_handler_names.merge(part.tauri_handler_names);
            index.rust_local_uses.merge(part.rust_local_uses);
            index.shell_local_uses.merge(part.shell_local_uses);
            std::move(part.shell_import_targets.begin(), part.shell_import_targets.end(),
                      std::back_inserter(index.shell_import_targets));
        }
    });
    concurrency::run_indexed_tasks(joins.size(), 0, [&](std::size_t join) {
        joins[join]();
        return true;
    });
    memory::drop_beside(std::move(shards));
    memory::drop_beside(std::move(pair_uses));
    memory::drop_beside(std::move(name_uses));
    return index;
}

// Module keys (and bare package names) that dynamic imports reach, directly
// or through the static imports of what they reach. A specifier seeds the
// first candidate it names: by `same_module_path` against the candidate's
// key or path, or by its module text or bare tail opening or ending the key
// (rules that differ between import entries and recorded specifiers).
TextSet dynamically_reachable(const std::vector<Candidate>& candidates, bool any_dynamic, ModuleKeys& keys) {
    // Without a dynamic import nothing is seeded: the indexes are not worth building.
    if (!any_dynamic) return {};
    std::vector<std::vector<std::string_view>> texts;
    std::vector<std::string_view> candidate_keys;
    texts.reserve(candidates.size());
    candidate_keys.reserve(candidates.size());
    for (const Candidate& candidate : candidates) {
        texts.push_back({candidate.key.text, candidate.file->path});
        candidate_keys.push_back(candidate.key.text);
    }
    const SameModuleIndex same_module(texts);
    const AffixIndex key_affixes(candidate_keys);
    const auto earliest = [](std::optional<std::size_t> a, std::optional<std::size_t> b) {
        return a && b ? std::min(*a, *b) : a ? a : b;
    };

    std::unordered_map<std::string, std::vector<std::string>> graph;
    for (const Candidate& candidate : candidates) {
        std::vector<std::string>& successors = graph[std::string(candidate.key.text)];
        for (const snapshot::ImportEntry& entry : candidate.file->imports) {
            if (entry.resolved_path) successors.push_back(std::string(keys.of(*entry.resolved_path).text));
        }
    }
    TextSet reachable;
    std::deque<std::string> queue;
    const auto seed = [&](std::string key) {
        if (reachable.insert(key).second) queue.push_back(std::move(key));
    };
    for (const Candidate& candidate : candidates) {
        for (const snapshot::ImportEntry& entry : candidate.file->imports) {
            if (entry.kind != snapshot::ImportKind::Dynamic) continue;
            if (entry.resolved_path) seed(std::string(keys.of(*entry.resolved_path).text));
            const std::string module = normalize_module_id(entry.source).id;
            const std::string tail(strip_npm_scope(module));
            if (!entry.source.empty()) {
                std::optional<std::size_t> match = same_module.first_match(entry.source);
                if (!tail.empty()) match = earliest(match, key_affixes.first_ending_with(tail));
                if (match) seed(std::string(candidates[*match].key.text));
            }
            seed(std::string(keys.of(entry.source).text));
            if (!tail.empty()) seed(tail);
        }
        for (const std::string& specifier : candidate.file->dynamic_imports) {
            const std::string module = normalize_module_id(specifier).id;
            const std::string tail(strip_npm_scope(module));
            if (!specifier.empty()) {
                std::optional<std::size_t> match = same_module.first_match(specifier);
                if (!module.empty()) match = earliest(match, key_affixes.first_starting_with(module));
                if (!tail.empty()) {
                    match = earliest(match, key_affixes.first_starting_with(tail));
                    match = earliest(match, key_affixes.first_ending_with(tail));
                }
                if (match) seed(std::string(candidates[*match].key.text));
            }
            seed(std::string(keys.of(specifier).text));
            if (!tail.empty()) seed(tail);
        }
    }
    while (!queue.empty()) {
        const std::string key = std::move(queue.front());
        queue.pop_front();
        auto found = graph.find(key);
        if (found == graph.end()) continue;
        for (const std::string& next : found->second) seed(next);
    }
    return reachable;
}

std::string importer_text(const std::vector<std::string>& importers) {
    if (importers.empty()) return "";
    std::string listed;
    for (std::size_t i = 0; i < importers.size() && i < 2; ++i) {
        if (i > 0) listed += ", ";
        listed += importers[i];
    }
    const std::string more = importers.size() >= 3 ? fmt::format(" +{} more", importers.size() - 2) : "";
    return fmt::format(" (by {}{})", listed, more);
}

// A file's local uses, asked by name. Most exports are found used before
// their file's own uses are asked, so the set of a long list is built only
// when first asked, over views of the record's texts.
class LocalUses {
public:
    explicit LocalUses(const std::vector<std::string>& uses) : uses_(uses) {}

    bool contains(std::string_view name) const {
        constexpr std::size_t kScanned = 8;
        if (uses_.size() <= kScanned) return std::find(uses_.begin(), uses_.end(), name) != uses_.end();
        if (!set_) set_.emplace(uses_.begin(), uses_.end());
        return set_->contains(name);
    }

private:
    const std::vector<std::string>& uses_;
    mutable std::optional<std::unordered_set<std::string_view>> set_;
};

struct ExportVerdict {
    bool used = false;
    std::uint64_t imports = 0;  // import symbols naming the pair
    std::size_t crate_path_imports = 0;
};

// What marks exports used the same way for every export of one file: its
// module key, its language, a star re-export or a default import of its
// module, and the flags the file carries.
struct FileUses {
    FileUses(const FileAnalysis& file, const Candidate& candidate, const UsageIndex& index,
             const DeadFilterConfig& config)
        : used(index.used_pairs.find(candidate.key)),
          rust(std::string_view(file.path).ends_with(".rs")),
          shell(is_shell(file)),
          used_whole((used && used->contains(star_name())) || file.has_weak_collections ||
                     (!config.with_dynamic && has_sys_modules_injection(file))),
          default_import(used && used->contains(default_name())),
          dynamically_imported(holds(index.dynamic_importers, candidate.key.text)) {}
    const PairCounts::Module* used;  // the names imported or re-exported from the file's module
    bool rust;
    bool shell;
    bool used_whole;  // every export of the file is used
    bool default_import;
    bool dynamically_imported;
};

ExportVerdict judge_export(const FileAnalysis& file, const snapshot::ExportSymbol& symbol, const LocalUses& local_uses,
                           const FileUses& uses, const UsageIndex& index, const DeadFilterConfig& config) {
    const std::string& name = symbol.name;
    const PairCounts::Text name_text(name);
    ExportVerdict verdict;
    const std::optional<std::uint64_t> imports = uses.used ? uses.used->find_count(name_text) : std::nullopt;
    verdict.imports = imports.value_or(0);
    verdict.crate_path_imports = count_crate_path_imports(index.crate_relative_imports, name, file.path);
    verdict.used =
        imports || uses.used_whole || (default_import_uses(symbol) && uses.default_import) ||
        local_uses.contains(name) || index.tauri_handler_names.contains(name) ||
        index.imported_names.contains(name_text) || (uses.rust && index.rust_local_uses.contains(name)) ||
        verdict.crate_path_imports > 0 || is_svelte_component_api(file.path, name) ||
        is_jsx_runtime_export(name, file.path) || is_flow_type_export(symbol.kind, file) ||
        (!config.with_ambient && is_ambient_type_export(symbol.kind, file)) ||
        (!config.with_dynamic && matches_dynamic_exec_template(name, file)) ||
        (symbol.export_type == "default" && uses.dynamically_imported);
    if (!verdict.used && uses.shell) {
        if (index.shell_local_uses.contains(name)) {
            verdict.used = true;
        } else if (!name.starts_with("_")) {
            verdict.used = index.shell_targets->first_match(file.path).has_value();
        }
    }
    return verdict;
}

// A compiled format written through fmt's buffer: a string's inserter
// would take its text a character at a time.
template <class Format, class... Args>
std::string compiled_format(const Format& format, const Args&... args) {
    fmt::memory_buffer text;
    fmt::format_to(fmt::appender(text), format, args...);
    return fmt::to_string(text);
}

std::string dead_reason(const FileAnalysis& file, std::string_view key, const std::string& name,
                        const ExportVerdict& verdict, const UsageIndex& index) {
    if (is_shell(file)) {
        return compiled_format(FMT_COMPILE("Shell function '{}' has no detected shell call sites. Checked: same-"
                                           "file commands, cross-file shell command words, sourced public API. Shell "
                                           "dispatch can be dynamic, so verify case/handler wiring before removal."),
                               name);
    }
    const std::uint64_t imports = verdict.imports;
    if (std::string_view(file.path).ends_with(".rs")) {
        return compiled_format(FMT_COMPILE("Exported symbol '{}' has no detected usages. Checked: use statements "
                                           "({}), path-qualified calls (0), crate:: imports ({}), Tauri invoke_handler "
                                           "(not found). Consider: If this is a public API consumed externally, it's "
                                           "expected. If internal-only, consider removing or making private."),
                               name, imports, verdict.crate_path_imports);
    }
    static const std::vector<std::string> no_importers;
    auto importers = index.dynamic_importers.find(key);
    const std::vector<std::string>& dynamic = importers == index.dynamic_importers.end() ? no_importers : importers->second;
    // A named re-export of the pair marks it used, so a dead export has none.
    return compiled_format(FMT_COMPILE("Exported symbol '{}' has no detected imports. Checked: import statements "
                                       "({}), re-exports (0), dynamic imports ({}){}, JSX references (0). Consider: If "
                                       "used via barrel exports or external packages, verify manually. If truly "
                                       "unused, safe to remove."),
                           name, imports, dynamic.size(), importer_text(dynamic));
}

std::string with_forward_slashes(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

std::string_view without_leading_dot_slashes(std::string_view text) {
    while (text.starts_with("./")) text.remove_prefix(2);
    return text;
}

// What every open link of one base opens with: "<endpoint>?f=".
std::string open_link_start(const std::optional<std::string>& base) {
    const std::string_view chosen = base ? std::string_view(*base) : std::string_view("corvane://");
    std::string start(chosen);
    if (chosen.ends_with("/")) {
        start += "open";
    } else if (chosen.find("://") != std::string_view::npos) {
        start += "/open";
    } else {
        start += "://open";
    }
    start += "?f=";
    return start;
}

std::string open_link(std::string_view start, std::string_view path, std::optional<std::uint64_t> line) {
    std::string link;
    link.reserve(start.size() + path.size() + 32);  // most paths need no escape
    link += start;
    text::append_percent_encoded(link, path, text::Slash::encoded);
    if (line) {
        link += "&l=";
        const fmt::format_int digits(*line);
        link.append(digits.data(), digits.size());
    }
    return link;
}

// The identities (file, symbol, line) of one run's dead exports, side by
// side in one text, with their hashes.
class Identities {
public:
    void add(const DeadExport& record) {
        const std::size_t start = text_.size();
        text_.append(record.file).push_back('\0');
        text_.append(record.symbol).push_back('\0');
        if (record.line) {
            const fmt::format_int digits(*record.line);
            text_.append(digits.data(), digits.size());
        } else {
            text_.push_back('-');
        }
        hashes_.push_back(text::TextNumbers::hash(std::string_view(text_).substr(start)));
        ends_.push_back(text_.size());
    }
    std::string_view of(std::size_t at) const {
        const std::size_t start = at == 0 ? 0 : ends_[at - 1];
        return std::string_view(text_).substr(start, ends_[at] - start);
    }
    std::uint64_t hash(std::size_t at) const { return hashes_[at]; }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
    std::vector<std::uint64_t> hashes_;
};

// The runs' dead exports in run order, the first of each identity kept and
// those the allow list covers left out. Identities are told apart on
// several threads, each taking those of one hash range in run order; the
// allow list's globs match on one thread; the kept records are moved into
// place a run per task.
std::vector<DeadExport> first_of_each_identity(std::vector<std::vector<DeadExport>>& runs,
                                               const std::vector<Identities>& identities,
                                               const std::optional<glob::GlobSet>& dead_ok) {
    constexpr std::size_t kRangeBits = 4;
    std::size_t count = 0;
    std::vector<std::vector<char>> kept(runs.size());
    for (std::size_t run = 0; run < runs.size(); ++run) {
        count += runs[run].size();
        kept[run].resize(runs[run].size());
    }
    // A short list is not worth waking threads for.
    constexpr std::size_t kShortList = 1024;
    const std::size_t threads = count < kShortList ? 1 : 0;
    concurrency::run_indexed_tasks(std::size_t{1} << kRangeBits, threads, [&](std::size_t range) {
        text::TextNumbers seen(count >> kRangeBits);
        for (std::size_t run = 0; run < runs.size(); ++run) {
            for (std::size_t at = 0; at < runs[run].size(); ++at) {
                const std::uint64_t hash = identities[run].hash(at);
                if ((hash >> (64 - kRangeBits)) != range) continue;
                const std::size_t known = seen.size();
                seen.number(identities[run].of(at), hash);
                kept[run][at] = seen.size() > known;
            }
        }
        return true;
    });
    std::vector<std::size_t> first_place(runs.size() + 1, 0);
    for (std::size_t run = 0; run < runs.size(); ++run) {
        std::size_t places = 0;
        for (std::size_t at = 0; at < runs[run].size(); ++at) {
            if (kept[run][at] && dead_ok && !outside_globs(*dead_ok, runs[run][at].file)) kept[run][at] = false;
            places += kept[run][at];
        }
        first_place[run + 1] = first_place[run] + places;
    }
    std::vector<DeadExport> result(first_place.back());
    concurrency::run_indexed_tasks(runs.size(), threads, [&](std::size_t run) {
        std::size_t place = first_place[run];
        for (std::size_t at = 0; at < runs[run].size(); ++at) {
            if (kept[run][at]) result[place++] = std::move(runs[run][at]);
        }
        return true;
    });
    return result;
}

// Where another file names the component file by its file name, if it does.
const std::string* named_component_at(const UsageIndex& index, const FileAnalysis& file) {
    if (index.named_components.empty()) return nullptr;
    const auto found = index.named_components.find(file.path);
    return found == index.named_components.end() ? nullptr : &found->second;
}

// The decorator registration of an export, if its file records one.
const snapshot::RegisteredSymbol* registration_of(const FileAnalysis& file, const snapshot::ExportSymbol& symbol) {
    for (const snapshot::RegisteredSymbol& registered : file.registered_symbols) {
        if (registered.name == symbol.name && symbol.line == registered.line) return &registered;
    }
    return nullptr;
}

// The dead exports of one candidate file, in export order.
void judge_file(const Candidate& candidate, const ExemptionContext& context, const UsageIndex& index,
                const DeadFilterConfig& config, bool high_confidence, std::string_view link_start,
                const std::vector<std::filesystem::path>& recorded_roots,
                const TextSet& reachable, const ExportNameFilter& judged, FileRuleFolders& folders,
                std::vector<DeadExport>& dead) {
    const FileAnalysis& file = *candidate.file;
    const auto is_judged = [&judged](const snapshot::ExportSymbol& symbol) { return !judged || judged(symbol.name); };
    if (std::none_of(file.exports.begin(), file.exports.end(), is_judged)) return;
    if (is_exempt_file(file, context, folders) || holds(reachable, candidate.key.text)) return;
    // A Python test path exempts every export of the file.
    if (is_python_test_path(file.path)) return;
    const LocalUses local_uses(file.local_uses);
    const FileUses uses(file, candidate, index, config);
    const ExportRuleFile rule_file(file);
    std::optional<bool> derive_marker;
    const auto read_derive_marker = [&] {
        if (!derive_marker) {
            const std::filesystem::path* root = recorded_root_of(recorded_roots, file.path);
            const std::optional<std::string> content = root ? read_project_file(*root, file.path) : std::nullopt;
            derive_marker = content && has_derive_marker(text::to_lower(*content));
        }
        return *derive_marker;
    };
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (!is_judged(symbol) || is_exempt_export(rule_file, symbol, context, read_derive_marker)) continue;
        const ExportVerdict verdict = judge_export(file, symbol, local_uses, uses, index, config);
        if (verdict.used) continue;
        DeadExport record;
        record.file = file.path;
        record.symbol = symbol.name;
        record.line = symbol.line;
        const std::string* named_at = named_component_at(index, file);
        if (const snapshot::RegisteredSymbol* registered = registration_of(file, symbol)) {
            // A framework holds it by the decorator: no call site to see.
            record.confidence = "low";
            record.reason = fmt::format("registered by decorator @{}", registered->decorator);
        } else if (named_at) {
            record.confidence = "low";
            record.reason = fmt::format("file named in {}", *named_at);
        } else {
            record.confidence = uses.shell ? "medium" : high_confidence ? "very-high" : "high";
            record.reason = dead_reason(file, candidate.key.text, symbol.name, verdict, index);
        }
        record.open_url = open_link(link_start, file.path, symbol.line);
        record.is_test = file.is_test;
        dead.push_back(std::move(record));
    }
}

}  // namespace

std::string_view strip_npm_scope(std::string_view text) {
    while (text.starts_with('@')) text.remove_prefix(1);
    const std::size_t slash = text.find('/');
    return slash == std::string_view::npos ? text : text.substr(slash + 1);
}

bool same_module_path(std::string_view a, std::string_view b) {
    if (a == b) return true;
    const std::string a_slashed = with_forward_slashes(a);
    const std::string b_slashed = with_forward_slashes(b);
    const std::string_view a2 = without_leading_dot_slashes(a_slashed);
    const std::string_view b2 = without_leading_dot_slashes(b_slashed);
    if (a2 == b2) return true;
    // An empty specifier names no module (it would otherwise match any path
    // that ends with "/").
    if (a2.empty() || b2.empty()) return false;
    const std::string_view sa = strip_npm_scope(a2);
    const std::string_view sb = strip_npm_scope(b2);
    if (sa == b2 || sb == a2 || sa == sb) return true;
    if (normalize_module_id(a2).id == normalize_module_id(b2).id) return true;
    if (a2.size() == b2.size()) return false;
    const std::string_view shorter = a2.size() < b2.size() ? a2 : b2;
    const std::string_view longer = a2.size() < b2.size() ? b2 : a2;
    const std::size_t at = longer.rfind(shorter);
    if (at == std::string_view::npos) return false;
    return at == 0 || longer[at - 1] == '/';
}

std::string format_path_with_base(std::string_view path, std::optional<std::uint64_t> line,
                                  const std::optional<std::string>& base) {
    return open_link(open_link_start(base), path, line);
}

struct DeadExportUsage::Records {
    const std::vector<FileAnalysis>* files = nullptr;
    std::vector<Candidate> candidates;
    UsageIndex index;
    TextSet reachable;
};

DeadExportUsage::DeadExportUsage(const std::vector<FileAnalysis>& files) : records_(std::make_unique<Records>()) {
    Records& records = *records_;
    records.files = &files;
    records.index = index_candidates(files, records.candidates);
    std::vector<std::vector<std::string_view>> targets;
    targets.reserve(records.index.shell_import_targets.size());
    for (const std::string& target : records.index.shell_import_targets) targets.push_back({target});
    records.index.shell_targets = std::make_unique<SameModuleIndex>(targets);
    records.index.named_components = index_named_component_files(files);
    add_completion_functions_of_other_languages(records.candidates, records.index.shell_local_uses);
    ModuleKeys keys;
    records.reachable = dynamically_reachable(records.candidates, records.index.any_dynamic, keys);
    memory::drop_beside(std::move(keys));
}

DeadExportUsage::DeadExportUsage(DeadExportUsage&&) noexcept = default;
DeadExportUsage& DeadExportUsage::operator=(DeadExportUsage&&) noexcept = default;
DeadExportUsage::~DeadExportUsage() {
    if (records_) memory::leave_to_exit(std::move(records_));
}

std::vector<DeadExport> find_dead_exports(const std::vector<FileAnalysis>& files, bool high_confidence,
                                          const std::optional<std::string>& open_base, const DeadFilterConfig& config,
                                          const std::vector<std::filesystem::path>& recorded_roots,
                                          const ExportNameFilter& judged) {
    return find_dead_exports(DeadExportUsage(files), high_confidence, open_base, config, recorded_roots, judged);
}

std::vector<DeadExport> find_dead_exports(const DeadExportUsage& usage, bool high_confidence,
                                          const std::optional<std::string>& open_base, const DeadFilterConfig& config,
                                          const std::vector<std::filesystem::path>& recorded_roots,
                                          const ExportNameFilter& judged) {
    const DeadExportUsage::Records& records = usage.records();
    ExemptionContext context{.config = config,
                             .high_confidence = high_confidence,
                             .library_examples = build_library_example_globs(config),
                             .python_package_found = false};
    const std::optional<glob::GlobSet> dead_ok = build_dead_ok_globs(config.dead_ok_globs);
    if (config.python_library) context.python_package_found = detect_python_package(*records.files, recorded_roots);
    const std::vector<Candidate>& candidates = records.candidates;
    const UsageIndex& index = records.index;
    const TextSet& reachable = records.reachable;
    const std::string link_start = open_link_start(open_base);

    // Files are judged on every core, a run of candidates per task, each
    // dead export with the text of its identity (file, symbol, line); the
    // runs are joined in candidate order, without those the allow list
    // covers and the first of each identity kept.
    constexpr std::size_t kCandidatesPerTask = 256;
    const std::size_t tasks = concurrency::block_count(candidates.size(), kCandidatesPerTask);
    std::vector<std::vector<DeadExport>> found(tasks);
    std::vector<Identities> identities(tasks);
    concurrency::run_indexed_tasks(tasks, 0, [&](std::size_t task) {
        const std::size_t end = std::min(candidates.size(), (task + 1) * kCandidatesPerTask);
        FileRuleFolders folders;
        for (std::size_t at = task * kCandidatesPerTask; at < end; ++at) {
            // The next file's path, exports and module lie far apart in
            // memory: they are fetched while this file is judged.
            if (at + 1 < end) {
                const Candidate& next = candidates[at + 1];
                __builtin_prefetch(next.file->path.data());
                __builtin_prefetch(next.file->exports.data());
                index.used_pairs.prefetch(next.key);
            }
            judge_file(candidates[at], context, index, config, high_confidence, link_start, recorded_roots, reachable,
                       judged, folders, found[task]);
        }
        for (const DeadExport& record : found[task]) identities[task].add(record);
        return true;
    });
    std::vector<DeadExport> result = first_of_each_identity(found, identities, dead_ok);
    memory::drop_beside(std::move(identities));
    memory::drop_beside(std::move(found));
    return result;
}

}  // namespace corv::analyzer::findings
