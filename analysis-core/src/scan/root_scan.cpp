#include "scan/root_scan.h"


#include <algorithm>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <unordered_set>

#include "common/concurrency/indexed_tasks.h"
#include "common/concurrency/parked_threads.h"
#include "common/memory/drop_beside.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "discover/file_classifiers.h"
#include "lang/js/tsconfig.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "scan/analyze_file.h"
#include "scan/edge_targets.h"
#include "scan/export_index.h"
#include "scan/root_derived.h"
#include "scan/root_setup.h"
#include "support/fs_utils.h"
#include "support/side_by_side.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

// A command call or handler of a record under its key, with its payload.
struct KeyedCommandSite {
    const snapshot::CommandRef* handler;  // null for a call
    std::string key;
    CommandSite command;
    PayloadSite payload;
};

// The record's command calls, then its handlers, each under its key.
std::vector<KeyedCommandSite> keyed_command_sites(const snapshot::FileAnalysis& record) {
    std::vector<KeyedCommandSite> sites;
    for (const snapshot::CommandRef& call : record.command_calls) {
        if (call.name.find('.') != std::string::npos) continue;
        sites.push_back(KeyedCommandSite{nullptr, snapshot::command_site_key(call, false),
                                         CommandSite{record.path, call.line, call.name},
                                         PayloadSite{record.path, call.line, call.payload}});
    }
    for (const snapshot::CommandRef& handler : record.command_handlers) {
        sites.push_back(KeyedCommandSite{&handler, snapshot::command_site_key(handler, true),
                                         CommandSite{record.path, handler.line, handler.name},
                                         PayloadSite{record.path, handler.line, handler.payload}});
    }
    return sites;
}

// What the worker threads learn about one walked file; the caller folds
// these into the root's result in walk order.
struct FileOutcome {
    bool recorded = false;       // false: the file is skipped, or `error`; true: its record is in its slot
    std::optional<Error> error;  // ends the root
    std::optional<std::string> unreadable;  // why the file was skipped unread
    AnalysisWarnings warnings;
    bool cached = false;
    // The record's text in the previous document, when it was taken over
    // from there and nothing in it changed.
    std::string_view reused_text;
    bool excluded = false;  // matched by --exclude-report
    bool test_code = false;
    // What the record adds to the root's export index and edges, worked out
    // beside the analysis so that the fold in walk order only appends (the
    // index is built on the pool before it).
    std::vector<std::string> export_names;
    std::vector<snapshot::GraphEdge> edges;
    std::vector<KeyedCommandSite> command_sites;  // in the order the fold adds them
};

// Everything a worker reads while analysing the files of one root.
struct RootWork {
    const ScanContext& context;
    FileAnalysisContext file_context;  // the root's resolvers and analyser settings
    bool collect_edges = true;
    // Whether a reused record may be moved out of the previous records: no
    // other file of the run asks for its path.
    bool take_previous = false;
    WalkedFiles walked_files{};  // what a reused record's targets are checked against first
};

// Whether the previous record was taken from the file as it is now, by its
// size and time.
bool same_stamp(const snapshot::FileAnalysis* previous, const FileStat& stat) {
    return previous != nullptr && previous->mtime != 0 && previous->mtime == stat.mtime && previous->size == stat.size;
}

// The record goes straight into its slot, which stays as it is when the
// file is skipped or fails: a record is large, and moving it costs.
FileOutcome analyse_walked_file(const fs::path& file, const PreviousRecords::Found& previous, const FileStat& stat,
                                const RootWork& work, snapshot::FileAnalysis& record) {
    FileOutcome outcome;
    const bool unchanged = same_stamp(previous.record, stat);
    const LanguageRow* row = unchanged ? record_row(*previous.record) : nullptr;
    if (unchanged && !analyses_reused_again(row, *previous.record, file, work.file_context)) {
        if (work.take_previous) {
            record = std::move(*previous.record);
        } else {
            record = *previous.record;
        }
        const Refresh refresh = refresh_reused_record(row, record, file, work.file_context);
        if (previous.text.empty()) {
            recheck_reused_resolutions(row, record, file, work.file_context, &work.walked_files);
        } else if (recheck_keeps_targets(row, record, file, work.file_context, &work.walked_files) &&
                   refresh != Refresh::changed) {
            outcome.reused_text = previous.text;  // its size and time are the ones it had
        }
        outcome.cached = refresh == Refresh::kept;
    } else {
        Result<snapshot::FileAnalysis> analysed = analyze_file(file, work.file_context, outcome.warnings);
        if (!analysed) {
            if (is_unreadable(analysed.error())) {
                outcome.unreadable = analysed.error().message;
            } else if (!skips_file(analysed.error())) {
                outcome.error = analysed.take_error();
            }
            return outcome;
        }
        record = std::move(analysed).value();
    }
    record.mtime = stat.mtime;
    record.size = stat.size;

    if (work.context.exclude_report) {
        const fs::path joined = fs_utils::canonical_or_given(work.file_context.root / record.path);
        outcome.excluded = work.context.exclude_report->matches(paths::from_native(joined));
    }
    outcome.export_names = indexed_export_names(record, work.context);
    if (work.collect_edges) append_record_edges(record, work.file_context, outcome.edges);
    outcome.test_code = is_test_path(record.path);
    if (!outcome.test_code && !outcome.excluded) outcome.command_sites = keyed_command_sites(record);
    outcome.recorded = true;
    return outcome;
}

// The previous record of each walked file (none without previous records).
// The walked paths are set out for the look-up while the records may still
// be loading.
std::vector<PreviousRecords::Found> previous_of(const std::vector<std::string>& relatives,
                                                const PendingPreviousRecords& previous) {
    if (previous.known_empty()) return std::vector<PreviousRecords::Found>(relatives.size());
    const WantedPaths wanted(relatives);
    if (PreviousRecords* records = previous.get()) return records->find_each(wanted);
    return std::vector<PreviousRecords::Found>(relatives.size());
}

// The order in which a rescan takes the walked files: those whose previous
// record does not match their stamp first, each far longer to analyse than a
// record to reuse, so that none of them is left to end the run alone. Empty
// without previous records: walk order.
std::vector<std::size_t> analysis_order(const std::vector<PreviousRecords::Found>& previous,
                                        const std::vector<FileStat>& stats, bool rescan) {
    std::vector<std::size_t> order;
    if (!rescan) return order;
    std::vector<std::size_t> reused;
    order.reserve(previous.size());
    reused.reserve(previous.size());
    for (std::size_t i = 0; i < previous.size(); ++i) {
        (same_stamp(previous[i].record, stats[i]) ? reused : order).push_back(i);
    }
    order.insert(order.end(), reused.begin(), reused.end());
    return order;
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

// A handler that a plugin builder elsewhere in its crate registers is
// keyed under that plugin here, once every record of the root is known.
void record_commands(std::vector<KeyedCommandSite>& sites, const std::string& path,
                     const snapshot::PluginRegistrations& plugins, RootScanResult& result) {
    for (KeyedCommandSite& site : sites) {
        if (site.handler && !plugins.empty()) site.key = plugins.handler_key(path, *site.handler);
        if (!site.handler) {
            result.frontend_commands[site.key].push_back(std::move(site.command));
            result.frontend_payloads[site.key].push_back(std::move(site.payload));
        } else {
            result.backend_payloads[site.key].push_back(std::move(site.payload));
            result.backend_commands[site.key].push_back(std::move(site.command));
        }
    }
}

// Folds one analysed file into the root's result (walk order), all but its
// export names and the record itself.
void fold_file(FileOutcome& outcome, const snapshot::FileAnalysis& record, const ScanContext& context,
               const snapshot::PluginRegistrations& plugins, RootScanResult& result) {
    // Walk order is mostly path order: the end is the place to look first.
    if (context.artifact_facts) result.line_counts.insert_or_assign(result.line_counts.end(), record.path, record.loc);
    if (!record.dynamic_imports.empty()) result.dynamic_imports.emplace_back(record.path, record.dynamic_imports);
    result.edges.insert(result.edges.end(), std::make_move_iterator(outcome.edges.begin()),
                        std::make_move_iterator(outcome.edges.end()));
    record_commands(outcome.command_sites, record.path, plugins, result);
    result.languages.insert(record.language);
    result.reused_texts.push_back(outcome.reused_text);
}

// The records of the files that have one, in walk order: the slots
// themselves when every file has one.
std::vector<snapshot::FileAnalysis> recorded_files(std::vector<snapshot::FileAnalysis>& slots,
                                                   const std::vector<FileOutcome>& outcomes) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!outcomes[i].recorded) continue;
        if (kept != i) slots[kept] = std::move(slots[i]);
        ++kept;
    }
    slots.resize(kept);
    return std::move(slots);
}

// "--focus and --exclude-report overlap on: ..." for up to five files.
std::optional<Error> focus_overlap(const std::vector<fs::path>& files, const ScanContext& context) {
    if (!context.focus || !context.exclude_report) return std::nullopt;
    std::vector<std::string> overlapping;
    for (const fs::path& file : files) {
        const std::string shown = paths::from_native(fs_utils::canonical_or_given(file));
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

Result<RootScanResult> analyze_root(const fs::path& root, const ScanContext& context, std::size_t threads) {
    const ScanConfig& config = context.config;
    RootSetup setup = prepare_root(root, context, RootWalk::ahead);
    const fs::path& canonical_root = setup.canonical_root;

    RootScanResult result;
    result.root = paths::from_native(root);
    result.walk_settings = setup.walk;
    const WalkSettings& walk = result.walk_settings;

    RootWork work{.context = context,
                  .file_context = std::move(setup.file_context),
                  .collect_edges = context.collect_edges || config.wants_graph_report()};
    for (const fs::path& python_root : work.file_context.python_roots) {
        const std::string text = paths::from_native(python_root);
        result.py_roots.push_back(text);
    }
    result.ts_resolver = ts_resolver_settings(setup.js_aliases.get());

    std::error_code error;
    const fs::path walk_root = fs::canonical(root, error);
    if (error) return Error::from_errno(error.value());
    std::vector<fs::path> walked;
    std::vector<FileStat> stats;  // of each walked file
    std::set<fs::path> visited;
    std::optional<GitIgnoreCheck> git_ignore;
    if (setup.git_ignore.valid()) git_ignore = setup.git_ignore.get();

    const auto walk_tree = [&]() -> Result<void> {
        walked.clear();
        stats.clear();
        visited.clear();
        result.walk_notes = {};
        return walk_source_tree(walk_root, walk_root, walk, 0, git_ignore ? &*git_ignore : nullptr, visited, walked,
                                &stats, &result.walk_notes);
    };
    Result<void> done = walk_tree();
    // libgit2 has read its index meanwhile: a walk that trusted paths read
    // ahead of it is made again when they were not its own.
    if (git_ignore && !confirm_tracked_ahead(*git_ignore)) done = walk_tree();
    if (!done) return done.take_error();
    if (std::optional<Error> overlap = focus_overlap(walked, context)) return std::move(*overlap);

    // The checks that a reused record's targets still exist mostly ask about
    // walked files: those found here, under a record path that names them as
    // it is, are not asked about again. Once their record paths are known,
    // they go into their set while their previous records are found, which
    // may wait for their load. The slots of the analysis are made beside all
    // that: they are large and new, and every page of them is a fault when
    // first written.
    std::vector<std::string> relatives(walked.size());
    std::vector<char> known(walked.size(), 0);
    std::vector<PreviousRecords::Found> previous;
    std::vector<FileOutcome> outcomes;
    std::vector<snapshot::FileAnalysis> records;
    const std::function<void()> looked_up[] = {
        [&] {
            work.walked_files.reserve(walked.size());
            for (std::size_t i = 0; i < walked.size(); ++i) {
                if (known[i]) work.walked_files.insert(relatives[i]);
            }
        },
        [&] { previous = previous_of(relatives, context.previous); },
    };
    const std::function<void()> before_order[] = {
        [&] {
            concurrency::run_indexed_tasks(walked.size(), threads, [&](std::size_t i) {
                relatives[i] = relative_record_path(walked[i], canonical_root);
                known[i] = stats[i].found && walked[i].native() == paths::join(canonical_root.native(), relatives[i]);
                return true;
            });
            side_by_side::run_steps(looked_up);
        },
        [&] {
            outcomes.resize(walked.size());
            records.resize(walked.size());
        },
    };
    side_by_side::run_steps(before_order);
    // Another root, or a second walked path with the same text (a link and
    // its target), may ask for the same previous record: it is copied then.
    // When every walked file went into the set, its size says whether one
    // path came twice.
    work.take_previous = context.previous && context.roots.size() == 1 &&
                         (work.walked_files.size() == relatives.size() || all_distinct(relatives));

    // Out of walk order, a failure ends nothing early: the fold below stops at
    // the first one in walk order, whose earlier files must all have run.
    const std::vector<std::size_t> order = analysis_order(previous, stats, context.previous.get() != nullptr);
    concurrency::run_indexed_tasks(walked.size(), threads, [&](std::size_t k) {
        const std::size_t i = order.empty() ? k : order[k];
        outcomes[i] = analyse_walked_file(walked[i], previous[i], stats[i], work, records[i]);
        return !order.empty() || !outcomes[i].error.has_value();
    });

    static const std::vector<std::string> no_names;
    std::size_t edge_count = 0;
    for (const FileOutcome& outcome : outcomes) edge_count += outcome.edges.size();
    result.edges.reserve(edge_count);
    result.reused_texts.reserve(outcomes.size());
    std::size_t cached = 0;
    std::size_t fresh = 0;
    std::optional<Error> failed;
    // The tsconfig summary reads only the records' paths. When every walked
    // file has a record, the slots are the root's files already, and it is
    // made beside the fold; what it says waits for its place after the fold.
    const auto summarise_tsconfig = [&](const std::vector<snapshot::FileAnalysis>& files) {
        result.tsconfig_diagnostics = load_tsconfig(canonical_root, work.file_context.resolver.boundary, files);
    };
    const bool tsconfig_beside_fold =
        std::all_of(outcomes.begin(), outcomes.end(), [](const FileOutcome& outcome) { return outcome.recorded; });
    std::string tsconfig_said;
    const snapshot::PluginRegistrations plugins(records);
    {
        // The export index, built on the pool meanwhile, reads only the names
        // and paths the fold leaves alone; the fold allocates on this thread.
        std::exception_ptr thrown;
        concurrency::WorkerGroup indexer(1, [&] {
            try {
                concurrency::run_indexed_tasks(tsconfig_beside_fold ? 2 : 1, 0, [&](std::size_t task) {
                    if (task == 1) {
                        platform::HeldStderr held;
                        summarise_tsconfig(records);
                        tsconfig_said = held.take();
                        return true;
                    }
                    result.export_index = build_export_index(
                        outcomes.size(),
                        [&](std::size_t i) -> const std::vector<std::string>& {
                            return outcomes[i].recorded ? outcomes[i].export_names : no_names;
                        },
                        [&](std::size_t i) -> const std::string& { return records[i].path; });
                    return true;
                });
            } catch (...) {
                thrown = std::current_exception();
            }
        });
        for (std::size_t i = 0; i < outcomes.size(); ++i) {
            FileOutcome& outcome = outcomes[i];
            for (const std::string& line : outcome.warnings) platform::write_stderr(output::visible(line) + "\n");
            if (outcome.error) {
                failed = std::move(outcome.error);
                break;
            }
            if (outcome.unreadable) {
                result.walk_notes.unreadable.push_back({paths::from_native(walked[i]), std::move(*outcome.unreadable)});
            }
            ++(outcome.cached ? cached : fresh);
            if (!outcome.recorded) continue;
            fold_file(outcome, records[i], context, plugins, result);
        }
        indexer.wait();
        if (thrown) std::rethrow_exception(thrown);
    }
    if (failed) return std::move(*failed);

    result.files = recorded_files(records, outcomes);

    // What the walk and the analysis leave behind, many small blocks, is left
    // to the exit of a program that ends after the scan, freed beside the
    // artifacts when they follow (they reuse its memory), and freed meanwhile
    // by a program that goes on: freeing it took longer than the other steps.
    const std::function<void()> steps[] = {
        [&] { derive_root_findings(result, context, work.collect_edges); },
        [&] {
            if (tsconfig_beside_fold) {
                if (!tsconfig_said.empty()) platform::write_stderr(tsconfig_said);
            } else {
                summarise_tsconfig(result.files);
            }
        },
        [&] {
            const auto drop = [&](auto& leftover) {
                using Leftover = std::remove_cvref_t<decltype(leftover)>;
                if (context.ends_program && context.artifact_facts) {
                    memory::drop_beside(std::move(leftover));
                } else if (context.ends_program) {
                    memory::leave_to_exit(std::move(leftover));
                } else {
                    Leftover().swap(leftover);
                }
            };
            drop(outcomes);
            drop(walked);
            drop(visited);
            drop(relatives);
            drop(stats);
            drop(known);
            drop(work.walked_files);
            drop(git_ignore);
        },
    };
    side_by_side::run_steps(steps);
    if (config.verbose && context.previous) {
        platform::write_stderr("[corvane][incremental] " + std::to_string(cached) + " cached, " +
                               std::to_string(fresh) + " fresh (" + std::to_string(cached + fresh) + " total files)\n");
    }
    collect_typed_calls_and_renamed_handlers(result);
    return result;
}

}  // namespace corv::analyzer
