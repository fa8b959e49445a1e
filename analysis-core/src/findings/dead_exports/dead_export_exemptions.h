// Files and exports that the dead-export pass never reports: test, example,
// generated, configuration, framework-route and package-entry files, Rust
// crate roots and constant modules (file rules), and per export the
// language idioms of Makefiles, shell, Rust argument types, Python public
// APIs and framework entry points (export rules). Also the two user glob
// lists (dead-ok and library example globs) and the Python package
// detection. An exempt file or export is not examined at all.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/glob/glob.h"
#include "common/glob/glob_set.h"
#include "findings/dead_exports/dead_export.h"
#include "snapshot/file_analysis.h"

namespace corv::analyzer::findings {

// What the exemption rules need besides the file: the run's settings, its
// compiled globs and what was learnt from the file system before the walk.
struct ExemptionContext {
    const DeadFilterConfig& config;
    bool high_confidence = false;
    std::optional<glob::GlobSet> library_examples;  // library mode only
    bool python_package_found = false;
};

// The library example glob set: only in library mode with globs given;
// invalid globs are warned about on stderr and skipped.
std::optional<glob::GlobSet> build_library_example_globs(const DeadFilterConfig& config);

// Normalises one dead-ok pattern and compiles it into `globs`; false when
// the pattern is empty after normalising or does not compile (warned).
bool add_dead_ok_glob(std::vector<glob::Glob>& globs, std::string_view pattern);
// The dead-ok glob set; nothing when no pattern was added or the set fails.
std::optional<glob::GlobSet> build_dead_ok_globs(const std::vector<std::string>& entries);
// True when neither the path nor its ASCII-lowered form matches the set.
bool outside_globs(const glob::GlobSet& set, std::string_view path);

// Whether some Python file of the list lies in a package: a directory from
// the file's path up to the root it was recorded against (`recorded_root_of`)
// holding setup.py, pyproject.toml or setup.cfg, or a "Lib" directory.
bool detect_python_package(const std::vector<snapshot::FileAnalysis>& files,
                           const std::vector<std::filesystem::path>& recorded_roots);

// Rust files whose text derives serialisation or argument-parsing traits.
bool has_derive_marker(std::string_view lowered_text);

// What the file rules find in a folder's path, kept for the last folder
// asked: files of one folder come one after the other, so each folder's
// path is read once.
class FileRuleFolders {
public:
    struct Marks {
        bool jsx_runtime = false;
        bool tests = false;
        bool examples = false;
        bool test_fixtures = false;
        bool config = false;
        bool helpers = false;
        bool package_folders = false;
    };
    // `folder` is a path up to and including its last "/", or empty.
    const Marks& of(std::string_view folder);

private:
    std::string folder_;
    Marks marks_;
    bool known_ = false;
};

// Framework route and hook files (SvelteKit, Next.js and the like), which
// the framework itself imports.
bool is_framework_route_file(std::string_view path, std::string_view language);

// Swift and Zig files, whose exports nothing can mark used (Swift lists
// every declaration, function locals included): no finding calls them dead.
// Their exports stay in the index for search.
bool exports_never_marked_used(std::string_view path);

// File rules F1-F14.
bool is_exempt_file(const snapshot::FileAnalysis& file, const ExemptionContext& context);
// The same for files asked one after the other, through one folder cache.
bool is_exempt_file(const snapshot::FileAnalysis& file, const ExemptionContext& context, FileRuleFolders& folders);

bool is_shell_hook_path(std::string_view path);
bool is_python_test_path(std::string_view path);
bool is_dunder_name(std::string_view name);
bool listed_in_dunder_all(const std::vector<snapshot::ExportSymbol>& exports, std::string_view name);
bool is_stdlib_public_name(const snapshot::FileAnalysis& file, std::string_view name);

// What the export rules read of a file's path, worked out once for all its
// exports.
struct ExportRuleFile {
    explicit ExportRuleFile(const snapshot::FileAnalysis& file);
    const snapshot::FileAnalysis& file;
    bool make = false;   // E1's language
    bool shell = false;  // E2's language
    bool python = false;
    bool rust = false;
    bool page_or_layout = false;   // E7's pages and layouts
    bool js_source = false;        // E8's extensions
    bool js_runtime_path = false;  // E8's JSX runtime paths
    bool sveltekit_path = false;   // E8's SvelteKit paths
    bool extension_entry = false;  // E8's extension entry files
};

// The export rules other than the Rust derive marker and the Python test
// path (is_python_test_path), which holds for every export of a file and so
// is asked once per file.
bool is_exempt_export_without_derive(const ExportRuleFile& file, const snapshot::ExportSymbol& symbol,
                                     const ExemptionContext& context);
bool has_rust_argument_type_name(std::string_view name);

// Export rules E1-E9 but E6 for one export of a file that no file rule
// exempts and whose path is no Python test path.
// `derive_marker()` reads the Rust file's text: it is asked only when the
// cheaper rules leave the export examined.
template <class DeriveMarker>
bool is_exempt_export(const ExportRuleFile& file, const snapshot::ExportSymbol& symbol,
                      const ExemptionContext& context, DeriveMarker&& derive_marker) {
    if (is_exempt_export_without_derive(file, symbol, context)) return true;
    return file.rust && (has_rust_argument_type_name(symbol.name) || derive_marker());
}

}  // namespace corv::analyzer::findings
