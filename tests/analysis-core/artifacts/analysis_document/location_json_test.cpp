// The language word of a path, the location shapes, and the import edges
// derived from records when the scan recorded none.
#include <gtest/gtest.h>

#include "artifacts/analysis_document/analysis_builder.h"
#include "artifacts/analysis_document/location_json.h"

namespace corv::analyzer {
namespace {

// Calls three small functions directly with hand-made values and compares their complete results,
// so no scan or root is needed. The writer tests collect compact JSON in a string and compare it
// byte for byte, which fixes key order as well as content. The edge test passes one file record
// whose imports cover the label choices and checks the edges in order.
TEST(LanguageForPath, ExtensionElseFileName) {
    // Comparing two calls shows that letter case is ignored without tying the test to the word
    // chosen for tsx.
    EXPECT_EQ(language_for_path("src/App.TSX"), language_for_path("x.tsx"));
    EXPECT_EQ(language_for_path("dir/archive.tar.gz"), "gz");
    EXPECT_EQ(language_for_path("build/Makefile"), "make");
    // A leading dot is not enough to get a word: .corvignore is recognised by its full name,
    // .gitignore is not and gives an empty string, as does a name ending in a dot.
    EXPECT_EQ(language_for_path("dir/.corvignore"), "config");
    EXPECT_EQ(language_for_path("dir/.gitignore"), "");
    EXPECT_EQ(language_for_path("name."), "");
}

TEST(LocationJson, DupLocationsLeaveOutOrNullTheMissingLine) {
    const std::vector<reports::DupLocation> locations{{"a.ts", std::nullopt}, {"b.ts", 7}};
    std::string omitted;
    // Each writer has its own string, so each text holds one JSON value and nothing left over from
    // the writer before.
    json::Writer compact(omitted, json::Style::compact);
    write_dup_locations(compact, locations, MissingLine::omitted);
    EXPECT_EQ(omitted, R"([{"file":"a.ts"},{"file":"b.ts","line":7}])");
    std::string nulled;
    json::Writer other(nulled, json::Style::compact);
    write_dup_locations(other, locations, MissingLine::null);
    EXPECT_EQ(nulled, R"([{"file":"a.ts","line":null},{"file":"b.ts","line":7}])");
    std::string entry;
    json::Writer third(entry, json::Style::compact);
    write_command_entry(third, "save", {{"a.rs", 3, "save_cmd"}});
    // Here a location is a three-element array of file, line and name, not an object as in the
    // duplicate lists above.
    EXPECT_EQ(entry, R"({"locations":[["a.rs",3,"save_cmd"]],"name":"save"})");
}

// Only the target is set, so the flags and kind keep their defaults and the edge is labelled
// "import".
snapshot::ImportEntry import_to(std::string target) {
    snapshot::ImportEntry entry;
    entry.resolved_path = std::move(target);
    return entry;
}

// An import gets one label, and the first match wins: mod, type_import, lazy_import,
// dynamic_import, then import. The first three entries each satisfy two conditions, so swapping
// neighbouring checks would change a label.
TEST(DeriveImportEdges, LabelsByImportFlags) {
    snapshot::FileAnalysis file;
    file.path = "a.rs";
    snapshot::ImportEntry mod_and_checking = import_to("m.rs");
    mod_and_checking.is_mod_declaration = true;
    mod_and_checking.is_type_checking = true;
    snapshot::ImportEntry checking_lazy = import_to("t.rs");
    checking_lazy.is_type_checking = true;
    checking_lazy.is_lazy = true;
    snapshot::ImportEntry lazy_dynamic = import_to("l.rs");
    lazy_dynamic.is_lazy = true;
    lazy_dynamic.kind = snapshot::ImportKind::Dynamic;
    snapshot::ImportEntry dynamic = import_to("d.rs");
    dynamic.kind = snapshot::ImportKind::Dynamic;
    // Has no resolved path and must give no edge; it sits between two resolved imports to show
    // that the walk goes on after it.
    snapshot::ImportEntry unresolved;
    file.imports = {mod_and_checking, checking_lazy, lazy_dynamic, dynamic, unresolved, import_to("p.rs")};
    snapshot::ReexportEntry resolved;
    resolved.source = "./r";
    resolved.resolved = "r.rs";
    snapshot::ReexportEntry unresolved_reexport;
    unresolved_reexport.source = "./u";
    file.reexports = {resolved, unresolved_reexport};
    // Edges keep the order of the records, imports before reexports. The reexport of ./u has no
    // resolved file and is dropped too.
    EXPECT_EQ(derive_import_edges({file}), (std::vector<snapshot::GraphEdge>{{"a.rs", "m.rs", "mod"},
                                                                          {"a.rs", "t.rs", "type_import"},
                                                                          {"a.rs", "l.rs", "lazy_import"},
                                                                          {"a.rs", "d.rs", "dynamic_import"},
                                                                          {"a.rs", "p.rs", "import"},
                                                                          {"a.rs", "r.rs", "reexport"}}));
}

}  // namespace
}  // namespace corv::analyzer
