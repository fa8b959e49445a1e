/*
 * Builds the record of one Python file. Flags that depend on the path and the surrounding
 * directories come first, then a line pass collects uses and local symbols, and further passes
 * over the text add to the same record. Directory questions go through the scan's probes, and the
 * listing result is remembered there for other files of the same directory.
 */
#include "lang/python/analyze_python_file.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "snapshot/new_file_analysis.h"
#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/python/declarations.h"
#include "lang/python/decorators.h"
#include "lang/python/dynamic.h"
#include "lang/python/line_pass.h"
#include "lang/python/logs.h"
#include "lang/python/races.h"
#include "lang/python/usages.h"

namespace corv::lang::python {

namespace {

namespace fs = std::filesystem;

// One clue is enough. Path clues ignore case, as in "/p/Tests/util.py"; text clues are
// case-sensitive plain substrings, so they also count inside a comment or string.
bool looks_like_test(std::string_view path, std::string_view text) {
    const std::string lowered = text::to_lower(path);
    return text::contains_any(lowered, {"/tests/", "/test/", "/__tests__/"}) ||
           text::ends_with_any(lowered, {"_test.py", "_tests.py", "test_.py"}) ||
           text::contains_any(lowered, {"/test_", "conftest.py", "pytest_"}) ||
           text::contains_any(text, {"import pytest", "from pytest", "import unittest", "from unittest",
                                     "@pytest.fixture", "@pytest.mark", "class Test", "def test_"});
}

// Calls `visit` on the file's directory and each parent up to the root,
// never above it, until `visit` returns true; true when it did.
template <class Visit>
bool any_directory_up_to_root(const PythonSettings& settings, Visit&& visit) {
    // For root "/p" and file "/p/a/b/m.py" the visits are "/p/a/b", "/p/a" and "/p", nearest
    // first. A file outside the root gets no visit and the result is false.
    std::optional<std::string_view> directory = paths::parent(settings.file_path.native());
    while (directory && paths::starts_with(*directory, settings.root.native())) {
        if (visit(fs::path(std::string(*directory)))) return true;
        // An empty remainder means this directory is the root, which has just been visited, so the
        // climb ends here.
        if (paths::strip_prefix(*directory, settings.root.native()) == std::string_view()) break;
        directory = paths::parent(*directory);
    }
    return false;
}

// A marker in a parent directory covers everything below it, up to and including the root.
bool is_typed_package(const PythonSettings& settings) {
    analyzer::PathProbes& probes = *settings.resolver.probes;
    return any_directory_up_to_root(settings, [&](const fs::path& directory) { return probes.exists(directory / "py.typed"); });
}

bool has_python_file(const fs::path& directory, analyzer::PathProbes& probes) {
    constexpr std::string_view kTopic = "python-file-listing";
    // The topic keeps this answer apart from others remembered for the same directory.
    if (std::optional<bool> known = probes.recall(kTopic, directory)) return *known;
    bool found = false;
    std::error_code error;
    // Looks at direct entries only and stops at the first hit. A directory that cannot be read
    // sets the error code instead of throwing; the answer is then false, and that is remembered
    // too.
    for (fs::directory_iterator it(directory, error), end; !error && it != end && !found; it.increment(error)) {
        // Held in a local variable because the extension is a view that needs the name to stay
        // alive.
        const fs::path name = it->path().filename();
        std::optional<std::string_view> extension = paths::extension(name.native());
        found = extension && (*extension == "py" || *extension == "pyi");
    }
    probes.remember(kTopic, directory, found);
    return found;
}

// True when no directory from the file's own up to the root has an init file and its own directory
// holds Python files. One "__init__.py" at the root is enough to make it false for everything
// below.
bool is_namespace_package(const PythonSettings& settings) {
    analyzer::PathProbes& probes = *settings.resolver.probes;
    const bool has_init = any_directory_up_to_root(settings, [&](const fs::path& directory) {
        return probes.exists(directory / "__init__.py") || probes.exists(directory / "__init__.pyi");
    });
    if (has_init) return false;
    std::optional<std::string_view> directory = paths::parent(settings.file_path.native());
    // The root test is repeated because the walk above also returns false for a file outside the
    // root, which must not pass as a namespace package.
    return directory && paths::starts_with(*directory, settings.root.native()) &&
           has_python_file(fs::path(std::string(*directory)), probes);
}

}  // namespace

bool is_package_init(std::string_view path) {
    return paths::file_name(path) == std::optional<std::string_view>("__init__.py");
}

PackageFlags package_flags(const PythonSettings& settings) {
    return PackageFlags{.typed = is_typed_package(settings), .namespace_package = is_namespace_package(settings)};
}

snapshot::FileAnalysis analyze_python_file(std::string_view text, std::string record_path,
                                           const PythonSettings& settings) {
    snapshot::FileAnalysis record = analyzer::new_file_analysis(std::move(record_path));
    // The decoded path serves text tests only; the directory checks use the native path from the
    // settings.
    const std::string path = text::from_utf8_lossy(settings.file_path.native());
    record.is_test = looks_like_test(path, text);
    const PackageFlags flags = package_flags(settings);
    record.is_typed_package = flags.typed;
    record.is_namespace_package = flags.namespace_package;

    // One collector over the record's local uses serves the line pass, the script entry points and
    // the name scan.
    UsedNames uses(record.local_uses);
    std::vector<snapshot::LocalSymbol> locals;
    // Has to run before the steps that consume its results, as it is what fills the local symbols.
    run_line_pass(text, settings, is_package_init(path), record, uses, locals);
    record_dynamic_imports(text, record);
    add_all_exports(text, record);
    // The list is moved into the call, so later steps must not read it.
    store_local_symbols(std::move(locals), record);
    add_script_entry_points(text, path, record, uses);
    // Gets no text, so it can work only from what the earlier passes put into the record.
    add_route_entry_points(record);
    add_application_entry_points(text, record);
    scan_name_uses(text, uses);
    record_exec_templates(text, record);
    record_sys_modules_injections(text, record);
    record_race_indicators(text, record);
    record_log_messages(text, record);
    record_symbol_usages(text, record);
    return record;
}

}  // namespace corv::lang::python
