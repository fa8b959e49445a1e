// The snapshot.json writer and the generic value view, both driven by the
// record descriptions: byte-exact golden documents, the value view equal to
// the written document read back as generic JSON, and the strict reader
// giving back the record that was written.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>

#include "common/json/writer.h"
#include "snapshot/json_writer.h"
#include "snapshot/member_count.h"
#include "snapshot/new_file_analysis.h"
#include "snapshot/reader/snapshot_reader.h"
#include "snapshot/snapshot.h"
#include "snapshot/value_view.h"
#include "tests/support/golden.h"

namespace corv::snapshot {
namespace {

using corv::testing::read_golden;

// A header as a scan fills it, without semantic facts or files.
SnapshotMetadata populated_header() {
    SnapshotMetadata header;
    header.schema_version = "0.11.0";
    header.generated_at = "2026-01-02T03:04:05.000000000Z";
    header.roots = {"/work/app", "lib"};
    header.languages = {"typescript", "rust"};
    header.file_count = 1;
    header.total_loc = 42;
    header.scan_duration_ms = 7;
    // An unset ts_base_url and an empty rust_crate_roots stand beside filled members, so the
    // golden document fixes what becomes of a missing text and of an empty list.
    header.resolver_config = ResolverConfig{
        .ts_paths = {{"@/*", {"src/*"}}, {"$lib", {"src/lib", "lib"}}},
        .ts_base_url = std::nullopt,
        .py_roots = {"python"},
        .rust_crate_roots = {},
    };
    // The first manifest has all three nested summaries and the second has none, so one list
    // covers a present and an absent summary of each kind. The two cargo bins do the same one
    // level down: "app" has a path, "tool" has none.
    header.manifest_summary = {
        ManifestSummary{
            .root = "/work/app",
            .package_json =
                PackageJsonSummary{
                    .name = "app",
                    .package_type = "module",
                    .main = "dist/index.js",
                    .module = std::nullopt,
                    .types = "dist/index.d.ts",
                    .exports = {{".", "./dist/index.js"}},
                    .bin = {{"app-cli", "bin/cli.js"}},
                    .workspaces = {"packages/*"},
                    .scripts = {"build", "test"},
                    .package_manager = std::nullopt,
                },
            .cargo_toml =
                CargoTomlSummary{
                    .package_name = "app-core",
                    .workspace_members = {"crates/a"},
                    .workspace_default_members = {},
                    .lib_path = std::nullopt,
                    .bins = {{"app", "src/main.rs"}, {"tool", std::nullopt}},
                    .features = {"default"},
                    .crate_roots = {"src-tauri"},
                },
            .pyproject_toml = PyProjectSummary{"app-py", std::nullopt, {"serve"}, {"app.cli:main"}},
        },
        ManifestSummary{"lib", std::nullopt, std::nullopt, std::nullopt},
    };
    header.entrypoints = {{"src/main.ts", {"main", "cli"}}};
    // One of the four lists stays empty, and the last member of a drift row is unset under
    // declared_missing but filled under declared_unresolved.
    header.entrypoint_drift = EntrypointDriftSummary{
        .declared_missing = {{"package.json:main", "dist/index.js", std::nullopt}},
        .declared_without_marker = {},
        .code_only_entrypoints = {{"scripts/run.ts", {"script"}}},
        .declared_unresolved = {{"Cargo.toml:lib", "src/lib.rs", "unresolved manifest path"}},
    };
    header.git_repo = "app";
    header.git_owner_repo = "team/app";
    header.git_branch = "main";
    header.git_commit = "abc1234";
    header.git_scan_id = "main@abc1234";
    return header;
}

// A side-effect import of a package: no line, unresolved, no symbols.
ImportEntry bare_import(const std::string& package) {
    // `line` is not assigned, so it keeps the record's default. This entry is the sparse partner
    // of the fully spelled-out import in populated_file.
    ImportEntry entry;
    entry.source = package;
    entry.source_raw = package;
    entry.kind = ImportKind::SideEffect;
    entry.is_bare = true;
    entry.resolution = ImportResolution::Unknown;
    return entry;
}

// One file record with every nested record; list elements come in pairs
// where a member is left out in one and written in the other.
FileAnalysis populated_file() {
    FileAnalysis file;
    // The path holds two-byte and three-byte UTF-8 characters, so the byte comparison also fixes
    // how non-ASCII text is rendered. The same spelling returns in the edges, the export index and
    // the bridges of populated_snapshot.
    file.path = "src/ünïcode/名前.ts";
    file.loc = 42;
    file.language = "typescript";
    file.kind = "code";
    file.resource_kind = "image";
    file.is_test = true;
    file.is_flow_file = true;
    file.imports = {
        ImportEntry{
            .line = 1,
            .source = "./util",
            .source_raw = "'./util'",
            .kind = ImportKind::Static,
            .resolved_path = "src/util.ts",
            .is_bare = false,
            .symbols = {{"helper", std::nullopt, false}, {"default", "Main", true}},
            .resolution = ImportResolution::Local,
            .is_type_checking = false,
            .is_lazy = true,
            .is_crate_relative = false,
            .is_super_relative = false,
            .is_self_relative = false,
            .is_mod_declaration = false,
            .raw_path = "./util",
        },
        bare_import("react"),
    };
    // The three shapes a re-export takes here: a star, a named list with one renamed pair (x to y)
    // and one unchanged pair (z to z), and a named list with no names, which must stay distinct
    // from a star when read back.
    file.reexports = {
        ReexportEntry{"./a", reexport_kind::Star{}, "src/a.ts"},
        ReexportEntry{"./b", reexport_kind::Named{{{"x", "y"}, {"z", "z"}}}, std::nullopt},
        ReexportEntry{"./c", reexport_kind::Named{}, std::nullopt},
    };
    file.dynamic_imports = {"./lazy"};
    file.exports = {
        ExportSymbol{"run", "function", "named", 3, {{"a", "string", true}, {"b", std::nullopt, false}}, "sym#run"},
        ExportSymbol{"VALUE", "const", "default", std::nullopt, {}, ""},
    };
    file.local_symbols = {{"inner", "function", 9, "function inner() {", false}, {"tmp", "let", std::nullopt, "", true}};
    file.symbol_usages = {{"inner", 12, "inner()"}};
    file.command_calls = {
        CommandRef{"save_file", std::nullopt, 20, "Settings", "{ path }", std::nullopt},
        CommandRef{"plugin:fs|read", "read", 21, std::nullopt, std::nullopt, "fs"},
    };
    file.command_handlers = {CommandRef{"save_file", "saveFile", 30, std::nullopt, std::nullopt, std::nullopt}};
    file.command_payload_casing = {{"save_file", "filePath", "src/ünïcode/名前.ts", 20}};
    // One literal gathers the characters a JSON string has to escape (quote, backslash, control
    // characters with and without a short escape form) and two that may stand as they are, the
    // slash and é. The hex escape ends at the space after \x01, because a hex digit there would be
    // taken into it.
    file.string_literals = {{"quote \" backslash \\ tab \t ctrl \x01 nl \n cr \r bs \b ff \f slash / é", 5}};
    file.event_emits = {EventRef{"FILE_SAVED", "file-saved", 22, "emit", true, "{ id }", false}};
    file.event_listens = {EventRef{std::nullopt, "file-saved", 23, "listen", false, std::nullopt, true}};
    // FILE_SAVED is given ahead of A_FIRST, against alphabetical order, so the golden bytes show
    // which order the document uses.
    file.event_consts = {{"FILE_SAVED", "file-saved"}, {"A_FIRST", "a"}};
    file.matches = {{7, "const needle = 1;"}};
    file.entry_points = {"main"};
    file.tauri_registered_handlers = {"save_file"};
    // The largest 64-bit value, 18446744073709551615, fits neither a signed 64-bit integer nor a
    // double exactly, so a rendering or reading that passes through either would change it.
    file.mtime = std::numeric_limits<std::uint64_t>::max();
    file.size = 1024;
    file.py_race_indicators = {{8, "threading", "shared-dict", "high", "unguarded write"}};
    file.is_typed_package = true;
    file.local_uses = {"inner"};
    file.signature_uses = {{"run", SignatureUsage::parameter, "Options", 3}, {"run", SignatureUsage::return_type, "Result", std::nullopt}};
    file.routes = {{"express", "GET", "/api/items", "listItems", 40}, {"flask", "POST", std::nullopt, std::nullopt, 41}};
    file.pytest_fixtures = {"client"};
    file.has_weak_collections = true;
    file.dynamic_exec_templates = {{"plugins/{name}", {"plugins/"}, 50, "import"}};
    file.sys_modules_injections = {{"fake_mod", 51, "FakeModule()"}};
    file.semantic_facts_ref = SemanticFactsRef{3, true, false};
    // One method for each of four visibility forms. Restricted carries a text ("super") while the
    // others carry nothing, so both a bare form and one with a payload are written and read back.
    file.impl_methods = {
        ImplMethod{"new", "Store", std::nullopt, 60, false, impl_visibility::Public{}, true},
        ImplMethod{"drop", "Store", "Drop", std::nullopt, true, impl_visibility::Crate{}, false},
        ImplMethod{"peek", "Store", std::nullopt, 62, false, impl_visibility::Restricted{"super"}, true},
        ImplMethod{"raw", "Store", std::nullopt, 63, false, impl_visibility::Private{}, true},
    };
    file.cargo_targets = {{"app", CargoTargetKind::bin, "src/main.rs", "src-tauri"}};
    file.log_messages = {
        LogMessage{LogLevel::warn, "warn!", "disk {} low", 70, "check_disk"},
        LogMessage{LogLevel::panic, "panic!", "boom", 71, std::nullopt},
    };
    file.crate_membership = "app-core";
    return file;
}

// Covers the tagged alternatives of the semantic part: a classifier and reachability reasons with
// and without a payload, a role from each of two idiom sources, and dispatch edges with and
// without a handler file.
SemanticFacts populated_semantic_facts() {
    SemanticFacts facts;
    facts.idiom_tags = {
        {"src/main.rs::main", {IdiomTag{"rust-main", idiom_classifier::PrimaryEntrypoint{},
                                        RuntimeRole::PrimaryEntrypoint, IdiomSource::EmbeddedDefault, "fn main"}}},
        {"src/cli.rs::run", {IdiomTag{"custom", idiom_classifier::Custom{"Wizard"}, RuntimeRole::UserFacing,
                                      IdiomSource::UserOverride, "catalogue"}}},
    };
    facts.reachability.reached_symbols = {"src/main.rs::main", "src/cli.rs::run"};
    facts.reachability.unreached_symbols = {"src/old.rs::legacy"};
    // The keys a to g only number the cases. DirectImport, PhonyMakeTarget and Unknown carry no
    // data, while the others carry a text, an enum or both, and the reader must rebuild the same
    // alternative from what was written.
    facts.reachability.reasons = {
        {"a", reach_reason::DirectImport{}},
        {"b", reach_reason::DispatchHandler{"router", DispatchKind::HttpRoute}},
        {"c", reach_reason::SourceInclude{"Makefile"}},
        {"d", reach_reason::PhonyMakeTarget{}},
        {"e", reach_reason::RecipeShellCall{"build"}},
        {"f", reach_reason::IdiomRuntimeRole{RuntimeRole::EnvInput}},
        {"g", reach_reason::Unknown{}},
    };
    // 4294967295 is the largest unsigned 32-bit number. It would turn negative if the line passed
    // through a signed 32-bit integer.
    facts.dispatch_edges = {
        DispatchEdge{"src/router.ts", 4294967295u, DispatchKind::TauriInvoke, "save_file", "src-tauri/src/cmd.rs"},
        DispatchEdge{"Makefile", 3, DispatchKind::RecipeShellCall, "build", std::nullopt},
    };
    // API_KEY has one occurrence with a default text and one without. HOME has three empty lists,
    // so a contract known by name alone is covered too.
    facts.env_contracts = {
        EnvContract{"API_KEY", {"src/env.ts"}, {"startup"},
                    {EnvContractOccurrence{"src/env.ts", 2, "process.env", "dev-key", false},
                     EnvContractOccurrence{"src/env.ts", 9, "process.env", std::nullopt, true}}},
        EnvContract{"HOME", {}, {}, {}},
    };
    return facts;
}

// Joins the header, the file record and the semantic facts with the lists that link files to each
// other. Changing a value in any of these builders changes the document, so
// snapshot_populated.json has to change with it.
Snapshot populated_snapshot() {
    Snapshot snapshot;
    snapshot.metadata = populated_header();
    snapshot.files = {populated_file()};
    snapshot.edges = {{"src/ünïcode/名前.ts", "src/util.ts", "import"}};
    // The keys run, B, a are sorted neither by byte value (B, a, run) nor without regard to case
    // (a, B, run), so the golden file tells which order is written. B also has an empty file list.
    snapshot.export_index = {{"run", {"src/ünïcode/名前.ts"}}, {"B", {}}, {"a", {"x.ts", "y.ts"}}};
    // The first bridge is matched on both sides. The second has two callers and no handler, so a
    // location pair is written both as a value and as a missing one.
    snapshot.command_bridges = {
        CommandBridge{"save_file", {{"src/ünïcode/名前.ts", 20}}, LocationPair{"src-tauri/src/cmd.rs", 30}, true, true},
        CommandBridge{"orphan", {{"src/x.ts", 2}, {"src/y.ts", 3}}, std::nullopt, false, true},
    };
    snapshot.event_bridges = {
        EventBridge{"file-saved", {{"src/ünïcode/名前.ts", 22, "emit"}}, {{"src/ünïcode/名前.ts", 23}}, true, true},
        EventBridge{"quiet", {}, {}, false, false},
    };
    snapshot.barrels = {{"src/index.ts", "src/index:ts", 2, {"src/a:ts", "src/b:ts"}}};
    snapshot.semantic_facts = populated_semantic_facts();
    return snapshot;
}

// Sets two texts and leaves the rest at its defaults, which makes the golden document a record of
// how default values are rendered. NonUtf8CargoPathFailsBothRenderings also starts from it, so
// that its one file is the only thing that can fail.
Snapshot empty_snapshot() {
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    snapshot.metadata.generated_at = "2026-01-02T03:04:05.000000000Z";
    return snapshot;
}

// Pairs a golden document with the function that builds the same snapshot in memory. A function
// pointer keeps the parameter small and lets each test build its own copy when it runs.
struct GoldenCase {
    const char* golden;
    Snapshot (*build)();
    // GoogleTest finds this friend by argument-dependent lookup and prints the golden file's name
    // for the parameter. Without it the struct would show up as raw bytes.
    friend void PrintTo(const GoldenCase& c, std::ostream* out) { *out << c.golden; }
};

class SnapshotGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SnapshotGolden, WritesTheDocumentByteForByte) {
    const auto written = write_snapshot_json(GetParam().build());
    ASSERT_TRUE(written.ok()) << written.error().message;
    EXPECT_EQ(*written, read_golden(GetParam().golden));
    // The document ends at its closing brace with no newline after it. Stated apart from the
    // comparison above, this still holds if the golden file is regenerated with a trailing
    // newline.
    EXPECT_EQ(written->back(), '}');
}

TEST_P(SnapshotGolden, ValueViewEqualsTheWrittenDocumentReadBack) {
    const Snapshot snapshot = GetParam().build();
    const auto written = write_snapshot_json(snapshot);
    const auto value = snapshot_to_value(snapshot);
    ASSERT_TRUE(written.ok());
    ASSERT_TRUE(value.ok()) << value.error().message;
    // nlohmann::json keeps object members sorted by key, so this compares names and values but not
    // the order of members. The byte comparison in the test above is what guards the order.
    EXPECT_EQ(*value, nlohmann::json::parse(*written));
}

TEST_P(SnapshotGolden, ReaderGivesBackTheWrittenSnapshot) {
    const Snapshot snapshot = GetParam().build();
    // Reads the stored golden text, not fresh writer output, so a mistake made alike in writer and
    // reader cannot cancel itself out here.
    const auto read = parse_snapshot_json(read_golden(GetParam().golden));
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, snapshot);
}

// The name comes from the index: 0 is Empty, anything else is Populated. A third case needs its
// own name in this lambda, since GoogleTest refuses two parameterised tests of one name.
INSTANTIATE_TEST_SUITE_P(Documents, SnapshotGolden,
                         ::testing::Values(GoldenCase{"snapshot_empty.json", empty_snapshot},
                                           GoldenCase{"snapshot_populated.json", populated_snapshot}),
                         [](const auto& info) { return info.index == 0 ? std::string("Empty") : std::string("Populated"); });

TEST(SnapshotWriter, FreshFileRecordWritesAllButSixOfItsMembers) {
    const FileAnalysis fresh = analyzer::new_file_analysis("src/a.ts");
    std::string text;
    json::Writer out(text);
    ASSERT_TRUE(write_json(fresh, out).ok());
    // ordered_json keeps members in the order they were written, which the checks of the first and
    // last member below depend on.
    const auto written = nlohmann::ordered_json::parse(text);

    // The counts belong together: 44 members less the 6 names listed below leaves 38. A new member
    // of FileAnalysis breaks the first count and, if a fresh record writes it, the second as well.
    EXPECT_EQ(member_count<FileAnalysis>(), 44u);
    EXPECT_EQ(written.size(), 38u);
    for (const char* omitted : {"resource_kind", "sys_modules_injections", "semantic_facts_ref", "registered_symbols",
                                "dynamic_command_calls", "tauri_plugin_builder"}) {
        EXPECT_FALSE(written.contains(omitted)) << omitted;
    }
    // An unset crate_membership is written as null, unlike the six members above, which are left
    // out altogether when they hold nothing.
    EXPECT_TRUE(written.at("crate_membership").is_null());
    EXPECT_EQ(written.begin().key(), "path");
    EXPECT_EQ(written.back(), nullptr);  // crate_membership is the last one written
    // Looks at the raw text because parsing drops the layout: an empty list stays on one line,
    // with a space after the colon and a comma after the brackets.
    EXPECT_NE(text.find("\"imports\": [],\n"), std::string::npos);
}

TEST(SnapshotWriter, NonUtf8CargoPathFailsBothRenderings) {
    Snapshot snapshot = empty_snapshot();
    FileAnalysis file;
    // The byte 0xFF occurs nowhere in valid UTF-8, so this path has no faithful JSON form. Both
    // renderings must refuse it with the same message instead of replacing the byte.
    file.cargo_targets = {{"app", CargoTargetKind::lib, std::string("src/\xff.rs"), "src"}};
    snapshot.files = {file};

    const auto written = write_snapshot_json(snapshot);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().kind, ErrorKind::InvalidData);
    EXPECT_EQ(written.error().message, "path contains invalid UTF-8 characters");

    const auto value = snapshot_to_value(snapshot);
    ASSERT_FALSE(value.ok());
    EXPECT_EQ(value.error().message, "path contains invalid UTF-8 characters");
}

// Enough file records that the writer renders them on several threads and
// in more than one batch: the bytes equal the one-thread rendering.
Snapshot many_files_snapshot(std::size_t count) {
    Snapshot snapshot = populated_snapshot();
    snapshot.files.clear();
    for (std::size_t i = 0; i < count; ++i) {
        // Records 0, 3, 6 and so on are full and the two between them are default ones, so large
        // and small records alternate and pieces rendered in parallel differ in length.
        FileAnalysis file = i % 3 == 0 ? populated_file() : FileAnalysis{};
        // The index goes into both path and loc, so each record is unlike its neighbours and two
        // records swapped, lost or repeated would change the bytes.
        file.path = "src/f" + std::to_string(i) + ".ts";
        file.loc = i;
        snapshot.files.push_back(std::move(file));
    }
    return snapshot;
}

std::string written_on_one_thread(const Snapshot& snapshot) {
    std::string text;
    json::Writer out(text);
    // This has to be an EXPECT: a GoogleTest ASSERT returns without a value, which does not
    // compile in a function returning a string.
    EXPECT_TRUE(write_json(snapshot, out).ok());
    return text;
}

TEST(SnapshotWriter, ManyFileRecordsGiveTheSameBytesAsOneThread) {
    for (std::size_t count : {2u, 300u, 5000u}) {
        const Snapshot snapshot = many_files_snapshot(count);
        const auto written = write_snapshot_json(snapshot);
        ASSERT_TRUE(written.ok()) << written.error().message;
        // Compares inside EXPECT_TRUE so that a mismatch reports the file count alone. EXPECT_EQ
        // would print both documents, thousands of records long.
        EXPECT_TRUE(*written == written_on_one_thread(snapshot)) << count << " files";
    }
}

TEST(SnapshotWriter, AnUnwritableRecordAmongManyFailsTheDocument) {
    Snapshot snapshot = many_files_snapshot(3000);
    // 2500 leaves remainder 1 when divided by 3, so this is one of the default records and the bad
    // path is its sole cargo target. It sits far into the list, so the error has to travel back
    // from a late record after many good ones.
    snapshot.files[2500].cargo_targets = {{"app", CargoTargetKind::lib, std::string("src/\xff.rs"), "src"}};
    const auto written = write_snapshot_json(snapshot);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().message, "path contains invalid UTF-8 characters");
}

TEST(SnapshotWriter, BridgeAndManifestListsWriteAsArrays) {
    std::string text;
    json::Writer out(text);
    // A bridge with nothing on either side shows the difference between an empty list, written as
    // [], and a missing handler, written as null.
    ASSERT_TRUE(write_command_bridge_json({CommandBridge{"c", {}, std::nullopt, false, false}}, out).ok());
    EXPECT_EQ(text,
              "[\n  {\n    \"name\": \"c\",\n    \"frontend_calls\": [],\n    \"backend_handler\": null,\n"
              "    \"has_handler\": false,\n    \"is_called\": false\n  }\n]");

    // The buffer is emptied and a new Writer made for it, so that no nesting state of the first
    // document carries over into the second.
    text.clear();
    json::Writer empty_out(text);
    ASSERT_TRUE(write_manifest_summary_json({}, empty_out).ok());
    EXPECT_EQ(text, "[]");
}

TEST(SnapshotWriter, DeclaredEntryPointsAreWrittenLastAndOnlyWhenThere) {
    Snapshot snapshot = populated_snapshot();
    snapshot.metadata.declared_entry_points = {{"packages/p/package.json", "bin", "./lib/cli.js"},
                                               {"pyproject.toml", "project.scripts", "tool.cli:main"}};
    const auto written = write_snapshot_json(snapshot);
    ASSERT_TRUE(written.ok()) << written.error().message;
    // Parsed as ordered_json so that back() means the member written last. With plain json it
    // would be the last key in alphabetical order.
    const auto metadata = nlohmann::ordered_json::parse(*written).at("metadata");
    EXPECT_EQ(metadata.back(), nlohmann::ordered_json::parse(
                                   R"([{"manifest":"packages/p/package.json","field":"bin","target":"./lib/cli.js"},)"
                                   R"({"manifest":"pyproject.toml","field":"project.scripts","target":"tool.cli:main"}])"));
    const auto read = parse_snapshot_json(*written);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, snapshot);
    // Without any, the document is the one written before the member existed.
    EXPECT_EQ(write_snapshot_json(populated_snapshot()).value().find("declared_entry_points"), std::string::npos);
}

TEST(SnapshotWriter, AnalysisRevisionIsWrittenLastAndOnlyWhenKnown) {
    Snapshot snapshot = populated_snapshot();
    // Both optional members are set at once. With the revision alone, the check below could not
    // tell whether it comes after declared_entry_points.
    snapshot.metadata.declared_entry_points = {{"pyproject.toml", "project.scripts", "tool.cli:main"}};
    snapshot.metadata.analysis_revision = analysis_revision_current;
    const auto written = write_snapshot_json(snapshot);
    ASSERT_TRUE(written.ok()) << written.error().message;
    const auto metadata = nlohmann::ordered_json::parse(*written).at("metadata");
    EXPECT_EQ(metadata.back(), analysis_revision_current);
    // back() gives just the value, so the name is taken from the iterator before the end. Together
    // they show that it is this member, and not another of equal value, that comes last.
    EXPECT_EQ(std::prev(metadata.end()).key(), "analysis_revision");
    const auto read = parse_snapshot_json(*written);
    ASSERT_TRUE(read.ok()) << read.error().message;
    EXPECT_EQ(*read, snapshot);
    // A document of an earlier build reads as one of no revision and is
    // written back as it was.
    snapshot.metadata.analysis_revision.reset();
    const std::string earlier = write_snapshot_json(snapshot).value();
    EXPECT_EQ(earlier.find("analysis_revision"), std::string::npos);
    const auto reread = parse_snapshot_json(earlier);
    ASSERT_TRUE(reread.ok()) << reread.error().message;
    EXPECT_FALSE(reread->metadata.analysis_revision.has_value());
    // A snapshot without a revision must not count as analysed by this build, so a missing value
    // may never be taken for the current one.
    EXPECT_FALSE(analysed_by_this_build(reread->metadata));
}

}  // namespace
}  // namespace corv::snapshot
