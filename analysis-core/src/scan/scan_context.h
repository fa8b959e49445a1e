// What every root analysis of one scan run shares, read-only: the roots, the
// scanner configuration, the compiled focus and exclude-report globs, the
// analyser settings from the project configuration, the extension set, the
// previous snapshot's records (incremental mode) and the resolvers' memo.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/glob/glob_set.h"
#include "discover/extension_set.h"
#include "discover/path_probes.h"
#include "lang/js/command_filters.h"
#include "scan/scan_config.h"
#include "snapshot/file_analysis.h"
#include "snapshot/rendered_records.h"

namespace corv::analyzer {

// Settings from `.corvane/config.toml` that per-file analysis passes on to
// the language analysers.
struct AnalyserSettings {
    std::vector<std::string> command_macros;  // Rust attributes marking a command handler
    js::CommandNameFilters command_filters;
};

// The paths a root analysis looks for among the previous records, by text,
// worked out before those records are there: once they are, one pass over
// them finds every path.
struct WantedPaths {
    explicit WantedPaths(const std::vector<std::string>& paths);
    std::size_t count = 0;
    std::unordered_map<std::string_view, std::size_t> first;  // where each text comes first
    std::vector<std::pair<std::size_t, std::size_t>> repeats;  // a later place, the first place of its text
};

// Previous records by their `path`, for files whose size and modification
// second did not change; of two records with one path the later one is
// found. The scan owns them: a root analysis moves out the record of a path
// that no other file of the run can ask for. The records stay in the list
// they were loaded into, with their texts when the previous document is this
// build's own rendering.
class PreviousRecords {
public:
    explicit PreviousRecords(std::vector<snapshot::FileAnalysis> records,
                             std::shared_ptr<const snapshot::RenderedRecords> rendered = nullptr);
    PreviousRecords(const PreviousRecords&) = delete;
    PreviousRecords& operator=(const PreviousRecords&) = delete;

    struct Found {
        snapshot::FileAnalysis* record = nullptr;  // null: no record of the path
        std::string_view text;                     // empty: not known as rendered
    };
    // The record of each wanted path, in the order the paths were given. Safe
    // beside other calls: it changes nothing.
    std::vector<Found> find_each(const WantedPaths& wanted);
    // The previous document the texts are in, or null.
    const snapshot::RenderedRecords* rendered() const { return rendered_.get(); }
    // Lets go of the previous document once the new one holds its texts: the
    // old file, which the save replaces, is then freed without waiting for
    // this process to end.
    void forget_rendered() { rendered_.reset(); }

private:
    std::vector<snapshot::FileAnalysis> records_;
    std::shared_ptr<const snapshot::RenderedRecords> rendered_;
};

// The previous records of an incremental run, or none; they may still be
// loading on a thread of their own while the tree is walked. `get` waits for
// them. What the thread that started the load writes to stderr meanwhile is
// held, and written at its first `get` once they are loaded, after what the
// load wrote, in the order of a run that waited for them first.
class PendingPreviousRecords {
public:
    PendingPreviousRecords() = default;
    PendingPreviousRecords(std::nullptr_t) {}                         // implicit: none
    PendingPreviousRecords(std::unique_ptr<PreviousRecords> loaded);  // implicit: loaded already
    // Starts `load` and holds this thread's stderr until this thread's first `get`.
    static PendingPreviousRecords load_beside(std::function<std::unique_ptr<PreviousRecords>()> load);

    PreviousRecords* get() const;
    // Whether it is known without waiting that there are no records: none
    // were asked for, or their load has ended with none.
    bool known_empty() const;
    PreviousRecords* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    struct Loading;
    std::unique_ptr<PreviousRecords> loaded_;
    std::shared_ptr<Loading> loading_;
};

struct ScanContext {
    std::vector<std::string> ignored_export_prefixes;  // lower-case
    std::vector<std::string> roots;
    ScanConfig config;
    std::optional<glob::GlobSet> focus;
    std::optional<glob::GlobSet> exclude_report;
    std::set<std::string> ignored_symbols;  // lower-case
    const std::set<std::string, std::less<>>* python_stdlib = nullptr;
    AnalyserSettings analyser;
    std::optional<ExtensionSet> extensions;  // none: every extension passes
    PendingPreviousRecords previous;
    bool collect_edges = true;
    // Whether the roots' duplicate exports are ranked and their line counts
    // kept: only the artifacts and the reports read them, never the snapshot.
    bool artifact_facts = true;
    // Whether the program ends after the run: what a root analysis leaves
    // behind is then left to the exit instead of freed.
    bool ends_program = false;
    // One memo of file-system answers for the whole run, shared by every root
    // and worker thread.
    std::shared_ptr<PathProbes> probes = std::make_shared<PathProbes>();
};

// The Python standard-library module names the Python analysis tells apart
// from project modules; built once per process.
const std::set<std::string, std::less<>>& python_stdlib_module_names();


// The context of a run over `roots`: the project configuration of the first
// root (its library and Tauri settings), the compiled globs, the extension
// set (`config.extensions`, else the default set) and, for an incremental
// run, the previous records.
ScanContext build_scan_context(const std::vector<std::string>& roots, ScanConfig config,
                               PendingPreviousRecords previous);

}  // namespace corv::analyzer
