/*
 * Turns the text of Python import statements into entries of the file's record. One-line and
 * continued from-imports both end in record_from_import, which first records the statement as a
 * whole and then adds an entry for each imported name that is itself a module file. A
 * parenthesised import lives between calls as a PendingFromImport, which the caller keeps and
 * passes to read_continuation_line until that returns true; nothing is recorded for it before
 * then.
 */
#include "lang/python/imports.h"

#include "common/text/unicode.h"
#include "lang/python/usages.h"

namespace corv::lang::python {

namespace {

// Cuts at commas, trims each piece and appends the non-empty ones, so "a, , b as c," gives "a" and
// "b as c". Items already in `names` stay, which lets a continued import gather its names line by
// line. The last piece sets `start` to size + 1 and so ends the loop.
void collect_names(std::string_view text, std::vector<std::string>& names) {
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string_view::npos) comma = text.size();
        std::string_view item = text::trim(text.substr(start, comma - start));
        if (!item.empty()) names.emplace_back(item);
        start = comma + 1;
    }
}

bool names_python_file(std::string_view path) { return path.ends_with(".py") || path.ends_with(".pyi"); }

// Whether a module's resolution is a package: its initialiser, or a folder of
// Python code without one.
bool is_package(std::string_view resolved) {
    // A path without a Python suffix is taken for a folder. The slash in the suffix tests keeps a
    // file such as "my__init__.py" from passing as an initialiser; the two equality tests cover an
    // initialiser whose path has no folder part.
    return !names_python_file(resolved) || resolved.ends_with("/__init__.py") || resolved.ends_with("/__init__.pyi") ||
           resolved == "__init__.py" || resolved == "__init__.pyi";
}

// `from <package> import name` also imports the package's submodule `name`
// when it has one (`name.py`, `name/__init__.py`): each such name gets an
// import of that file, as `import <package>.name` would. `written` is the
// module as written, leading and trailing dots kept, so `.` and `..` still
// name their folders.
void record_submodule_imports(std::string_view written, std::string_view module,
                              const std::optional<std::string>& package, std::string_view names,
                              const ImportPlace& place, const PythonSettings& settings,
                              snapshot::FileAnalysis& record) {
    const bool dots_only = module.empty();
    // When the module is a plain file, the imported names are things defined in it, so there is no
    // submodule to look for. A module made of dots alone names a folder and needs no such check.
    if (!dots_only && (!package || !is_package(*package))) return;
    // `from . import a` gives the prefix "." and then ".a"; `from ..pkg import a` gives "..pkg."
    // and then "..pkg.a". A dots-only module gets no further dot, since one more would name the
    // parent folder.
    const std::string prefix = dots_only ? std::string(written) : std::string(module) + ".";
    std::vector<std::string> items;
    collect_names(names, items);
    for (const std::string& item : items) {
        // Only the imported name can be a file, so the alias is cut: "b as c" is looked up as "b".
        // Without " as " the search gives npos and the whole item stays.
        const std::string_view name = text::trim(std::string_view(item).substr(0, item.find(" as ")));
        if (!is_identifier(name)) continue;
        const std::string submodule = prefix + std::string(name);
        PythonResolved resolved = resolve_python_import(submodule, settings);
        // Names that resolve to nothing or to a folder add no entry, and neither does one that
        // leads back to the package's own path, which would repeat the import recorded for the
        // statement itself.
        if (!resolved.path || !names_python_file(*resolved.path) || resolved.path == package) continue;
        snapshot::ImportEntry entry;
        entry.line = place.line;
        entry.source = submodule;
        entry.source_raw = "from " + std::string(written) + " import " + item;
        entry.resolved_path = std::move(resolved.path);
        entry.resolution = resolved.resolution;
        entry.is_bare = !submodule.starts_with('.');
        entry.is_type_checking = place.is_type_checking;
        entry.is_lazy = place.is_lazy;
        record.imports.push_back(std::move(entry));
    }
}

void record_from_import(std::string_view written, std::string_view names, const ImportPlace& place,
                        const PythonSettings& settings, snapshot::FileAnalysis& record) {
    std::string_view module = written;
    while (module.ends_with('.')) module.remove_suffix(1);
    // Recorded first because its result decides whether submodules are looked up. The module goes
    // in without trailing dots, so both "." and ".." arrive as an empty string, while `written`
    // keeps the difference for the submodule step.
    PythonResolved package = record_python_from_import(PythonFromImport{.module = module,
                                                                        .names = names,
                                                                        .line = place.line,
                                                                        .is_type_checking = place.is_type_checking,
                                                                        .is_lazy = place.is_lazy,
                                                                        .is_package_init = place.is_package_init},
                                                       settings, record);
    // A star lists no names that could be matched to submodule files.
    if (names == "*" || written.empty()) return;
    record_submodule_imports(written, module, package.path, names, place, settings, record);
}

}  // namespace

void read_import_line(std::string_view statement, const ImportPlace& place, const PythonSettings& settings,
                      snapshot::FileAnalysis& record) {
    std::vector<std::string> pieces;
    // Skips the seven characters of "import ", so the caller must have checked that prefix.
    collect_names(statement.substr(7), pieces);
    for (const std::string& piece : pieces) {
        std::string_view module = text::trim(std::string_view(piece).substr(0, piece.find(" as ")));
        if (module.empty()) continue;
        PythonResolved resolved = resolve_python_import(module, settings);
        snapshot::ImportEntry entry;
        entry.line = place.line;
        entry.source = std::string(module);
        entry.source_raw = entry.source;
        entry.resolved_path = std::move(resolved.path);
        entry.resolution = resolved.resolution;
        // Bare means neither relative nor an absolute path; `source` holds the module without its
        // alias.
        entry.is_bare = !module.starts_with('.') && !module.starts_with('/');
        entry.is_type_checking = place.is_type_checking;
        entry.is_lazy = place.is_lazy;
        record.imports.push_back(std::move(entry));
    }
}

std::optional<PendingFromImport> read_from_import_line(std::string_view statement, const ImportPlace& place,
                                                       const PythonSettings& settings, snapshot::FileAnalysis& record) {
    std::string_view rest = statement.substr(5);
    const std::size_t split = rest.find(" import ");
    std::string_view module = text::trim(rest.substr(0, split));
    std::string_view names = text::trim(rest.substr(split + 8));
    if (names.starts_with('(') && names.find(')') == std::string_view::npos) {
        // The pending import owns copies of its strings and keeps the place of the opening line,
        // so the entries recorded later carry that line number and its flags, not those of the
        // closing line.
        PendingFromImport pending{.module = std::string(module), .names = {}, .place = place};
        while (names.starts_with('(')) names.remove_prefix(1);
        collect_names(names, pending.names);
        return pending;
    }
    while (names.starts_with('(')) names.remove_prefix(1);
    while (names.ends_with(')')) names.remove_suffix(1);
    record_from_import(module, text::trim(names), place, settings, record);
    return std::nullopt;
}

bool read_continuation_line(std::string_view statement, PendingFromImport& pending, const PythonSettings& settings,
                            snapshot::FileAnalysis& record) {
    // The closing parenthesis goes first, then the comma before it: "c, d,)" becomes "c, d". A
    // line holding just ")" adds no name but still closes the import.
    std::string_view items = statement;
    while (items.ends_with(')')) items.remove_suffix(1);
    while (items.ends_with(',')) items.remove_suffix(1);
    collect_names(items, pending.names);
    // The test reads the untouched statement, because `items` has already lost its trailing
    // parentheses. A blank line ends here too, leaving the import open.
    if (statement.find(')') == std::string_view::npos) return false;
    std::string joined;
    for (const std::string& name : pending.names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    record_from_import(pending.module, joined, pending.place, settings, record);
    return true;
}

}  // namespace corv::lang::python
