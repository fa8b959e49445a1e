#include "scan/root_scan.h"

#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <system_error>
#include <unordered_set>

#include "common/concurrency/indexed_tasks.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/file_classifiers.h"
#include "lang/js/tsconfig.h"
#include "lang/python/resolve_python.h"
#include "platform/stdio.h"
#include "scan/analyze_file.h"
#include "scan/edge_targets.h"
#include "scan/root_derived.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "support/fs_utils.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// Added to a given extension set so that manifests, docs and the other
// languages are still seen.
constexpr std::string_view kWidenedExtensions[] = {
    "go",   "dart",  "sh",   "bash", "zsh",   "fish", "mk",  "make", "zig",  "zon",  "toml", "md",   "markdown", "mdx",
    "json", "jsonc", "yaml", "yml",  "swift", "kt",   "kts", "css",  "scss", "sass", "less", "html", "htm"};

std::optional<ExtensionSet> widened_extensions(const std::optional<ExtensionSet>& given) {
    if (!given) return std::nullopt;
    std::vector<std::string> all = given->in_probe_order;
    all.insert(all.end(), std::begin(kWidenedExtensions), std::end(kWidenedExtensions));
    return make_extension_set(all);
}

fs::path canonical_or_given(const fs::path& path) {
    std::error_code error;
    fs::path canonical = fs::canonical(path, error);
    return error ? path : canonical;
}

struct FileStat {
    std::uint64_t size = 0;
    std::uint64_t mtime = 0;  // whole seconds since the epoch; 0 before it or unknown
};

FileStat stat_file(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return FileStat{static_cast<std::uint64_t>(info.st_size),
                    info.st_mtim.tv_sec > 0 ? static_cast<std::uint64_t>(info.st_mtim.tv_sec) : 0};
}

// What the worker threads learn about one walked file; the caller folds
// these into the root's result in walk order.
struct FileOutcome {
    std::optional<snapshot::FileAnalysis> record;  // absent: the file is skipped, or `error`
    std::optional<Error> error;                    // ends the root
    AnalysisWarnings warnings;
    bool cached = false;
    bool excluded = false;  // matched by --exclude-report
    std::vector<std::optional<std::string>> reexport_targets;
    std::vector<snapshot::GraphEdge> import_edges;
};

// Everything a worker reads while analysing the files of one root.
struct RootWork {
    const ScanContext& context;
    FileAnalysisContext file_context;  // the root's resolvers and analyser settings
    bool collect_edges = true;
    // Whether a reused record may be moved out of the previous records: no
    // other file of the run asks for its path.
    bool take_previous = false;
};

std::string relative_record_path(const fs::path& file, const fs::path& canonical_root) {
    std::optional<std::string_view> relative = paths::strip_prefix(file.native(), canonical_root.native());
    return paths::to_slash(text::from_utf8_lossy(relative ? *relative : std::string_view(file.native())));
}

FileOutcome analyse_walked_file(const fs::path& file, const std::string& relative, const RootWork& work) {
    FileOutcome outcome;
    const FileStat stat = stat_file(file);

    snapshot::FileAnalysis* previous = nullptr;
    if (work.context.previous) {
        auto found = work.context.previous->find(relative);
        if (found != work.context.previous->end()) previous = &found->second;
    }
    snapshot::FileAnalysis record;
    if (previous != nullptr && previous->mtime != 0 && previous->mtime == stat.mtime && previous->size == stat.size &&
        !analyses_reused_again(*previous)) {
        record = work.take_previous ? std::move(*previous) : *previous;
        recheck_reused_resolutions(record, file, work.file_context);
        outcome.cached = true;
    } else {
        Result<snapshot::FileAnalysis> analysed = analyze_file(file, work.file_context, outcome.warnings);
        if (!analysed) {
            if (!skips_file(analysed.error())) outcome.error = analysed.take_error();
            return outcome;
        }
        record = std::move(analysed).value();
    }
    record.mtime = stat.mtime;
    record.size = stat.size;

    if (work.context.exclude_report) {
        const fs::path joined = canonical_or_given(work.file_context.root / record.path);
        outcome.excluded = work.context.exclude_report->matches(paths::from_native(joined));
    }
    outcome.reexport_targets.reserve(record.reexports.size());
    for (const snapshot::ReexportEntry& entry : record.reexports) outcome.reexport_targets.push_back(entry.resolved);
    if (work.collect_edges) {
        for (const snapshot::ImportEntry& entry : record.imports) {
            if (auto edge = import_edge(record, entry)) {
                outcome.import_edges.push_back(std::move(*edge));
            }
        }
    }
    outcome.record = std::move(record);
    return outcome;
}

// Whether no text of `texts` appears twice.
bool all_distinct(const std::vector<std::string>& texts) {
    std::unordered_set<std::string_view> seen;
    seen.reserve(texts.size());
    for (const std::string& text : texts) {
        if (!seen.insert(text).second) return false;
    }
    return true;
}

bool is_declaration_file(std::string_view path) {
    return path.ends_with(".d.ts") || path.ends_with(".d.tsx") || path.ends_with(".d.mts") || path.ends_with(".d.cts");
}

// Whether an exported symbol goes into the export index.
bool indexes_export(const snapshot::FileAnalysis& record, const snapshot::ExportSymbol& symbol,
                    const ScanContext& context) {
    if (record.language == "shell" && symbol.kind != "function") return false;
    if (record.language == "make" || symbol.kind == "reexport" || symbol.export_type == "default") return false;
    const std::string lowered = text::to_lower(symbol.name);
    if (is_declaration_file(record.path) && lowered == "default") return false;
    if (context.ignored_symbols.contains(lowered)) return false;
    return std::none_of(context.ignored_export_prefixes.begin(), context.ignored_export_prefixes.end(),
                        [&](const std::string& prefix) { return lowered.starts_with(prefix); });
}

void record_commands(const snapshot::FileAnalysis& record, RootScanResult& result) {
    for (const snapshot::CommandRef& call : record.command_calls) {
        if (call.name.find('.') != std::string::npos) continue;
        const std::string key = command_key(call.name);
        result.frontend_commands[key].push_back(CommandSite{record.path, call.line, call.name});
        result.frontend_payloads[key].push_back(PayloadSite{record.path, call.line, call.payload});
    }
    for (const snapshot::CommandRef& handler : record.command_handlers) {
        const std::string key = command_key(handler.exposed_name.value_or(handler.name));
        result.backend_payloads[key].push_back(PayloadSite{record.path, handler.line, handler.payload});
        result.backend_commands[key].push_back(CommandSite{record.path, handler.line, handler.name});
    }
}

// Folds one analysed file into the root's result (walk order).
void fold_file(FileOutcome& outcome, const ScanContext& context, bool collect_edges, RootScanResult& result,
               std::vector<std::pair<std::string, std::optional<std::string>>>& reexports) {
    snapshot::FileAnalysis& record = *outcome.record;
    result.line_counts[record.path] = record.loc;
    const bool test_code = is_test_path(record.path);
    if (!test_code) {
        for (const snapshot::ExportSymbol& symbol : record.exports) {
            if (indexes_export(record, symbol, context)) result.export_index[symbol.name].push_back(record.path);
        }
    }
    for (std::optional<std::string>& target : outcome.reexport_targets) {
        if (collect_edges && target) result.edges.push_back(snapshot::GraphEdge{record.path, *target, "reexport"});
        reexports.emplace_back(record.path, std::move(target));
    }
    if (!record.dynamic_imports.empty()) result.dynamic_imports.emplace_back(record.path, record.dynamic_imports);
    for (snapshot::GraphEdge& edge : outcome.import_edges) result.edges.push_back(std::move(edge));
    if (!test_code && !outcome.excluded) record_commands(record, result);
    result.languages.insert(record.language);
    result.files.push_back(std::move(record));
}

// "--focus and --exclude-report overlap on: ..." for up to five files.
std::optional<Error> focus_overlap(const std::vector<fs::path>& files, const ScanContext& context) {
    if (!context.focus || !context.exclude_report) return std::nullopt;
    std::vector<std::string> overlapping;
    for (const fs::path& file : files) {
        const std::string shown = paths::from_native(canonical_or_given(file));
        if (context.focus->matches(shown) && context.exclude_report->matches(shown)) overlapping.push_back(shown);
        if (overlapping.size() == 5) break;
    }
    if (overlapping.empty()) return std::nullopt;
    std::string message = "--focus and --exclude-report overlap on: ";
    for (std::size_t i = 0; i < overlapping.size(); ++i) message += (i ? ", " : "") + overlapping[i];
    return Error::custom(ErrorKind::InvalidInput, std::move(message));
}

std::optional<TsResolverSettings> ts_resolver_settings(const JsImportResolver* resolver) {
    if (resolver == nullptr) return std::nullopt;
    TsResolverSettings settings;
    for (const PathPattern& pattern : resolver->path_patterns) settings.paths[pattern.pattern] = pattern.targets;
    std::optional<std::string_view> below = paths::strip_prefix(resolver->base_dir.native(), resolver->root.native());
    settings.base_url = text::from_utf8_lossy(below ? *below : std::string_view(resolver->base_dir.native()));
    return settings;
}

}  // namespace

std::string command_key(std::string_view name) {
    if (name.ends_with("_command")) {
        name.remove_suffix(std::string_view("_command").size());
    } else if (name.ends_with("_cmd")) {
        name.remove_suffix(std::string_view("_cmd").size());
    }
    return std::string(name);
}

Result<RootScanResult> analyze_root(const fs::path& root, const ScanContext& context, std::size_t threads) {
    const ScanConfig& config = context.config;
    const fs::path canonical_root = canonical_or_given(root);

    RootScanResult result;
    result.root = paths::from_native(root);
    WalkSettings& walk = result.walk_settings;
    walk.ignore = build_ignore_globset(config.ignore_patterns, canonical_root);
    // A cache placed inside the root (CORV_CACHE_DIR=rc run from the root)
    // is never part of what is scanned: the snapshot would index itself.
    for (const char* area : {"projects", "locks"}) {
        std::error_code error;
        fs::path written = fs::weakly_canonical(fs_utils::cache_base_dir() / area, error);
        if (!error && paths::starts_with(written.native(), canonical_root.native())) {
            walk.ignore.paths.push_back(std::move(written));
        }
    }
    walk.extensions = widened_extensions(context.extensions);
    if (config.max_depth) walk.max_depth = static_cast<std::size_t>(*config.max_depth);
    walk.show_hidden = config.show_hidden;
    walk.scan_all = config.scan_all;
    walk.respect_git_ignore = config.respect_git_ignore && !config.scan_all;
    if (config.verbose) platform::write_stderr("[corvane][debug] analyzing root " + result.root + "\n");

    std::optional<fs::path> work_tree;
    if (walk.respect_git_ignore) work_tree = snapshot::discover_git_workdir(root);

    const fs::path boundary = snapshot::resolution_boundary(canonical_root);
    std::unique_ptr<JsImportResolver> js_aliases = load_js_aliases(canonical_root, boundary);
    RootWork work{.context = context,
                  .file_context = {.root = canonical_root,
                                   .python_roots = detect_python_roots(canonical_root, config.py_roots),
                                   .python_stdlib = context.python_stdlib,
                                   .js_settings = context.analyser.command_filters,
                                   .rust = lang::rust::make_rust_settings(context.analyser.command_macros),
                                   .resolver = {.extensions = walk.extensions, .boundary = boundary, .probes = context.probes},
                                   .js_aliases = js_aliases.get(),
                                   .search_text = config.search_text},
                  .collect_edges = context.collect_edges || config.wants_graph_report()};
    for (const fs::path& python_root : work.file_context.python_roots) {
        const std::string text = paths::from_native(python_root);
        result.py_roots.push_back(text);
    }
    result.ts_resolver = ts_resolver_settings(js_aliases.get());

    std::error_code error;
    const fs::path walk_root = fs::canonical(root, error);
    if (error) return Error::from_errno(error.value());
    std::vector<fs::path> walked;
    std::set<fs::path> visited;
    if (auto done = walk_source_tree(walk_root, walk_root, walk, 0, work_tree, visited, walked); !done) {
        return done.take_error();
    }
    if (std::optional<Error> overlap = focus_overlap(walked, context)) return std::move(*overlap);

    std::vector<std::string> relatives(walked.size());
    concurrency::run_indexed_tasks(walked.size(), threads, [&](std::size_t i) {
        relatives[i] = relative_record_path(walked[i], canonical_root);
        return true;
    });
    // Another root, or a second walked path with the same text (a link and
    // its target), may ask for the same previous record: it is copied then.
    work.take_previous = context.previous && context.roots.size() == 1 && all_distinct(relatives);

    std::vector<FileOutcome> outcomes(walked.size());
    concurrency::run_indexed_tasks(walked.size(), threads, [&](std::size_t i) {
        outcomes[i] = analyse_walked_file(walked[i], relatives[i], work);
        return !outcomes[i].error.has_value();
    });

    result.files.reserve(outcomes.size());
    std::size_t cached = 0;
    std::size_t fresh = 0;
    std::vector<std::pair<std::string, std::optional<std::string>>> reexports;
    for (FileOutcome& outcome : outcomes) {
        for (const std::string& line : outcome.warnings) platform::write_stderr(line + "\n");
        if (outcome.error) return std::move(*outcome.error);
        ++(outcome.cached ? cached : fresh);
        if (!outcome.record) continue;
        fold_file(outcome, context, work.collect_edges, result, reexports);
    }
    outcomes.clear();

    derive_root_findings(result, reexports, context, work.collect_edges);
    result.tsconfig_diagnostics = load_tsconfig(canonical_root, boundary, result.files);
    if (config.verbose && context.previous) {
        platform::write_stderr("[corvane][incremental] " + std::to_string(cached) + " cached, " +
                               std::to_string(fresh) + " fresh (" + std::to_string(cached + fresh) + " total files)\n");
    }
    collect_typed_calls_and_renamed_handlers(result);
    return result;
}

}  // namespace corv::analyzer
