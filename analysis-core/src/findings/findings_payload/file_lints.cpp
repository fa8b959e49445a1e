#include "findings/findings_payload/file_lints.h"

#include <string>
#include <system_error>

#include "common/concurrency/indexed_tasks.h"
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

std::optional<SourceText> read_from_first_base(const std::string& path, const std::vector<fs::path>& bases) {
    for (const fs::path& base : bases) {
        std::error_code error;
        if (!fs::is_regular_file(base / path, error)) continue;
        Result<std::string> text = check_file_within_root(base, base / path);
        if (!text) return std::nullopt;
        std::string full = base.generic_string();
        if (!full.ends_with('/')) full += '/';
        return SourceText{full + path, std::move(*text)};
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

FileLintResults lint_file(const snapshot::FileAnalysis& file, const std::vector<fs::path>& bases,
                          LintSelection selection) {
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
    const std::optional<SourceText> source = read_from_first_base(file.path, bases);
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
    concurrency::run_indexed_tasks(files.size(), 0, [&](std::size_t i) {
        results[i] = lint_file(files[i], bases, selection);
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
