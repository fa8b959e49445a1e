/*
 * Runs the semantic passes one after another over the same input, with one facts object that they
 * all add to. The first overload only prepares what the second needs, the idiom registry and a
 * list of roots that is not empty. A pass that reports an error costs a warning, and the loop goes
 * on to the next.
 */
#include "passes/later_passes.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "output/visible_text.h"
#include "passes/semantic/make_semantics.h"
#include "passes/semantic/override_catalogues.h"
#include "passes/semantic/python_semantics.h"
#include "passes/semantic/rust_semantics.h"
#include "passes/semantic/shell_semantics.h"
#include "passes/semantic/tauri_semantics.h"
#include "platform/stdio.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const fs::path& project_root, const std::vector<fs::path>& roots) {
    return run_semantic_passes(files, semantic::build_idiom_registry(project_root),
                               roots.empty() ? std::vector<fs::path>{project_root} : roots);
}

snapshot::SemanticFacts run_semantic_passes(const std::vector<snapshot::FileAnalysis>& files,
                                            const semantic::IdiomRegistry& registry,
                                            const std::vector<fs::path>& roots) {
    using namespace semantic;
    const ScannedRoots scanned = scanned_roots(roots);
    const SemanticPassInput input{files, registry, scanned};
    // Gives this pass the Result signature of the others; a lambda without captures converts to
    // the function pointer the table holds.
    const auto tauri = [](const SemanticPassInput& in, snapshot::SemanticFacts& facts) -> Result<void> {
        run_tauri_semantics(in, facts);
        return success();
    };
    using Pass = Result<void> (*)(const SemanticPassInput&, snapshot::SemanticFacts&);
    // The order matters, since a later pass receives the facts the earlier ones have filled in.
    const std::array<std::pair<std::string_view, Pass>, 5> passes = {{
        {"ShellSemantics", &run_shell_semantics},
        {"MakeSemantics", &run_make_semantics},
        {"PythonRuntimeSemantics", &run_python_semantics},
        {"TauriRuntimeSemantics", tauri},
        {"RustRuntimeSemantics", &run_rust_semantics},
    }};
    snapshot::SemanticFacts facts;
    for (const auto& [name, pass] : passes) {
        // Nothing is rolled back here: facts that a pass added before its error stay in the
        // result.
        if (Result<void> ran = pass(input, facts); !ran) {
            platform::write_stderr("[corvane][warn] semantic: " + std::string(name) + " aborted: " +
                                   output::visible(ran.error().message) + "\n");
        }
    }
    return facts;
}

}  // namespace corv::analyzer
