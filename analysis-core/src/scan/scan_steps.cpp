#include "scan/scan_steps.h"

#include <iterator>

#include "discover/extension_set.h"
#include "scan/project_config.h"

namespace corv::analyzer {

ScanContext build_scan_context(const std::vector<std::string>& roots, ScanConfig config,
                               std::unique_ptr<PreviousRecords> previous) {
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

void merge_roots(ScanResults& scan, snapshot::Snapshot& snapshot) {
    for (RootScanResult& root : scan.contexts) {
        std::move(root.files.begin(), root.files.end(), std::back_inserter(snapshot.files));
        root.files.clear();
        snapshot.edges.insert(snapshot.edges.end(), root.edges.begin(), root.edges.end());
        for (const auto& [name, files] : root.export_index) {
            auto& list = snapshot.export_index[name];
            list.insert(list.end(), files.begin(), files.end());
        }
        snapshot.barrels.insert(snapshot.barrels.end(), root.barrels.begin(), root.barrels.end());
        for (const std::string& language : root.languages) {
            if (!language.empty()) snapshot.metadata.languages.insert(language);
        }
    }
}

}  // namespace corv::analyzer
