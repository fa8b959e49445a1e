#include "findings/findings_payload/file_lints.h"

#include <string>
#include <system_error>

#include "common/concurrency/indexed_tasks.h"
#include "discover/path_probes.h"
#include "lints/memory_lint.h"
#include "lints/react_effect_lint.h"
#include "lints/ts_suppression_lint.h"
#include "support/path_confinement.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

template <class T>
void append(std::vector<T>& to, std::vector<T> from) {
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

struct SourceText {
    std::string full_path;
    std::string text;
};

// A base the sources are read under, with what every file read there shares.
struct SourceBase {
    fs::path path;
    RootConfinement confinement;
    std::string prefix;  // the generic path with a trailing "/"
};

std::vector<SourceBase> source_bases(const std::vector<fs::path>& bases) {
    std::vector<SourceBase> prepared;
    for (const fs::path& base : bases) {
        std::string prefix = base.generic_string();
        if (!prefix.ends_with('/')) prefix += '/';
        prepared.push_back({base, RootConfinement(base), std::move(prefix)});
    }
    return prepared;
}

// Each file is canonicalised from its folder's remembered form (`probes`,
// shared by all the files): a full canonicalisation costs a readlink per
// component of every file.
std::optional<SourceText> read_from_first_base(const std::string& path, const std::vector<SourceBase>& bases,
                                               PathProbes& probes) {
    for (const SourceBase& base : bases) {
        const fs::path full = base.path / path;
        std::error_code error;
        if (!fs::is_regular_file(full, error)) continue;
        const std::optional<fs::path> canonical = probes.canonical_once(full);
        if (!canonical) return std::nullopt;
        Result<std::string> text = base.confinement.read_resolved_text(full, *canonical);
        if (!text) return std::nullopt;
        return SourceText{base.prefix + path, std::move(*text)};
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

FileLintResults lint_file(const snapshot::FileAnalysis& file, const std::vector<SourceBase>& bases,
                          PathProbes& probes, LintSelection selection) {
    FileLintResults results;
    const std::optional<std::string_view> extension = lint_extension(file.path);
    if (!extension) return results;
    const bool typescript = *extension == "ts" || *extension == "tsx";
    const bool script = typescript || *extension == "js" || *extension == "jsx";
    const bool ts = selection.ts && typescript;
    const bool react = selection.react && script;
    const bool memory = selection.memory && script;
    if (!ts && !react && !memory) return results;
    if (fs::path(file.path).is_absolute()) return results;
    const std::optional<SourceText> source = read_from_first_base(file.path, bases, probes);
    if (!source) return results;
    if (ts) results.ts = lint::lint_typescript_suppressions(source->full_path, source->text);
    if (react) results.react = lint::lint_react_effects(source->text, source->full_path, file.path);
    if (memory) results.memory = lint::lint_memory_leaks(source->full_path, source->text);
    return results;
}

}  // namespace

std::vector<FileLintResults> lint_each_file(const std::vector<snapshot::FileAnalysis>& files,
                                            const std::vector<fs::path>& bases, LintSelection selection) {
    std::vector<FileLintResults> results(files.size());
    const std::vector<SourceBase> prepared = source_bases(bases);
    PathProbes probes;
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        results[i] = lint_file(files[i], prepared, probes, selection);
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
