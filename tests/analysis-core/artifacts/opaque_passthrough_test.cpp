// Opaque passthrough types: a type named only through the signatures of
// functions other files import, and every way of importing it that clears it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "artifacts/opaque_passthrough.h"

namespace corv::analyzer {
namespace {

using snapshot::FileAnalysis;

// `is_default` applies to every name in the list, so one call cannot mix default and named
// symbols. The loop binds by reference so that it can move the strings out of the by-value
// parameter.
snapshot::ImportEntry import_of(std::string resolved, std::vector<std::string> names, bool is_default = false) {
    snapshot::ImportEntry import;
    import.source = "./x";
    import.resolved_path = std::move(resolved);
    for (std::string& name : names) import.symbols.push_back({.name = std::move(name), .alias = std::nullopt, .is_default = is_default});
    return import;
}

FileAnalysis file_at(std::string path) {
    FileAnalysis file;
    file.path = std::move(path);
    return file;
}

// a.ts exports `Options` (kind given) and `make`, whose parameter is an Options.
FileAnalysis module_a(std::string path = "src/a.ts", std::string type = "Options", std::string kind = "interface") {
    FileAnalysis file = file_at(std::move(path));
    snapshot::ExportSymbol exported;
    // The type name is copied, not moved, because the signature use below needs the same string.
    // That shared name is what ties the use to the export.
    exported.name = type;
    exported.kind = std::move(kind);
    exported.line = 3;
    file.exports.push_back(exported);
    file.signature_uses.push_back(
        {.function = "make", .usage = snapshot::SignatureUsage::parameter, .type_name = type, .line = 9});
    return file;
}

// The path is fixed, so a case that lists two importers holds two records for src/b.ts.
FileAnalysis importer(std::vector<snapshot::ImportEntry> imports) {
    FileAnalysis file = file_at("src/b.ts");
    file.imports = std::move(imports);
    return file;
}

// Only the kind varies, star or named; the resolved path points at the default module_a.
FileAnalysis reexporter(snapshot::ReexportKind kind) {
    FileAnalysis file = file_at("src/index.ts");
    file.reexports.push_back({.source = "./a", .kind = std::move(kind), .resolved = "src/a.ts"});
    return file;
}

// `name` becomes part of the test name, so it may hold only letters, digits and underscores. An
// empty `expected` means that no finding may appear.
struct OpaqueCase {
    std::string name;
    std::vector<FileAnalysis> files;
    std::vector<std::string> expected;  // "file:name"
};

class OpaquePassthroughTypes : public ::testing::TestWithParam<OpaqueCase> {};

// The findings are flattened to strings and compared in order, so an extra, missing or misplaced
// finding fails the case.
TEST_P(OpaquePassthroughTypes, Findings) {
    std::vector<std::string> actual;
    for (const OpaquePassthrough& finding : find_opaque_passthrough_types(GetParam().files)) {
        actual.push_back(finding.file + ":" + finding.name);
    }
    EXPECT_EQ(actual, GetParam().expected);
}

// Defined above the instantiation that copies it: objects at namespace scope in one file are
// initialised from top to bottom, so moving it below could copy an empty record.
const FileAnalysis kCallerOfMake = importer({import_of("src/a.ts", {"make"})});

// The base case reports Options because b.ts imports `make` but not the type. Importing the type
// by name, a namespace import, or either kind of re-export clears it, and so does nobody importing
// `make`. A default import labelled Options clears nothing. An exported const counts as a type
// only in a .rs file and with a capital: Config is reported there, while config, or Config in a
// .ts file, is not.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpaquePassthroughTypes,
    ::testing::Values(
        OpaqueCase{"used_only_through_make", {module_a(), kCallerOfMake}, {"src/a.ts:Options"}},
        OpaqueCase{"js_form_of_the_module_meets", {module_a(), importer({import_of("src/a.js", {"make"})})},
                   {"src/a.ts:Options"}},
        OpaqueCase{"imported_by_name", {module_a(), importer({import_of("src/a.ts", {"make", "Options"})})}, {}},
        OpaqueCase{"namespace_import", {module_a(), kCallerOfMake, importer({import_of("src/a.ts", {"*"})})}, {}},
        OpaqueCase{"star_reexport", {module_a(), kCallerOfMake, reexporter(snapshot::reexport_kind::Star{})}, {}},
        OpaqueCase{"named_reexport",
                   {module_a(), kCallerOfMake, reexporter(snapshot::reexport_kind::Named{{{"Options", "Options"}}})},
                   {}},
        OpaqueCase{"nobody_imports_make", {module_a()}, {}},
        OpaqueCase{"default_import_names_no_type",
                   {module_a(), kCallerOfMake, importer({import_of("src/a.ts", {"Options"}, true)})},
                   {"src/a.ts:Options"}},
        OpaqueCase{"rust_capital_is_type_like",
                   {module_a("src/a.rs", "Config", "const"), importer({import_of("src/a.rs", {"make"})})},
                   {"src/a.rs:Config"}},
        OpaqueCase{"rust_lower_case_is_not", {module_a("src/a.rs", "config", "const"), importer({import_of("src/a.rs", {"make"})})},
                   {}},
        OpaqueCase{"capital_outside_rust_is_not", {module_a("src/a.ts", "Config", "const"), kCallerOfMake}, {}},
        OpaqueCase{"marker_type", {module_a("src/a.ts", "PhantomData", "class"), kCallerOfMake}, {}},
        OpaqueCase{"underscore_name", {module_a("src/a.ts", "_Hidden", "type"), kCallerOfMake}, {}}),
    [](const ::testing::TestParamInfo<OpaqueCase>& info) { return info.param.name; });

// The second use names the same type, but no file imports `internal`, so that use must be left out
// of the finding. One use remains, the one of `make`.
TEST(OpaquePassthroughFinding, KeepsLineAndTheUsesOfImportedFunctions) {
    FileAnalysis a = module_a();
    a.signature_uses.push_back(
        {.function = "internal", .usage = snapshot::SignatureUsage::return_type, .type_name = "Options", .line = 12});
    const std::vector<OpaquePassthrough> findings = find_opaque_passthrough_types({a, kCallerOfMake});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].line, 3u);
    EXPECT_EQ(findings[0].severity, "medium");
    ASSERT_EQ(findings[0].signature_uses.size(), 1u);
    EXPECT_EQ(findings[0].signature_uses[0].function, "make");
}

}  // namespace
}  // namespace corv::analyzer
