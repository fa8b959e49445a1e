#include "findings/findings_payload/file_lints.h"

#include <algorithm>
#include <string>

#include "common/concurrency/indexed_tasks.h"
#include "findings/findings_payload/lint_sources.h"
#include "lints/memory_lint.h"
#include "lints/react_effect_lint.h"
#include "lints/ts_suppression_lint.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

template <class T>
void append(std::vector<T>& to, std::vector<T> from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

std::optional<std::string_view> lint_extension(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return std::nullopt;
    return name.substr(dot + 1);
}

namespace {

// `full_path` is the caller's, kept from file to file so that building it
// allocates nothing.
FileLintResults lint_file(const snapshot::FileAnalysis& file, const std::vector<SourceBase>& bases,
                          SourceReader& reader, LintSelection selection, std::string& full_path) {
    FileLintResults results;
    const std::optional<std::string_view> extension = lint_extension(file.path);
    if (!extension) return results;
    const bool typescript = *extension == "ts" || *extension == "tsx";
    const bool script = typescript || *extension == "js" || *extension == "jsx";
    const bool ts = selection.ts && typescript;
    const bool react = selection.react && script;
    const bool memory = selection.memory && script;
    if (!ts && !react && !memory) return results;
    if (file.path.starts_with('/')) return results;
    const std::optional<std::size_t> base = reader.read(file.path, file.size);
    if (!base) return results;
    full_path.assign(bases[*base].prefix).append(file.path);
    const std::string_view text = reader.text();
    if (ts) results.ts = lint::lint_typescript_suppressions(full_path, text);
    if (react) results.react = lint::lint_react_effects(text, full_path, file.path);
    if (memory) results.memory = lint::lint_memory_leaks(full_path, text);
    return results;
}

std::string_view folder_of(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash);
}

// Where each task's run of neighbouring records starts, and the end: a run
// ends where a folder does once it holds enough records, so that a folder
// is opened by one task only (a long folder is cut, to keep the cores busy).
std::vector<std::size_t> folder_runs(const std::vector<snapshot::FileAnalysis>& files) {
    constexpr std::size_t kFewest = 32;
    constexpr std::size_t kMost = 256;
    std::vector<std::size_t> starts{0};
    for (std::size_t i = 1; i < files.size(); ++i) {
        const std::size_t held = i - starts.back();
        if (held >= kMost || (held >= kFewest && folder_of(files[i].path) != folder_of(files[i - 1].path))) {
            starts.push_back(i);
        }
    }
    starts.push_back(files.size());
    return starts;
}

}  // namespace

std::vector<FileLintResults> lint_each_file(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::vector<fs::path>& bases, LintSelection selection) {
    std::vector<FileLintResults> results(files.size());
    const std::vector<SourceBase> prepared = source_bases(bases);
    CanonicalFolders folders;
    const std::vector<std::size_t> starts = folder_runs(files);
    // A file costs an open and a close: on tables of their own, the threads
    // do not contend for the shared one's lock.
    concurrency::run_indexed_tasks(
        starts.size() - 1, 0,
        [&](std::size_t task) {
            SourceReader reader(prepared, folders);
            std::string full_path;
            for (std::size_t i = starts[task]; i < starts[task + 1]; ++i) {
                // The next path's text lies far off in the records: it is
                // fetched while this file is read, and the record after it
                // (which holds where that one's path is) one file earlier.
                if (i + 2 < starts[task + 1]) __builtin_prefetch(&files[i + 2].path);
                if (i + 1 < starts[task + 1]) __builtin_prefetch(files[i + 1].path.data());
                results[i] = lint_file(files[i], prepared, reader, selection, full_path);
            }
            return true;
        },
        concurrency::FileTable::own);
    return results;
}

void name_files_as_recorded(FileLintResults& results, const std::vector<fs::path>& bases) {
    std::vector<std::string> prefixes;
    for (const fs::path& base : bases) {
        std::string prefix = base.generic_string();
        if (!prefix.ends_with('/')) prefix += '/';
        prefixes.push_back(std::move(prefix));
    }
    for (std::vector<lint::LintFinding>* found : {&results.ts, &results.react, &results.memory}) {
        for (lint::LintFinding& finding : *found) {
            for (const std::string& prefix : prefixes) {
                if (finding.file.starts_with(prefix) && finding.file.size() > prefix.size()) {
                    finding.file.erase(0, prefix.size());
                    break;
                }
            }
        }
    }
}

FileLintResults run_file_lints(const std::vector<snapshot::FileAnalysis>& files, const std::vector<fs::path>& bases,
                               LintSelection selection) {
    FileLintResults results;
    for (FileLintResults& file : lint_each_file(files, bases, selection)) {
        append(results.ts, std::move(file.ts));
        append(results.react, std::move(file.react));
        append(results.memory, std::move(file.memory));
    }
    return results;
}

}  // namespace corv::analyzer::findings
