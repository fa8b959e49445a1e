// Event names given through constants: own constants, imported ones under
// an alias, constants unique to one file, and what stays unresolved.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scan/event_constants.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer {
namespace {

// Builds three analysed files by hand and lets the resolver replace constant names in their events
// with the strings the constants hold. The files are resolved together, since a name may be
// defined in the file itself, in an imported file, or in exactly one file of the whole set. The
// resolver changes the vector in place, so the checks read its elements by index and not the local
// copies.
snapshot::EventRef ref(std::string raw_name, std::string kind) {
    snapshot::EventRef reference;
    // Copied before the next line moves the same string away.
    reference.raw_name = raw_name;
    reference.name = std::move(raw_name);
    reference.kind = std::move(kind);
    return reference;
}

TEST(EventConstants, OwnImportedAndUniqueConstants) {
    snapshot::FileAnalysis a = new_file_analysis("src/a.ts");
    a.event_consts = {{"SAVED", "doc:saved"}, {"SHARED", "a-value"}};
    a.event_emits = {ref("SAVED", "emit_ident"), ref("SHARED", "emit_ident_to")};

    snapshot::FileAnalysis b = new_file_analysis("src/b.ts");
    b.event_consts = {{"SHARED", "b-value"}, {"ONLY_B", "b:only"}};
    snapshot::ImportEntry import;
    import.source = "./a";
    import.resolved_path = "src/a.ts";
    import.symbols = {snapshot::ImportSymbol{"SAVED", std::string("DocSaved"), false}};
    // The reference uses the alias DocSaved, which must be traced back to SAVED in src/a.ts and
    // from there to "doc:saved".
    b.imports = {import};
    b.event_listens = {ref("DocSaved", "listen_ident"), ref("ONLY_B", "custom")};

    snapshot::FileAnalysis c = new_file_analysis("src/c.ts");
    snapshot::ImportEntry unresolved;
    // No resolved path is set, so this import cannot lead to src/b.ts; ONLY_B is still found
    // because only one file defines it.
    unresolved.source = "./gone";
    unresolved.symbols = {snapshot::ImportSymbol{"ONLY_B", std::nullopt, false}};
    c.imports = {unresolved};
    c.event_listens = {ref("ONLY_B", "listen_ident"), ref("SHARED", "listen_ident"), ref("events.X", "listen_ident"),
                       ref("'quoted'", "listen_ident")};

    std::vector<snapshot::FileAnalysis> files = {a, b, c};
    resolve_event_name_constants(files);

    EXPECT_EQ(files[0].event_emits[0].name, "doc:saved");
    EXPECT_EQ(files[0].event_emits[0].kind, "emit_const");
    EXPECT_EQ(files[0].event_emits[1].name, "a-value");  // own constant beats the shared name
    EXPECT_EQ(files[0].event_emits[1].kind, "emit_const");
    EXPECT_EQ(files[1].event_listens[0].name, "doc:saved");  // through the aliased import
    EXPECT_EQ(files[1].event_listens[0].kind, "listen_const");
    EXPECT_EQ(files[1].event_listens[1].name, "b:only");
    // The name is resolved but the kind stays, as only the identifier kinds turn into constant
    // kinds.
    EXPECT_EQ(files[1].event_listens[1].kind, "custom");
    EXPECT_EQ(files[2].event_listens[0].name, "b:only");  // unique to one file
    EXPECT_EQ(files[2].event_listens[1].name, "SHARED");  // defined twice: left alone
    EXPECT_EQ(files[2].event_listens[1].kind, "listen_ident");
    EXPECT_EQ(files[2].event_listens[2].name, "events.X");
    EXPECT_EQ(files[2].event_listens[3].name, "'quoted'");

    // A second pass must change nothing: names already replaced by their values are not looked up
    // again as something else.
    std::vector<snapshot::FileAnalysis> again = files;
    resolve_event_name_constants(again);
    EXPECT_EQ(again, files);
}

}  // namespace
}  // namespace corv::analyzer
