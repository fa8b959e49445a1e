// The suppressions store: which additions count as already present, removal
// by type and symbol, the exact file layout, its round trip through the
// reader, and a save that never writes through a linked `.corvane`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "findings/suppressions/suppressions_file.h"
#include "findings/suppressions/suppressions_store.h"
#include "platform/fd_io.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using Type = SuppressionType;

// The fixed date and empty reason make two entries with the same arguments equal, which the list
// comparisons below rely on.
Suppression entry(Type type, std::string symbol, std::optional<std::string> file = std::nullopt) {
    return {.type = type, .symbol = std::move(symbol), .file = std::move(file), .reason = {}, .added = "2026-03-01"};
}

TEST(AddSuppression, KeepsOneEntryPerCoveredFinding) {
    struct Case {
        const char* name;
        std::vector<Suppression> before;
        Type type;
        std::string symbol;
        std::optional<std::string> file;
        // 1 means the new finding was already covered and nothing was added; 2 means an entry was
        // appended.
        std::size_t size_after;
    };
    // An entry without a file covers the symbol in any file, but one bound to a file does not
    // cover the wider request. Type and symbol must match exactly, including case: "A" does not
    // cover "a".
    const Case cases[] = {
        {"same twice", {entry(Type::Twins, "Message")}, Type::Twins, "Message", std::nullopt, 1},
        {"file-less covers a file", {entry(Type::DeadParrot, "f")}, Type::DeadParrot, "f", "src/utils.ts", 1},
        {"file-bound does not cover file-less", {entry(Type::DeadParrot, "f", "src/utils.ts")}, Type::DeadParrot, "f",
         std::nullopt, 2},
        {"other file", {entry(Type::DeadParrot, "f", "a.ts")}, Type::DeadParrot, "f", "b.ts", 2},
        {"other type", {entry(Type::DeadParrot, "f")}, Type::DeadExport, "f", std::nullopt, 2},
        {"other symbol", {entry(Type::Twins, "A")}, Type::Twins, "a", std::nullopt, 2},
    };
    for (const Case& test : cases) {
        // The function changes the list in place, so each case works on a copy and the original
        // stays available for the comparison.
        std::vector<Suppression> list = test.before;
        add_suppression(list, test.type, test.symbol, test.file, "ok");
        ASSERT_EQ(list.size(), test.size_after) << test.name;
        // A covered addition must not pass its reason "ok" on to the entry that is already there.
        EXPECT_EQ(list.front(), test.before.front()) << test.name << ": existing entry untouched";
        if (test.size_after == 2) {
            EXPECT_EQ(list.back().reason, "ok");
            // The date is set at the time of the call, so only its shape can be checked: ten
            // characters with a dash after the four-digit year.
            EXPECT_EQ(list.back().added.size(), 10U);
            EXPECT_EQ(list.back().added[4], '-');
        }
    }
}

TEST(RemoveSuppression, DropsEveryFileOfTheSymbol) {
    // The symbol has one entry bound to a file, one without a file and one of another type;
    // removal takes the first two and leaves the third.
    std::vector<Suppression> list = {entry(Type::DeadParrot, "f", "a.ts"), entry(Type::Twins, "f"),
                                     entry(Type::DeadParrot, "f")};
    EXPECT_TRUE(remove_suppression(list, Type::DeadParrot, "f"));
    EXPECT_EQ(list, std::vector<Suppression>{entry(Type::Twins, "f")});
    // The result tells whether anything was removed, so a second call returns false.
    EXPECT_FALSE(remove_suppression(list, Type::DeadParrot, "f"));
}

TEST(RenderSuppressions, WritesTheExactLayout) {
    const std::string header =
        "# Corvane suppressions - findings marked as reviewed/OK\n"
        "# Edit manually or use: corv suppress <type> <symbol>\n"
        "# Clear all: corv suppress --clear\n"
        "\n";
    // An empty list is written as an explicit empty array rather than as a bare header.
    EXPECT_EQ(render_suppressions_file({}), header + "suppress = []\n");
    Suppression full = entry(Type::DeadParrot, "unusedFunc", "src/utils.ts");
    full.reason = "kept for the plugin API";
    // Absent file and reason produce no line at all, and the blank line stands between entries but
    // not after the last one.
    EXPECT_EQ(render_suppressions_file({entry(Type::Twins, "Message"), full}),
              header +
                  "[[suppress]]\ntype = \"twins\"\nsymbol = \"Message\"\nadded = \"2026-03-01\"\n\n"
                  "[[suppress]]\ntype = \"dead_parrot\"\nsymbol = \"unusedFunc\"\nfile = \"src/utils.ts\"\n"
                  "reason = \"kept for the plugin API\"\nadded = \"2026-03-01\"\n");
}

TEST(RenderSuppressions, ReadsBackWhatItWrites) {
    // Quotes, backslashes, a tab, a line break and control characters are the parts a TOML string
    // has to escape. Without escaping, the file would fail to parse or come back changed.
    Suppression awkward = entry(Type::Circular, "say \"hi\"\\now", "dir\\a\tb.ts");
    awkward.reason = "line one\nline two\x01\x7f é";
    const std::vector<std::vector<Suppression>> lists = {{}, {entry(Type::Twins, "Message")}, {awkward}};
    for (const auto& list : lists) {
        Result<std::vector<Suppression>> read = parse_suppressions(render_suppressions_file(list), "test");
        ASSERT_TRUE(read) << read.error().message;
        EXPECT_EQ(*read, list);
    }
}

TEST(SaveSuppressions, CreatesTheFolderAndReplacesTheFile) {
    testing::TempDir dir;
    // A fresh directory has no .corvane folder, so the first save has to create it.
    ASSERT_TRUE(save_suppressions(dir.path(), {entry(Type::Twins, "A")}));
    // Saving an empty list must replace the earlier entry, not merge with it.
    ASSERT_TRUE(save_suppressions(dir.path(), {}));
    EXPECT_EQ(load_suppressions(dir.path()), std::vector<Suppression>{});
    EXPECT_EQ(platform::read_file(dir.path() / ".corvane" / "suppressions.toml").value(), render_suppressions_file({}));
}

TEST(SaveSuppressions, NeverWritesThroughLinks) {
    testing::TempDir repo;
    testing::TempDir outside;
    // Here the folder itself is the link, and the save must fail with an error that names it.
    fs::create_directory_symlink(outside.path(), repo.path() / ".corvane");
    Result<void> saved = save_suppressions(repo.path(), {entry(Type::Twins, "A")});
    ASSERT_FALSE(saved);
    EXPECT_NE(saved.error().message.find(".corvane"), std::string::npos);
    // Checked before theirs.toml is created in the same directory; it also shows that no temporary
    // file was left there.
    EXPECT_TRUE(fs::is_empty(outside.path()));

    // Now the folder is real and only the file is a link. This save succeeds, because it replaces
    // the link with a regular file instead of following it.
    testing::TempDir linked_file_repo;
    fs::create_directory(linked_file_repo.path() / ".corvane");
    const fs::path target = outside.path() / "theirs.toml";
    // The unnamed stream is destroyed at the end of the statement, so the text is flushed and the
    // file closed before the save runs.
    std::ofstream(target) << "kept";
    fs::create_symlink(target, linked_file_repo.path() / ".corvane" / "suppressions.toml");
    ASSERT_TRUE(save_suppressions(linked_file_repo.path(), {entry(Type::Twins, "A")}));
    // Both checks are needed: the target keeps its content, and the path in the project no longer
    // is a link.
    EXPECT_EQ(platform::read_file(target).value(), "kept");
    EXPECT_FALSE(fs::is_symlink(linked_file_repo.path() / ".corvane" / "suppressions.toml"));
}

}  // namespace
}  // namespace corv::analyzer::findings
