#include "findings/findings_payload/file_lints.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/utf8.h"
#include "discover/path_probes.h"
#include "lints/memory_lint.h"
#include "lints/react_effect_lint.h"
#include "lints/ts_suppression_lint.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "support/path_confinement.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

template <class T>
void append(std::vector<T>& to, std::vector<T> from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

// A base the sources are read under, with what every file read there shares.
struct SourceBase {
    fs::path path;
    RootConfinement confinement;
    std::string prefix;  // the generic path with a trailing "/"
    bool checked;        // no NUL and no ".." component: the reader's own checks pass
};

bool passes_path_checks(const fs::path& base) {
    if (base.native().find('\0') != std::string::npos) return false;
    return std::none_of(base.begin(), base.end(), [](const fs::path& component) { return component == ".."; });
}

std::vector<SourceBase> source_bases(const std::vector<fs::path>& bases) {
    std::vector<SourceBase> prepared;
    for (const fs::path& base : bases) {
        std::string prefix = base.generic_string();
        if (!prefix.ends_with('/')) prefix += '/';
        prepared.push_back({base, RootConfinement(base), std::move(prefix), passes_path_checks(base)});
    }
    return prepared;
}

// A relative path without empty, "." or ".." components and without NUL:
// its folder and its name are all there is to resolve.
bool is_plain_relative(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.find('\0') != std::string_view::npos) return false;
    for (std::size_t start = 0;;) {
        const std::size_t end = path.find('/', start);
        const std::string_view component = path.substr(start, end == std::string_view::npos ? end : end - start);
        if (component.empty() || component == "." || component == "..") return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// What reading a file under one base came to.
enum class Reading {
    read,     // the text is in the buffer
    absent,   // no regular file there: the next base is tried
    refused,  // outside the root, unreadable or not UTF-8: the file is skipped
};

// The path-wise reading: the file is canonicalised from its folder's
// remembered form (`probes`, shared by all the files: a full
// canonicalisation costs a readlink per component of every file).
Reading read_by_path(const std::string& path, const SourceBase& base, PathProbes& probes, std::string& text) {
    const fs::path full = base.path / path;
    std::error_code error;
    if (!fs::is_regular_file(full, error)) return Reading::absent;
    const std::optional<fs::path> canonical = probes.canonical_once(full);
    if (!canonical) return Reading::refused;
    Result<std::string> read = base.confinement.read_resolved_text(full, *canonical);
    if (!read) return Reading::refused;
    text = std::move(*read);
    return Reading::read;
}

// The folder a task's files are read from, kept open while its next files
// share it (records come folder after folder): each file then costs the
// look-up of its own name, not of every component of its path.
class FolderReader {
public:
    // The reading of `name` in `folder` under `bases[base]`, when the open
    // folder can tell it as the path-wise reading would.
    std::optional<Reading> read(std::size_t base, const std::vector<SourceBase>& bases, std::string_view folder,
                                std::string_view name, PathProbes& probes, std::string& text) {
        if (base != base_ || folder != folder_) open(base, bases[base], folder, probes);
        if (!fd_.valid()) return std::nullopt;
        const std::string file_name(name);
        // A link is left to the path-wise reading, which resolves it.
        platform::UniqueFd file(::openat(fd_.get(), file_name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
        if (!file.valid()) return errno == ENOENT ? std::optional(Reading::absent) : std::nullopt;
        struct stat status {};
        if (::fstat(file.get(), &status) != 0) return std::nullopt;
        if (!S_ISREG(status.st_mode)) return Reading::absent;
        // A folder under the root holds its files; any other could only be
        // the root's parent, its one file then the root itself.
        if (!folder_held_ && !bases[base].confinement.holds(canonical_ / file_name)) return Reading::refused;
        if (!platform::read_all_into(file.get(), text, static_cast<std::size_t>(status.st_size)) ||
            !text::is_valid_utf8(text)) {
            return Reading::refused;
        }
        return Reading::read;
    }

private:
    void open(std::size_t base, const SourceBase& source, std::string_view folder, PathProbes& probes) {
        base_ = base;
        folder_ = folder;
        fd_.reset();
        if (!source.checked) return;
        const std::optional<fs::path> canonical = probes.canonical(folder.empty() ? source.path : source.path / folder);
        if (!canonical) return;
        canonical_ = *canonical;
        folder_held_ = source.confinement.holds(canonical_);
        fd_.reset(::open(canonical_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }

    std::size_t base_ = std::string::npos;
    std::string folder_;
    fs::path canonical_;
    bool folder_held_ = false;  // the open folder lies under its base's root
    platform::UniqueFd fd_;
};

// The text of a file from the first base that holds it, into `text`; its
// full path, or none when it is skipped.
std::optional<std::string> read_from_first_base(const std::string& path, const std::vector<SourceBase>& bases,
                                                PathProbes& probes, FolderReader& folders, std::string& text) {
    const bool plain = is_plain_relative(path);
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string::npos ? std::string_view() : std::string_view(path).substr(0, slash);
    const std::string_view name = slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    for (std::size_t base = 0; base < bases.size(); ++base) {
        std::optional<Reading> reading;
        if (plain) reading = folders.read(base, bases, folder, name, probes, text);
        if (!reading) reading = read_by_path(path, bases[base], probes, text);
        if (*reading == Reading::absent) continue;
        if (*reading == Reading::refused) return std::nullopt;
        return bases[base].prefix + path;
    }
    return std::nullopt;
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

// `text` is the task's buffer, reused file after file.
FileLintResults lint_file(const snapshot::FileAnalysis& file, const std::vector<SourceBase>& bases,
                          PathProbes& probes, FolderReader& folders, std::string& text, LintSelection selection) {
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
    const std::optional<std::string> full_path = read_from_first_base(file.path, bases, probes, folders, text);
    if (!full_path) return results;
    if (ts) results.ts = lint::lint_typescript_suppressions(*full_path, text);
    if (react) results.react = lint::lint_react_effects(text, *full_path, file.path);
    if (memory) results.memory = lint::lint_memory_leaks(*full_path, text);
    return results;
}

}  // namespace

std::vector<FileLintResults> lint_each_file(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::vector<fs::path>& bases, LintSelection selection) {
    std::vector<FileLintResults> results(files.size());
    const std::vector<SourceBase> prepared = source_bases(bases);
    PathProbes probes;
    // A run of neighbouring records per task, so that a folder opened for one
    // file serves the next.
    constexpr std::size_t kFilesPerTask = 32;
    concurrency::run_indexed_tasks((files.size() + kFilesPerTask - 1) / kFilesPerTask, 0, [&](std::size_t task) {
        FolderReader folders;
        std::string text;
        const std::size_t end = std::min(files.size(), (task + 1) * kFilesPerTask);
        for (std::size_t i = task * kFilesPerTask; i < end; ++i) {
            results[i] = lint_file(files[i], prepared, probes, folders, text, selection);
        }
        return true;
    });
    return results;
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
