/*
 * Maps the facts known about a file to one row of a constant table, and through that row to its
 * analyser, import resolution and reuse hooks. A single search serves three entry points that
 * differ in the extension they hand it and in what they do when nothing matches: analysis falls
 * back to the last row, resolution returns null. A stored record has its facts rebuilt from its
 * path and language, then takes the resolution route. Rows are handed out by reference or pointer
 * into the table, so nothing is copied or freed.
 */
#include "lang/registry.h"

#include <array>

#include "common/paths/paths.h"
#include "discover/file_classifiers.h"

#include "lang/css/css_file_entry.h"
#include "lang/dart/dart_file_entry.h"
#include "lang/dart/resolve_dart.h"
#include "lang/go/go_file_entry.h"
#include "lang/go/resolve_go.h"
#include "lang/html/html_file_entry.h"
#include "lang/js/js_file_entry.h"
#include "lang/js/open_imports.h"
#include "lang/make/make_file_entry.h"
#include "lang/make/resolve_include.h"
#include "lang/python/helpers.h"
#include "lang/python/python_file_entry.h"
#include "lang/rust/resolve_rust.h"
#include "lang/rust/rust_file_entry.h"
#include "lang/shell/shell_file_entry.h"
#include "lang/swift/swift_file_entry.h"
#include "lang/zig/zig_file_entry.h"

namespace corv::analyzer {

namespace {

using Extensions = std::span<const std::string_view>;

// The search compares these lists exactly, so entries are lower-case and carry no dot. No
// extension is listed twice; row order therefore matters only where a row also tests the name or
// the first line.
constexpr std::array<std::string_view, 2> kMake = {"mk", "make"};
constexpr std::array<std::string_view, 4> kShell = {"sh", "zsh", "bash", "fish"};
constexpr std::array<std::string_view, 1> kRust = {"rs"};
constexpr std::array<std::string_view, 1> kPython = {"py"};
constexpr std::array<std::string_view, 1> kGo = {"go"};
constexpr std::array<std::string_view, 2> kZig = {"zig", "zon"};
constexpr std::array<std::string_view, 1> kCss = {"css"};
constexpr std::array<std::string_view, 2> kHtml = {"htm", "html"};
constexpr std::array<std::string_view, 1> kDart = {"dart"};
constexpr std::array<std::string_view, 1> kSwift = {"swift"};
// Listed so that these files stop at a row of their own; otherwise they would fall through to the
// JS analyser. That row has neither `analyse` nor `resolve`, so callers test those pointers even
// when they hold a row.
constexpr std::array<std::string_view, 3> kUnread = {"rb", "kt", "kts"};
constexpr std::array<std::string_view, 11> kJsFamily = {"ts",  "js",  "tsx", "jsx",   "mjs",   "cjs",
                                                        "mts", "cts", "vue", "astro", "svelte"};

bool has_makefile_name(const FileFacts& facts) { return facts.makefile_name; }
bool has_shell_shebang(const FileFacts& facts) { return facts.shell_shebang; }

// Languages whose analyser is not built yet keep an empty record.
const std::array<LanguageRow, 12> kRows = {{
    {"make", Extensions(kMake), &has_makefile_name, &lang::make::analyse_make_entry, &resolve_include_imports},
    {"shell", Extensions(kShell), &has_shell_shebang, &lang::shell::analyse_shell_entry, &resolve_include_imports},
    {"rust", Extensions(kRust), nullptr, &lang::rust::analyse_rust_entry, &resolve_rust_open_imports},
    {"python", Extensions(kPython), nullptr, &lang::python::analyse_python_entry, &lang::python::resolve_python_record,
     ReusedTargets::resolve_afresh, &lang::python::reads_star_target, &lang::python::refresh_package_flags},
    {"go", Extensions(kGo), nullptr, &lang::go::analyse_go_entry, &lang::go::resolve_go_imports,
     ReusedTargets::resolve_afresh, nullptr, nullptr, &lang::go::go_package_targets},
    {"zig", Extensions(kZig), nullptr, &lang::zig::analyse_zig_entry, &resolve_zig_imports},
    {"css", Extensions(kCss), nullptr, &lang::css::analyse_css_entry, &resolve_open_js_imports,
     ReusedTargets::keep_existing},
    {"html", Extensions(kHtml), nullptr, &lang::html::analyse_html_entry, &resolve_open_js_imports,
     ReusedTargets::keep_existing},
    {"dart", Extensions(kDart), nullptr, &lang::dart::analyse_dart_entry, &lang::dart::resolve_dart_imports},
    {"swift", Extensions(kSwift), nullptr, &lang::swift::analyse_swift_entry, nullptr},
    {"unread", Extensions(kUnread), nullptr, nullptr, nullptr},
    // Last, and the fallback of every file no row above takes.
    {"js", Extensions(kJsFamily), nullptr, &analyse_js_family_file, &resolve_open_js_imports,
     ReusedTargets::keep_existing},
}};

// Finishes one row, test first and extensions second, before it looks at the next. Facts with
// `makefile_name` set and the extension "py" thus give the make row, as it precedes python.
const LanguageRow* row_taking(const FileFacts& facts, const std::optional<std::string>& extension) {
    for (const LanguageRow& row : kRows) {
        if (row.takes_file != nullptr && row.takes_file(facts)) return &row;
        // Moves on instead of returning, because a later row's test can still take a file without
        // an extension, as the shell row does.
        if (!extension) continue;
        for (std::string_view listed : row.extensions) {
            if (listed == *extension) return &row;
        }
    }
    return nullptr;
}

}  // namespace

// The fallback goes by position: a row appended after the last one would receive unlisted
// extensions such as "txt".
const LanguageRow& analyser_row(const FileFacts& facts) {
    const LanguageRow* row = row_taking(facts, facts.effective_extension);
    return row != nullptr ? *row : kRows.back();
}

// With no real extension but an effective "py", `analyser_row` gives python and this gives null. A
// shell script without an extension still matches here, through the row's test.
const LanguageRow* resolution_row(const FileFacts& facts) { return row_taking(facts, facts.real_extension); }

// Works from the stored record alone, without opening the file.
const LanguageRow* record_row(const snapshot::FileAnalysis& record) {
    FileFacts facts;
    facts.name = std::string(paths::file_name(record.path).value_or(""));
    facts.real_extension = real_extension(facts.name);
    facts.makefile_name = is_makefile_name(facts.name);
    // A script known by its "#!" line only: its stored language tells.
    facts.shell_shebang = !facts.real_extension && !facts.makefile_name && record.language == "shell";
    // `effective_extension` stays unset, since this route reads only the real one.
    return resolution_row(facts);
}

// Follows table order and leaves out "rb", "kt" and "kts", whose row has no analyser. The views
// point at string literals, so they outlive the vector.
std::vector<std::string_view> analysed_extensions() {
    std::vector<std::string_view> extensions;
    for (const LanguageRow& row : kRows) {
        if (row.analyse != nullptr) extensions.insert(extensions.end(), row.extensions.begin(), row.extensions.end());
    }
    return extensions;
}

}  // namespace corv::analyzer
