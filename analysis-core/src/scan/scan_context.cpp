#include "scan/scan_context.h"

#include <algorithm>
#include <cstdint>
#include <future>
#include <thread>

#include "common/concurrency/indexed_tasks.h"
#include "discover/glob_list.h"
#include "platform/stdio.h"
#include "scan/project_config.h"

namespace corv::analyzer {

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

PreviousRecords::PreviousRecords(std::vector<snapshot::FileAnalysis> records,
                                 std::shared_ptr<const snapshot::RenderedRecords> rendered)
    : records_(std::move(records)),
      by_path_(std::max<std::size_t>(1, std::min(concurrency::default_worker_count(), records_.size() / 256))),
      rendered_(std::move(rendered)),
      indexer_(1, [this] {
          // Each path's shard is worked out once; each shard then takes its
          // paths in list order: the later of two records with one path wins.
          std::vector<std::uint32_t> shards(records_.size());
          concurrency::run_in_blocks(records_.size(), 1024, [&](std::size_t, std::size_t begin, std::size_t end) {
              for (std::size_t i = begin; i < end; ++i) {
                  shards[i] = static_cast<std::uint32_t>(shard_of(records_[i].path));
              }
          });
          concurrency::run_indexed_tasks(by_path_.size(), 0, [&](std::size_t shard) {
              std::unordered_map<std::string, std::size_t>& part = by_path_[shard];
              part.reserve(records_.size() / by_path_.size() + 1);
              for (std::size_t i = 0; i < records_.size(); ++i) {
                  if (shards[i] == shard) part.insert_or_assign(records_[i].path, i);
              }
              return true;
          });
          indexed_.store(true, std::memory_order_release);
          indexed_.notify_all();
      }) {}

std::size_t PreviousRecords::shard_of(const std::string& path) const {
    return std::hash<std::string>{}(path) % by_path_.size();
}

PreviousRecords::Found PreviousRecords::find(const std::string& path) {
    if (!indexed_.load(std::memory_order_acquire)) indexed_.wait(false, std::memory_order_acquire);
    const std::unordered_map<std::string, std::size_t>& part = by_path_[shard_of(path)];
    auto found = part.find(path);
    if (found == part.end()) return {};
    return {&records_[found->second], rendered_ ? rendered_->text(found->second) : std::string_view()};
}

struct PendingPreviousRecords::Loading {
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
    pending.loading_->started = std::async(std::launch::async, std::move(load)).share();
    return pending;
}

PreviousRecords* PendingPreviousRecords::get() const {
    if (!loading_) return loaded_.get();
    Loading& loading = *loading_;
    PreviousRecords* records = loading.started.get().get();
    if (std::this_thread::get_id() == loading.starter && loading.held) {
        const std::string text = loading.held->take();
        loading.held.reset();
        if (!text.empty()) platform::write_stderr(text);
    }
    return records;
}

ScanContext build_scan_context(const std::vector<std::string>& roots, ScanConfig config,
                               PendingPreviousRecords previous) {
    const ProjectConfig project = roots.empty() ? ProjectConfig{} : load_project_config(roots.front());
    config.library_mode = config.library_mode || project.library_mode;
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
    if (config.extensions) {
        const std::vector<std::string> listed(config.extensions->begin(), config.extensions->end());
        context.extensions = make_extension_set(listed);
    } else {
        context.extensions = default_extension_set();
    }
    context.previous = std::move(previous);
    context.collect_edges = true;
    context.config = std::move(config);
    return context;
}

}  // namespace corv::analyzer
