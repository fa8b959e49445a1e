// The snapshot identity: the fingerprint against a digest framed by hand,
// its independence from list order, the JSON form, the staleness outside
// git, and the context receipt.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "snapshot/snapshot_identity.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

// Checks the snapshot fingerprint, the identity JSON and the context receipt against one fixed
// snapshot held in memory. small_snapshot lists its files, imports, exports and edges out of
// order, and expected_digest hashes the same facts in sorted order with the framing spelled out by
// hand, so a match covers both the sorting and the byte layout. The identity and receipt tests
// then look for that same digest in their output. A field changed in small_snapshot needs the same
// change in expected_digest and in the literal counts further down.
FileAnalysis ts_file(std::string path, std::uint64_t loc, std::uint64_t size) {
    FileAnalysis file;
    file.path = std::move(path);
    file.language = "ts";
    file.kind = "code";
    file.loc = loc;
    file.size = size;
    return file;
}

// Puts src/b.ts at files[0], the only file with imports and exports. The fingerprint tests reach
// those lists through that index, so the order of the files here matters to them.
Snapshot small_snapshot() {
    Snapshot snapshot;
    snapshot.metadata.schema_version = "0.11.0";
    snapshot.metadata.generated_at = "2026-01-02T03:04:05.000000000Z";
    // The same root twice: the digest takes it once, while the identity still reports two roots.
    snapshot.metadata.roots = {"/r", "/r"};
    snapshot.metadata.languages = {"ts", "json"};
    snapshot.metadata.file_count = 2;
    snapshot.metadata.total_loc = 7;
    snapshot.metadata.git_branch = "main";
    snapshot.metadata.git_commit = "abc1234";
    snapshot.metadata.git_scan_id = "main@abc1234";
    FileAnalysis b = ts_file("src/b.ts", 5, 40);
    // Both imports share their source and raw text, so the line alone tells them apart and decides
    // their order in the digest.
    const auto import_of_a = [](std::optional<std::uint64_t> line) {
        ImportEntry entry;
        entry.line = line;
        entry.source = "./a";
        entry.source_raw = "./a";
        return entry;
    };
    b.imports = {import_of_a(2), import_of_a(std::nullopt)};
    b.exports = {ExportSymbol{.name = "z", .kind = "const", .export_type = "named", .line = 3, .params = {}, .symbol_id = {}},
                 ExportSymbol{.name = "b", .kind = "const", .export_type = "named", .line = std::nullopt, .params = {},
                              .symbol_id = {}}};
    snapshot.files = {b, ts_file("src/a.ts", 2, 20)};
    snapshot.edges = {GraphEdge{"src/b.ts", "src/a.ts", "import"}, GraphEdge{"src/a.ts", "src/b.ts", "import"}};
    // has_handler is true although backend_handler holds nothing; the digest expects the flag as
    // recorded, not one worked out from the handler.
    snapshot.command_bridges = {CommandBridge{
        .name = "save", .frontend_calls = {}, .backend_handler = std::nullopt, .has_handler = true, .is_called = false}};
    snapshot.event_bridges = {EventBridge{.name = "tick", .emits = {{"src/a.ts", 1, "emit"}}, .listens = {}}};
    return snapshot;
}

// The fields of `small_snapshot`, in the order and form the fingerprint
// takes them, framed here without the library's framing.
std::string expected_digest() {
    const std::vector<std::pair<std::string, std::string>> fields{
        {"schema_version", "0.11.0"}, {"root", "/r"}, {"language", "json"}, {"language", "ts"},
        {"metadata_file_count", "2"}, {"metadata_total_loc", "7"}, {"git_repo", ""}, {"git_owner_repo", ""},
        {"git_branch", "main"}, {"git_commit", "abc1234"}, {"git_scan_id", "main@abc1234"},
        {"file_path", "src/a.ts"}, {"file_language", "ts"}, {"file_kind", "code"}, {"file_loc", "2"},
        {"file_size", "20"},
        {"file_path", "src/b.ts"}, {"file_language", "ts"}, {"file_kind", "code"}, {"file_loc", "5"},
        {"file_size", "40"},
        {"import_source", "./a"}, {"import_raw", "./a"}, {"import_line", "None"},
        {"import_source", "./a"}, {"import_raw", "./a"}, {"import_line", "Some(2)"},
        {"export_name", "b"}, {"export_kind", "const"}, {"export_type", "named"}, {"export_line", "None"},
        {"export_name", "z"}, {"export_kind", "const"}, {"export_type", "named"}, {"export_line", "Some(3)"},
        {"edge_from", "src/a.ts"}, {"edge_to", "src/b.ts"}, {"edge_label", "import"},
        {"edge_from", "src/b.ts"}, {"edge_to", "src/a.ts"}, {"edge_label", "import"},
        {"command", "save"}, {"command_has_handler", "true"}, {"command_is_called", "false"},
        {"event", "tick"}, {"event_emit_count", "1"}, {"event_listen_count", "0"},
    };
    std::string bytes;
    // Writes a length as eight bytes, least significant first: the 14 characters of schema_version
    // give 0e and seven zero bytes. With a length before each name and value, moving a character
    // from one to the next changes the bytes, which plain joining would not show.
    const auto length = [&](std::size_t n) {
        for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<char>((n >> (8 * i)) & 0xff));
    };
    for (const auto& [name, value] : fields) {
        length(name.size());
        bytes += name;
        length(value.size());
        bytes += value;
    }
    return hash::sha256_hex(bytes);
}

TEST(SnapshotFingerprint, MatchesTheFramedFields) {
    EXPECT_EQ(snapshot_fingerprint_value(small_snapshot()), expected_digest());
}

TEST(SnapshotFingerprint, IgnoresListOrderButNotContent) {
    const std::string base = snapshot_fingerprint_value(small_snapshot());
    // One edit to the fixed snapshot; same tells whether the fingerprint must survive it, and name
    // labels a failure.
    struct Change {
        std::string name;
        std::function<void(Snapshot&)> apply;
        bool same;
    };
    // The reversals act on lists of two entries, so each really changes the order. The last three
    // edits alter content: export z moves from Some(3) to Some(4), one edge gets another label,
    // and the listen count of tick goes from 0 to 1.
    const std::vector<Change> changes{
        {"files reversed", [](Snapshot& s) { std::reverse(s.files.begin(), s.files.end()); }, true},
        {"edges reversed", [](Snapshot& s) { std::reverse(s.edges.begin(), s.edges.end()); }, true},
        {"imports reversed", [](Snapshot& s) { std::reverse(s.files[0].imports.begin(), s.files[0].imports.end()); }, true},
        {"exports reversed", [](Snapshot& s) { std::reverse(s.files[0].exports.begin(), s.files[0].exports.end()); }, true},
        {"time and duration", [](Snapshot& s) { s.metadata.generated_at = "later"; s.metadata.scan_duration_ms = 9; }, true},
        {"root once", [](Snapshot& s) { s.metadata.roots = {"/r"}; }, true},
        {"export line", [](Snapshot& s) { s.files[0].exports[0].line = 4; }, false},
        {"edge label", [](Snapshot& s) { s.edges[0].label = "reexport"; }, false},
        {"listen added", [](Snapshot& s) { s.event_bridges[0].listens.emplace_back("src/b.ts", 2); }, false},
    };
    for (const Change& change : changes) {
        // A fresh snapshot for each case keeps one edit from carrying over into the next.
        Snapshot changed = small_snapshot();
        change.apply(changed);
        EXPECT_EQ(snapshot_fingerprint_value(changed) == base, change.same) << change.name;
    }
}

TEST(SnapshotIdentity, JsonOutsideGit) {
    corv::testing::TempDir plain;
    Snapshot snapshot = small_snapshot();
    // With the recorded branch, commit and scan id cleared and no git repository in the directory,
    // neither side can supply a git value.
    snapshot.metadata.git_branch.reset();
    snapshot.metadata.git_commit.reset();
    snapshot.metadata.git_scan_id.reset();
    snapshot.metadata.roots = {};
    const nlohmann::json identity = snapshot_identity_json(build_snapshot_identity(snapshot, plain.path()));
    // The whole object is compared, so unknown git values must be present as null; leaving a key
    // out would fail here.
    EXPECT_EQ(identity["git"], nlohmann::json::parse(
                                   R"({"branch":null,"commit":null,"owner_repo":null,"repo":null,"scan_id":null})"));
    // git has no answer there: no dirty flag, and stale follows the commit alone.
    EXPECT_EQ(identity["staleness"], nlohmann::json::parse(R"({"commit_stale":false,"dirty_worktree":null,"stale":false})"));
    EXPECT_EQ(identity["fingerprint"]["algorithm"], "sha256:corvane-snapshot-authority-v1");
    // The count follows the recorded roots: an empty list gives 0, not 1 for the project directory
    // passed in.
    EXPECT_EQ(identity["fingerprint"]["root_count"], 0);
    EXPECT_EQ(identity["fingerprint"]["file_count"], 2);
    EXPECT_EQ(identity["fingerprint"]["edge_count"], 2);
    EXPECT_EQ(identity["generated_at"], "2026-01-02T03:04:05.000000000Z");
}

TEST(SnapshotIdentity, RootListedTwiceCountsTwice) {
    corv::testing::TempDir plain;
    const nlohmann::json identity =
        snapshot_identity_json(build_snapshot_identity(small_snapshot(), plain.path()));
    // The duplicate is dropped for the digest alone: root_count and roots keep both entries, while
    // the value below equals a digest framed with a single root pair.
    EXPECT_EQ(identity["fingerprint"]["root_count"], 2);
    EXPECT_EQ(identity["roots"], nlohmann::json::parse(R"(["/r","/r"])"));
    EXPECT_EQ(identity["fingerprint"]["value"], expected_digest());
}

// A relative recorded root is the project's, wherever the process runs.
TEST(SnapshotIdentity, RelativeRootIsTakenInTheProject) {
    // Both states are run because a flag stuck at one value would pass half of this test.
    for (const bool dirty : {false, true}) {
        corv::testing::FixtureRepo repo({{"a.ts", "export const a = 1;\n"}}, corv::testing::FixtureRepo::Git::Commit);
        // Written after the fixture's commit, so b.ts is untracked, and that is enough to count as
        // dirty.
        if (dirty) repo.write("b.ts", "export const b = 2;\n");
        Snapshot snapshot = small_snapshot();
        snapshot.metadata.roots = {"."};
        const SnapshotIdentity identity = build_snapshot_identity(snapshot, repo.path());
        EXPECT_EQ(identity.staleness.dirty_worktree, std::optional<bool>(dirty));
        // Expected in the clean pass too: the recorded abc1234 differs from HEAD, and that alone
        // makes the snapshot stale.
        EXPECT_EQ(identity.staleness.stale, true) << "the recorded commit is not HEAD";
        EXPECT_TRUE(identity.staleness.commit_stale);
    }
}

TEST(ContextReceipt, NamesTheSectionsAndBindsThePack) {
    corv::testing::TempDir plain;
    const std::string project = plain.path().string();
    const std::string value = expected_digest();
    // The last argument decides about memory: false lists that section as skipped and sets sorrel
    // to disabled, true loads it and sets enabled.
    const nlohmann::json without = build_context_receipt("ctx_1", project, small_snapshot(), false);
    EXPECT_EQ(without["sections_loaded"],
              nlohmann::json::parse(R"(["identity","risk","action","authority","structural","runtime"])"));
    EXPECT_EQ(without["sections_skipped"], nlohmann::json::parse(R"(["memory"])"));
    EXPECT_EQ(without["sorrel"], "disabled");
    EXPECT_EQ(without["snapshot"]["fingerprint"]["value"], value);
    // The receipt hash covers the id, the project path, the fingerprint and the loaded section
    // names, joined with no separators or lengths, unlike the fingerprint's framing. The names
    // enter in the order of sections_loaded, so reordering the sections changes the hash.
    EXPECT_EQ(without["sha256"],
              hash::sha256_hex("ctx_1" + project + value + "identityriskactionauthoritystructuralruntime"));

    const nlohmann::json with = build_context_receipt("ctx_1", project, small_snapshot(), true);
    EXPECT_EQ(with["sections_loaded"].back(), "memory");
    EXPECT_EQ(with["sections_skipped"], nlohmann::json::array());
    EXPECT_EQ(with["sorrel"], "enabled");
    // Same id, project and snapshot as before; only the added memory at the end makes this hash
    // differ from the one above.
    EXPECT_EQ(with["sha256"],
              hash::sha256_hex("ctx_1" + project + value + "identityriskactionauthoritystructuralruntimememory"));
}

}  // namespace
}  // namespace corv::snapshot
