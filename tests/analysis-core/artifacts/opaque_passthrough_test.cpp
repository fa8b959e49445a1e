// Opaque passthrough types: a type nobody imports by name, used in the
// signature of a function somebody does import.
#include <gtest/gtest.h>

#include "artifacts/opaque_passthrough.h"

namespace corv::analyzer {
namespace {

snapshot::ImportEntry import_of(std::string source, std::vector<std::string> names, bool is_default = false) {
    snapshot::ImportEntry entry;
    entry.source = std::move(source);
    for (std::string& name : names) {
        snapshot::ImportSymbol symbol;
        symbol.name = std::move(name);
        symbol.is_default = is_default;
        entry.symbols.push_back(symbol);
    }
    return entry;
}

snapshot::ExportSymbol exported(std::string name, std::string kind, std::uint64_t line) {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.export_type = "named";
    symbol.line = line;
    return symbol;
}

snapshot::FileAnalysis module_a(std::string path = "src/a.ts", std::string type = "Options",
                                std::string kind = "interface") {
    snapshot::FileAnalysis a;
    a.path = std::move(path);
    a.exports.push_back(exported(type, kind, 3));
    a.exports.push_back(exported("f", "function", 9));
    snapshot::SignatureUse use;
    use.function = "f";
    use.type_name = type;
    use.line = 9;
    a.signature_uses.push_back(use);
    return a;
}

snapshot::FileAnalysis importer(std::vector<snapshot::ImportEntry> imports, std::string path = "src/b.ts") {
    snapshot::FileAnalysis b;
    b.path = std::move(path);
    b.imports = std::move(imports);
    return b;
}

snapshot::FileAnalysis reexporter(snapshot::ReexportKind kind) {
    snapshot::FileAnalysis index;
    index.path = "src/index.ts";
    snapshot::ReexportEntry entry;
    entry.source = "./a";
    entry.kind = std::move(kind);
    entry.resolved = "src/a.ts";
    index.reexports.push_back(entry);
    return index;
}

struct PassthroughCase {
    const char* label;
    std::vector<snapshot::FileAnalysis> others;
    std::size_t found;
};

class OpaquePassthroughRows : public ::testing::TestWithParam<PassthroughCase> {};

TEST_P(OpaquePassthroughRows, Findings) {
    std::vector<snapshot::FileAnalysis> files{module_a()};
    for (const snapshot::FileAnalysis& other : GetParam().others) files.push_back(other);
    const auto found = find_opaque_passthrough_types(files);
    ASSERT_EQ(found.size(), GetParam().found);
    if (!found.empty()) {
        EXPECT_EQ(found[0].name, "Options");
        EXPECT_EQ(found[0].file, "src/a.ts");
        EXPECT_EQ(found[0].line, 3U);
        EXPECT_EQ(found[0].severity, "medium");
        EXPECT_EQ(found[0].signature_uses.size(), 1U);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, OpaquePassthroughRows,
    ::testing::Values(
        PassthroughCase{"function_imported", {importer({import_of("src/a.ts", {"f"})})}, 1},
        PassthroughCase{"type_imported_too", {importer({import_of("src/a.js", {"f", "Options"})})}, 0},
        PassthroughCase{"namespace_import",
                        {importer({import_of("src/a.ts", {"f"})}), importer({import_of("src/a.tsx", {"*"})}, "src/c.ts")},
                        0},
        PassthroughCase{"star_reexport", {importer({import_of("src/a.ts", {"f"})}), reexporter(snapshot::reexport_kind::Star{})}, 0},
        PassthroughCase{"named_reexport",
                        {importer({import_of("src/a.ts", {"f"})}),
                         reexporter(snapshot::reexport_kind::Named{.value = {{"Options", "Options"}}})},
                        0},
        PassthroughCase{"function_not_imported", {importer({import_of("src/a.ts", {"g"})})}, 0},
        PassthroughCase{"default_import_is_no_name", {importer({import_of("src/a.ts", {"f"}), import_of("src/a.ts", {"Options"}, true)})}, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(OpaquePassthrough, RustTypesByCapitalAndNamelessMarkers) {
    const auto rust = [](std::string name) {
        return std::vector<snapshot::FileAnalysis>{module_a("src/lib.rs", std::move(name), "struct_like"),
                                                   importer({import_of("src/lib.rs", {"f"})}, "src/main.rs")};
    };
    EXPECT_EQ(find_opaque_passthrough_types(rust("Config")).size(), 1U);
    EXPECT_TRUE(find_opaque_passthrough_types(rust("config")).empty());
    EXPECT_TRUE(find_opaque_passthrough_types(rust("PhantomData")).empty());
    EXPECT_TRUE(find_opaque_passthrough_types(rust("_Hidden")).empty());
    std::vector<snapshot::FileAnalysis> ts{module_a("src/a.ts", "Config", "const"), importer({import_of("src/a.ts", {"f"})})};
    EXPECT_TRUE(find_opaque_passthrough_types(ts).empty());
    EXPECT_TRUE(find_opaque_passthrough_types({}).empty());
}

}  // namespace
}  // namespace corv::analyzer
