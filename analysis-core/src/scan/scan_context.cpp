/*
 * Builds the context that the root analyses of a run share, and gives them the records of the
 * previous run. `build_scan_context` folds the project configuration into the scan's own and
 * compiles the globs and the extension set. The previous records may still be loading on another
 * thread: `PendingPreviousRecords` hands them out once they are there and keeps the stderr output
 * in order meanwhile. `WantedPaths` can be prepared during that wait, and
 * `PreviousRecords::find_each` then answers it in one pass over the records.
 */
#include "scan/scan_context.h"

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "common/concurrency/indexed_tasks.h"
#include "discover/glob_list.h"
#include "platform/stdio.h"
#include "scan/project_config.h"

namespace corv::analyzer {

// The set is built at the first call and lives until the process ends, so a context can keep a
// plain pointer to it. `std::less<>` lets a lookup take a `string_view` without making a string.
const std::set<std::string, std::less<>>& python_stdlib_module_names() {
    static const std::set<std::string, std::less<>> names = {"abc",
                                                             "argparse",
                                                             "array",
                                                             "asyncio",
                                                             "base64",
                                                             "binascii",
                                                             "bisect",
                                                             "cmath",
                                                             "collections",
                                                             "concurrent",
                                                             "contextlib",
                                                             "copy",
                                                             "crypt",
                                                             "csv",
                                                             "ctypes",
                                                             "dataclasses",
                                                             "datetime",
                                                             "decimal",
                                                             "difflib",
                                                             "email",
                                                             "errno",
                                                             "functools",
                                                             "gc",
                                                             "getpass",
                                                             "glob",
                                                             "hashlib",
                                                             "heapq",
                                                             "html",
                                                             "http",
                                                             "importlib",
                                                             "inspect",
                                                             "io",
                                                             "ipaddress",
                                                             "itertools",
                                                             "json",
                                                             "logging",
                                                             "lzma",
                                                             "math",
                                                             "multiprocessing",
                                                             "numbers",
                                                             "operator",
                                                             "os",
                                                             "pathlib",
                                                             "pickle",
                                                             "platform",
                                                             "plistlib",
                                                             "queue",
                                                             "random",
                                                             "re",
                                                             "sched",
                                                             "secrets",
                                                             "select",
                                                             "shlex",
                                                             "shutil",
                                                             "signal",
                                                             "socket",
                                                             "sqlite3",
                                                             "ssl",
                                                             "statistics",
                                                             "string",
                                                             "struct",
                                                             "subprocess",
                                                             "sys",
                                                             "tempfile",
                                                             "textwrap",
                                                             "threading",
                                                             "time",
                                                             "timeit",
                                                             "tkinter",
                                                             "traceback",
                                                             "types",
                                                             "typing",
                                                             "typing_extensions",
                                                             "unicodedata",
                                                             "urllib",
                                                             "uuid",
                                                             "xml",
                                                             "xmlrpc",
                                                             "zipfile",
                                                             "zlib"};
    return names;
}

// The keys of `first` are views into `paths`, so that vector must outlive this object and stay
// unchanged. For {"a", "b", "a"}, `count` is 3, `first` holds a at 0 and b at 1, and `repeats`
// holds (2, 0).
WantedPaths::WantedPaths(const std::vector<std::string>& paths) : count(paths.size()) {
    first.reserve(paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        if (auto [at, added] = first.try_emplace(paths[i], i); !added) repeats.emplace_back(i, at->second);
    }
}

// `rendered` is read by a record's place in `records`, so both must be in the same order.
PreviousRecords::PreviousRecords(std::vector<snapshot::FileAnalysis> records,
                                 std::shared_ptr<const snapshot::RenderedRecords> rendered)
    : records_(std::move(records)), rendered_(std::move(rendered)) {}

// Finds the latest record of each distinct path first, then turns the places into pointers and
// copies the answers to repeated paths. The pointers lead into `records_`, so they are valid only
// as long as this object.
std::vector<PreviousRecords::Found> PreviousRecords::find_each(const WantedPaths& wanted) {
    // One past the place of the latest record of each wanted path; 0: none.
    std::vector<std::atomic<std::size_t>> latest(wanted.count);
    // Blocks of 512 records may run side by side and in any order, hence the atomic slots.
    concurrency::run_in_blocks(records_.size(), 512, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) {
            const auto at = wanted.first.find(records_[i].path);
            if (at == wanted.first.end()) continue;
            std::atomic<std::size_t>& slot = latest[at->second];
            // Raises the slot to `i + 1` unless it already holds more, so the later record wins
            // whichever block comes first. With one path at places 3 and 700, the slot ends at
            // 701: a 4 arriving afterwards fails `seen < i + 1` and changes nothing. A failed
            // exchange reloads `seen` and tries again. Relaxed order is enough, since the slot
            // carries only the number and publishes no other data.
            for (std::size_t seen = slot.load(std::memory_order_relaxed);
                 seen < i + 1 && !slot.compare_exchange_weak(seen, i + 1, std::memory_order_relaxed);) {
            }
        }
    });
    std::vector<Found> found(wanted.count);
    for (std::size_t i = 0; i < found.size(); ++i) {
        // A slot still at 0 leaves the default answer, a null record with empty text.
        if (const std::size_t place = latest[i].load(std::memory_order_relaxed); place != 0) {
            found[i] = {&records_[place - 1], rendered_ ? rendered_->text(place - 1) : std::string_view()};
        }
    }
    // The pass fills only the slot of a text's first place. A repeat gets the same record pointer,
    // so moving the record out through one answer empties it for the other.
    for (const auto& [later, first] : wanted.repeats) found[later] = found[first];
    return found;
}

struct PendingPreviousRecords::Loading {
    // A shared future, because `get` is called more than once and must leave the records in place.
    // The future comes from `std::async`, so letting go of its last reference waits for the load
    // to end.
    std::shared_future<std::unique_ptr<PreviousRecords>> started;
    // Touched only by the thread that started the load.
    const std::thread::id starter = std::this_thread::get_id();
    std::optional<platform::HeldStderr> held;
};

PendingPreviousRecords::PendingPreviousRecords(std::unique_ptr<PreviousRecords> loaded) : loaded_(std::move(loaded)) {}

PendingPreviousRecords PendingPreviousRecords::load_beside(std::function<std::unique_ptr<PreviousRecords>()> load) {
    PendingPreviousRecords pending;
    pending.loading_ = std::make_shared<Loading>();
    pending.loading_->held.emplace();
    // `launch::async` is needed: a deferred load would not start until `get`, and `known_empty`
    // would never see it as ready.
    pending.loading_->started = std::async(std::launch::async, std::move(load)).share();
    return pending;
}

// False means either that records exist or that the load is still running, so it must not be read
// as "there are records".
bool PendingPreviousRecords::known_empty() const {
    if (!loading_) return loaded_ == nullptr;
    const std::shared_future<std::unique_ptr<PreviousRecords>>& started = loading_->started;
    // The zero wait only polls, and `get` is reached only once the result is ready, so this does
    // not block.
    return started.wait_for(std::chrono::seconds(0)) == std::future_status::ready && started.get() == nullptr;
}

// `operator->` and the bool test come through here, so they too wait for a running load.
PreviousRecords* PendingPreviousRecords::get() const {
    if (!loading_) return loaded_.get();
    Loading& loading = *loading_;
    // Blocks until the load ends; an exception thrown by the load is thrown again here.
    PreviousRecords* records = loading.started.get().get();
    // Other threads leave `held` alone, which is why it needs no lock. A second call on the
    // starting thread finds it empty and writes nothing twice.
    if (std::this_thread::get_id() == loading.starter && loading.held) {
        const std::string text = loading.held->take();
        // The hold ends before the write, so that the text goes out instead of being held again.
        loading.held.reset();
        if (!text.empty()) platform::write_stderr(text);
    }
    return records;
}

ScanContext build_scan_context(const std::vector<std::string>& roots, ScanConfig config,
                               PendingPreviousRecords previous) {
    const ProjectConfig project = roots.empty() ? ProjectConfig{} : load_project_config(roots.front());
    // Either side can turn library mode on, but the project cannot turn off what the caller set.
    config.library_mode = config.library_mode || project.library_mode;
    // The project's example globs stand in only when the caller gave none; the two lists are not
    // merged.
    if (config.library_mode && config.library_example_globs.empty()) {
        config.library_example_globs = project.library_example_globs;
    }
    ScanContext context;
    context.roots = roots;
    context.focus = compile_glob_list(config.focus_globs);
    context.exclude_report = compile_glob_list(config.exclude_report_globs);
    context.python_stdlib = &python_stdlib_module_names();
    context.analyser.command_macros = project.tauri.command_macros;
    context.analyser.command_filters = build_command_name_filters(
        project.tauri.dom_exclusions, project.tauri.non_invoke_exclusions, project.tauri.invalid_command_names);
    // A set that is given but empty still counts as a choice and does not fall back to the
    // default.
    if (config.extensions) {
        const std::vector<std::string> listed(config.extensions->begin(), config.extensions->end());
        context.extensions = make_extension_set(listed);
    } else {
        context.extensions = default_extension_set();
    }
    context.previous = std::move(previous);
    context.collect_edges = true;
    // Moved last, because the globs and the extension set above are built from `config`.
    context.config = std::move(config);
    return context;
}

}  // namespace corv::analyzer
