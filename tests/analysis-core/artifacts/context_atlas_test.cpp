// The context atlas writer: the nine files and their layouts, the payload
// cap, the identity fallbacks, the .gitignore, the refusal of links and a
// card that cannot be written.
#include "artifacts/context_atlas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "snapshot/json_writer.h"
#include "snapshot/reader/record_reader.h"
#include "tests/support/file_text.h"
#include "tests/support/golden.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

using corv::testing::read_text;

// The pack's root is /repo while the atlas is written into a temp directory, which lets the tests
// tell the recorded project from the place written to. Branch and commit join into the snapshot
// name main@abc123.
findings::ContextPack sample_pack() {
    findings::ContextPack pack = findings::new_context_pack({"/repo", "main", "abc123", std::nullopt});
    pack.action.next_safe_commands = {"corv scan"};
    pack.memory.source_chunks = {"hello"};
    return pack;
}

// Nine files are six cards plus manifest.md, manifest.json and receipt.json.
TEST(ContextAtlas, WritesNineFilesInTheirLayouts) {
    corv::testing::TempDir dir;
    auto manifest = write_context_atlas(dir.path(), sample_pack());
    ASSERT_TRUE(manifest) << manifest.error().message;
    const fs::path atlas = dir.path() / ".corvane/context-atlas";
    ASSERT_EQ(manifest->cards.size(), 6u);
    for (const ContextAtlasCard& card : manifest->cards) {
        const std::string text = read_text(atlas / card.path);
        // The manifest's sizes must describe the bytes really on disk. Lines are counted as
        // newline characters, so a last line without one would not count.
        EXPECT_EQ(card.bytes, text.size());
        EXPECT_EQ(card.lines, static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n')));
    }
    EXPECT_EQ(read_text(atlas / "00-core-map.md"), corv::testing::read_golden("context_atlas_core_map.md"));
    // The recommended start includes the atlas directory, unlike a card's path, which is the bare
    // file name.
    EXPECT_EQ(manifest->recommended_start, (atlas / "00-core-map.md").string());
    EXPECT_EQ(manifest->snapshot, "main@abc123");

    const std::string json = read_text(atlas / "manifest.json");
    EXPECT_TRUE(json.starts_with("{\n  \"protocol\": \"corvane.context_atlas.v1\",\n  \"status\": \"atlas_ready\","));
    // The JSON ends at its closing brace, with no newline after it; the receipt below ends the
    // same way.
    EXPECT_TRUE(json.ends_with("read.\"\n}"));
    EXPECT_NE(json.find("\"id\": \"core\",\n      \"title\": \"Core Map\",\n      \"path\": \"00-core-map.md\",\n"
                        "      \"lines\": "),
              std::string::npos);
    const std::string receipt = read_text(atlas / "receipt.json");
    EXPECT_TRUE(receipt.starts_with("{\n  \"cards\": [\n    \"00-core-map.md\","));
    EXPECT_TRUE(receipt.ends_with("\"snapshot\": \"main@abc123\"\n}"));
    const std::string readme = read_text(atlas / "manifest.md");
    EXPECT_TRUE(readme.starts_with("# Corvane Vevazar Adara\n\nProject: `/repo`\nSnapshot: `main@abc123`\n"));
    // Rows are numbered from 0 like the file names, so row 5 is the sixth and last card.
    EXPECT_NE(readme.find("| 5 | `05-risk-register.md` | "), std::string::npos);
    EXPECT_NE(readme.find("Current reading state: `0/6` context cards read.\n"), std::string::npos);
    // A new ignore file lists itself as well as the generated files, so the folder adds nothing
    // untracked to the user's repository.
    EXPECT_EQ(read_text(dir.path() / ".corvane/.gitignore"), ".gitignore\ncontext-atlas/\nreport.html\ncorvane-*.js\nscan.lock\nwatch.log\n");
}

// Filled by position, so the values depend on the order in which the struct declares its fields.
// Most of them are strings: swapping two in the declaration would still compile and would put
// values under other keys. The quote in the project and the newline in the why text exercise
// escaping.
ContextAtlasManifest small_manifest() {
    return ContextAtlasManifest{"p", "s", "/r\"q", "main@1", "t", "/r/a", "/r/a/m.md", "/r/a/m.json", "/r/a/c.md",
                                {ContextAtlasCard{"core", "Core", "c.md", 3, 40, "why\n", "x"}}, "m"};
}

TEST(ContextAtlas, ManifestJsonLayoutIsPrettyInDeclaredOrder) {
    // Here the keys follow the declaration, protocol first and message last, and not byte order.
    const Result<std::string> json = snapshot::to_pretty_json(small_manifest());
    ASSERT_TRUE(json);
    EXPECT_EQ(*json,
              "{\n  \"protocol\": \"p\",\n  \"status\": \"s\",\n  \"project\": \"/r\\\"q\",\n"
              "  \"snapshot\": \"main@1\",\n  \"generated_at\": \"t\",\n  \"atlas_dir\": \"/r/a\",\n"
              "  \"manifest\": \"/r/a/m.md\",\n  \"manifest_json\": \"/r/a/m.json\",\n"
              "  \"recommended_start\": \"/r/a/c.md\",\n  \"cards\": [\n    {\n      \"id\": \"core\",\n"
              "      \"title\": \"Core\",\n      \"path\": \"c.md\",\n      \"lines\": 3,\n      \"bytes\": 40,\n"
              "      \"why\": \"why\\n\",\n      \"saves_you_from\": \"x\"\n    }\n  ],\n  \"message\": \"m\"\n}");

    // Reading the text back and writing it again must give the same bytes, so the reader accepts
    // what the writer produces and loses no field.
    ContextAtlasManifest read;
    json::ReadError error;
    ASSERT_TRUE(snapshot::reading::read_document(*json, read, error)) << json::render_read_error(error);
    EXPECT_EQ(snapshot::to_pretty_json(read).value(), *json);
}

// An empty identity must not fail the write.
TEST(ContextAtlas, MissingIdentityFallsBack) {
    corv::testing::TempDir dir;
    fs::create_directories(dir.path() / ".corvane");
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the atlas writer looks at the file.
    std::ofstream(dir.path() / ".corvane/.gitignore") << "mine\n";
    auto manifest = write_context_atlas(dir.path(), findings::new_context_pack({}));
    ASSERT_TRUE(manifest);
    // Two fallbacks differ: the manifest records the directory written to as its project, while
    // the card heading below says unknown.
    EXPECT_EQ(manifest->project, dir.path().string());
    EXPECT_EQ(manifest->snapshot, "unknown@unknown");
    const std::string core = read_text(dir.path() / ".corvane/context-atlas/00-core-map.md");
    EXPECT_NE(core.find("Project: `unknown`\nSnapshot: `unknown@unknown`\n"), std::string::npos);
    // In the raw payload the absent facts stay null; the word unknown belongs to the readable
    // heading only.
    EXPECT_NE(core.find("\"project\": {\n    \"branch\": null,\n    \"canonical_root\": null,\n    \"commit\": null,\n"
                        "    \"snapshot_id\": null\n  },"),
              std::string::npos);
    EXPECT_EQ(read_text(dir.path() / ".corvane/.gitignore"), "mine\n");  // never touched
}

// The folder's ignore files written by earlier releases left the folder (or
// the watcher's lock and log) untracked in git: exactly those texts are
// brought up to date, through no link.
TEST(ContextAtlas, EarlierIgnoreFileIsUpdatedLinksAreNot) {
    // The first text lacks the line for the ignore file itself, and both lack the lock and log
    // lines. Both must end as the same current text, whereas a user's own text, as in the test
    // above, stays.
    for (const char* earlier : {"context-atlas/\nreport.html\ncorvane-*.js\n",
                                ".gitignore\ncontext-atlas/\nreport.html\ncorvane-*.js\n"}) {
        corv::testing::TempDir dir;
        fs::create_directories(dir.path() / ".corvane");
        std::ofstream(dir.path() / ".corvane/.gitignore") << earlier;
        ASSERT_TRUE(write_context_atlas(dir.path(), findings::new_context_pack({})));
        EXPECT_EQ(read_text(dir.path() / ".corvane/.gitignore"), ".gitignore\ncontext-atlas/\nreport.html\ncorvane-*.js\nscan.lock\nwatch.log\n") << earlier;
    }

    corv::testing::TempDir linked;
    corv::testing::TempDir elsewhere;
    // The target holds one of the texts that would be updated in a regular file, so finding it
    // unchanged shows that the link was not written through.
    std::ofstream(elsewhere.path() / "target") << "context-atlas/\nreport.html\ncorvane-*.js\n";
    fs::create_directories(linked.path() / ".corvane");
    // Whether the atlas as a whole is written in this case is left open: the result is dropped and
    // only the target is checked.
    fs::create_symlink(elsewhere.path() / "target", linked.path() / ".corvane/.gitignore");
    (void)write_context_atlas(linked.path(), findings::new_context_pack({}));
    EXPECT_EQ(read_text(elsewhere.path() / "target"), "context-atlas/\nreport.html\ncorvane-*.js\n");
}

TEST(ContextAtlas, PayloadIsCappedAtAThousandLines) {
    // An empty pack is enough, since the payload comes from the last argument.
    const findings::ContextPack pack = findings::new_context_pack({});
    auto card_of = [&](std::size_t numbers) {
        return render_atlas_card_markdown(pack, "T", "intro", "gap", nlohmann::json(std::vector<int>(numbers, 7)));
    };
    // A list of n numbers prints in n + 2 lines.
    const std::string whole = card_of(998);
    // 998 numbers and two brackets make exactly 1000 lines, which is still allowed in full.
    EXPECT_EQ(whole.find("// truncated"), std::string::npos);
    EXPECT_NE(whole.find("  7\n]\n```\n"), std::string::npos);
    // 999 numbers make 1001 lines. The bracket and 998 numbers are kept, 999 lines, and the marker
    // takes the thousandth. That leaves one number and the closing bracket out, hence 2 more
    // lines, and the last kept number still has its comma.
    const std::string cut = card_of(999);
    EXPECT_NE(cut.find("  7,\n// truncated: 2 more line(s); run `corv context --full --json` for raw data\n\n```\n"),
              std::string::npos);
}

// The link may stand at either level, the outer folder or the atlas folder inside it. An error
// alone is not enough: the directory behind the link must stay empty, so the refusal has to come
// before the first write.
TEST(ContextAtlas, RefusesLinkedDirectories) {
    corv::testing::TempDir dir;
    corv::testing::TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), dir.path() / ".corvane");
    EXPECT_FALSE(write_context_atlas(dir.path(), sample_pack()));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));

    corv::testing::TempDir second;
    // This time the outer folder is real, so only a check of the inner directory can catch the
    // link.
    fs::create_directories(second.path() / ".corvane");
    fs::create_directory_symlink(elsewhere.path(), second.path() / ".corvane/context-atlas");
    EXPECT_FALSE(write_context_atlas(second.path(), sample_pack()));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
}

TEST(ContextAtlas, AFailingCardStopsTheAtlasBeforeItsManifests) {
    corv::testing::TempDir dir;
    const fs::path atlas = dir.path() / ".corvane/context-atlas";
    // A directory where a card goes cannot be replaced by the card.
    fs::create_directories(atlas / "02-runtime-map.md/inside");
    // Cards are written in order, and the third one fails.
    EXPECT_FALSE(write_context_atlas(dir.path(), sample_pack()));
    // The earlier cards are not rolled back. What shows a reader that the atlas is incomplete is
    // the absence of the manifests, which is why they must come last.
    EXPECT_TRUE(fs::exists(atlas / "00-core-map.md"));
    EXPECT_TRUE(fs::exists(atlas / "01-structural-map.md"));
    for (const char* manifest : {"manifest.md", "manifest.json", "receipt.json"}) {
        EXPECT_FALSE(fs::exists(atlas / manifest)) << manifest;
    }
}

}  // namespace
}  // namespace corv::analyzer
