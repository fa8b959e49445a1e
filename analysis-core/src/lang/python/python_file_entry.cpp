#include "lang/python/python_file_entry.h"

#include <utility>

#include "lang/python/analyze_python_file.h"
#include "lang/python/helpers.h"

namespace corv::lang::python {

namespace {

PythonSettings python_settings(const std::filesystem::path& canonical, const analyzer::FileAnalysisContext& context) {
    return PythonSettings{.file_path = canonical, .root = context.root, .python_roots = context.python_roots,
                          .resolver = context.resolver, .stdlib_modules = context.python_stdlib};
}

}  // namespace

snapshot::FileAnalysis analyse_python_entry(analyzer::AnalyserInput input) {
    return analyze_python_file(input.text, std::move(input.record_path), python_settings(input.canonical, input.context));
}

void resolve_python_record(snapshot::FileAnalysis& record, const std::filesystem::path& canonical,
                           const analyzer::FileAnalysisContext& context) {
    const PythonSettings settings = python_settings(canonical, context);
    for (snapshot::ImportEntry& entry : record.imports) {
        if (entry.resolved_path) continue;
        PythonResolved resolved = resolve_python_import(entry.source, settings);
        entry.resolved_path = std::move(resolved.path);
        entry.resolution = resolved.resolution;
    }
    for (snapshot::ReexportEntry& entry : record.reexports) {
        if (!entry.resolved) entry.resolved = resolve_python_import(entry.source, settings).path;
    }
}

}  // namespace corv::lang::python
