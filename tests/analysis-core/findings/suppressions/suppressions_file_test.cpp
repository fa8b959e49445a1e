// The suppressions file as hand-edited files come: both entry forms, the two
// spellings of a kind, the faults that reject the whole file, and the
// warnings of files that cannot be read or parsed.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "findings/suppressions/suppressions_file.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The defaults let a row name only what it is about. The order type, symbol, file, reason, added
// is also the order of an entry written as an array.
Suppression entry(SuppressionType type, std::string symbol, std::optional<std::string> file = std::nullopt,
                  std::optional<std::string> reason = std::nullopt, std::string added = "2026-03-01") {
    return Suppression{type, std::move(symbol), std::move(file), std::move(reason), std::move(added)};
}

// One text with its outcome. An empty error means the text must parse to exactly the expected
// list; otherwise the list is ignored and the message must contain the error.
struct ReadCase {
    std::string name;
    std::string text;
    std::vector<Suppression> expected;
    std::string error{};  // a part of the message when the text is refused
};

class SuppressionsDocument : public ::testing::TestWithParam<ReadCase> {};

TEST_P(SuppressionsDocument, ReadsOrRefusesTheWholeText) {
    const ReadCase& c = GetParam();
    // The second argument is just a label for the source; the text comes from the row and no file
    // is opened.
    Result<std::vector<Suppression>> read = parse_suppressions(c.text, "s.toml");
    if (c.error.empty()) {
        ASSERT_TRUE(read.ok()) << read.error().message;
        // Order and repeats are part of the comparison, so the reader may neither sort nor merge
        // entries.
        EXPECT_EQ(*read, c.expected);
    } else {
        ASSERT_FALSE(read.ok());
        // A partial match leaves the rest of the message, such as the position, free to differ.
        EXPECT_NE(read.error().message.find(c.error), std::string::npos) << read.error().message;
    }
}

// Must stay above the case table, which copies it: within one source file such objects are
// initialized from top to bottom. The first and third entries are equal on purpose, to show that
// repeats survive.
const std::string kSaved =
    "# Corvane suppressions - findings marked as reviewed/OK\n"
    "# Edit manually or use: corv suppress <type> <symbol>\n"
    "# Clear all: corv suppress --clear\n\n"
    "[[suppress]]\ntype = \"twins\"\nsymbol = \"Message\"\nadded = \"2026-03-01\"\n\n"
    "[[suppress]]\ntype = \"dead_parrot\"\nsymbol = \"unused\"\nfile = \"src/a.ts\"\nreason = \"public API\"\n"
    "added = \"2026-03-02\"\n\n"
    "[[suppress]]\ntype = \"twins\"\nsymbol = \"Message\"\nadded = \"2026-03-01\"\n";

const std::vector<ReadCase> kCases = {
    {"saved_file_keeps_order_and_repeats", kSaved,
     {entry(SuppressionType::Twins, "Message"),
      entry(SuppressionType::DeadParrot, "unused", "src/a.ts", "public API", "2026-03-02"),
      entry(SuppressionType::Twins, "Message")}},
    {"empty_list", "suppress = []\n", {}},
    {"no_suppress_key", "other = 1\n[extra]\nx = true\n", {}},
    {"empty_text", "", {}},
    {"kind_as_table_and_extra_key",
     "[[suppress]]\nsymbol = \"a\"\nadded = \"d\"\nnote = 3\n[suppress.type.circular]\n",
     {entry(SuppressionType::Circular, "a", std::nullopt, std::nullopt, "d")}},
    {"kind_as_inline_table_with_empty_array",
     "suppress = [{type = {dead_export = []}, symbol = \"b\", added = \"d\"}]\n",
     {entry(SuppressionType::DeadExport, "b", std::nullopt, std::nullopt, "d")}},
    {"entry_as_array", "suppress = [[\"twins\", \"c\", \"f.ts\", \"r\", \"d\"]]\n",
     {entry(SuppressionType::Twins, "c", "f.ts", "r", "d")}},
    {"missing_added", "[[suppress]]\ntype = \"twins\"\nsymbol = \"a\"\n", {}, "missing field `added`"},
    {"missing_type", "[[suppress]]\nsymbol = \"a\"\nadded = \"d\"\n", {}, "missing field `type`"},
    {"capitalised_kind", "[[suppress]]\ntype = \"Twins\"\nsymbol = \"a\"\nadded = \"d\"\n", {},
     "unknown variant `Twins`"},
    {"kind_table_with_two_keys",
     "suppress = [{type = {twins = {}, circular = {}}, symbol = \"a\", added = \"d\"}]\n", {}, "a table of 2 keys"},
    {"kind_table_empty", "suppress = [{type = {}, symbol = \"a\", added = \"d\"}]\n", {}, "a table of 0 keys"},
    {"kind_table_with_value", "suppress = [{type = {twins = {x = 1}}, symbol = \"a\", added = \"d\"}]\n", {},
     "with a value"},
    {"symbol_not_text", "[[suppress]]\ntype = \"twins\"\nsymbol = 3\nadded = \"d\"\n", {},
     "invalid type for `symbol`"},
    {"suppress_not_a_list", "suppress = \"x\"\n", {}, "expected a sequence"},
    {"short_array_entry", "suppress = [[\"twins\", \"c\"]]\n", {}, "invalid length 2"},
    {"one_bad_entry_rejects_all",
     "[[suppress]]\ntype = \"twins\"\nsymbol = \"a\"\nadded = \"d\"\n[[suppress]]\ntype = \"nope\"\nsymbol = \"b\"\n"
     "added = \"d\"\n",
     {}, "at line 6"},
    {"syntax_error", "[[suppress]\n", {}, "line 1"},
};

// The row names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SuppressionsDocument, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

TEST(SuppressionsFile, KindsReadOnlyInTheirExactForm) {
    EXPECT_EQ(parse_suppression_type("dead_parrot"), SuppressionType::DeadParrot);
    EXPECT_EQ(parse_suppression_type("circular"), SuppressionType::Circular);
    // An unknown spelling gives an empty optional, and the match is case-sensitive.
    EXPECT_EQ(parse_suppression_type("Circular"), std::nullopt);
    EXPECT_EQ(name_of(SuppressionType::DeadExport), "dead_export");
}

TEST(SuppressionsFile, MissingFileIsAnEmptyListWithoutAWord) {
    TempDir root;
    ::testing::internal::CaptureStderr();
    // This loader takes the project root and finds the file itself, while the reader below takes
    // the path of the file. Both treat absence as normal.
    EXPECT_TRUE(load_suppressions(root.path()).empty());
    EXPECT_TRUE(read_suppressions_file(root.path() / "none.toml").empty());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(SuppressionsFile, LoadsFromTheProjectRoot) {
    TempDir root;
    root.write(".corvane/suppressions.toml", kSaved);
    // The repeated entry is counted too: loading does not merge what parsing kept.
    EXPECT_EQ(load_suppressions(root.path()).size(), 3u);
}

TEST(SuppressionsFile, BrokenFilesWarnAndGiveNothing) {
    TempDir root;
    // Readable and valid TOML, but the entry lacks its added field, so the failure comes from the
    // parse step.
    root.write(".corvane/suppressions.toml", "[[suppress]]\ntype = \"twins\"\nsymbol = \"a\"\n");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(load_suppressions(root.path()).empty());
    const std::string shown = (root.path() / ".corvane" / "suppressions.toml").string();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[corvane][warn] Failed to parse " + shown + ": missing field `added` at line 1 column 1\n");

    // Invalid UTF-8 is reported as a failure to read, not to parse, because the bytes are rejected
    // before the TOML is looked at.
    root.write("bad.toml", "suppress = [\"\xff\"]\n");
    // A directory exists but cannot be read as a file, so unlike a missing file it has to produce
    // a warning.
    fs::create_directory(root.path() / "dir.toml");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(read_suppressions_file(root.path() / "bad.toml").empty());
    EXPECT_TRUE(read_suppressions_file(root.path() / "dir.toml").empty());
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(warnings.find("Failed to read " + (root.path() / "bad.toml").string() +
                            ": stream did not contain valid UTF-8\n"),
              std::string::npos)
        << warnings;
    // The check stops after the colon, since the reason that follows is not pinned here.
    EXPECT_NE(warnings.find("Failed to read " + (root.path() / "dir.toml").string() + ": "), std::string::npos)
        << warnings;
}

// A repository cannot make the reader open a file outside it through a link.
TEST(SuppressionsFile, ALinkOutOfTheRootIsRefused) {
    TempDir outside;
    // The linked file holds valid entries, so an empty result can only come from refusing the link
    // and not from a parse error.
    outside.write("secret.toml", kSaved);
    TempDir root;
    fs::create_directory(root.path() / ".corvane");
    fs::create_symlink(outside.path() / "secret.toml", root.path() / ".corvane" / "suppressions.toml");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(load_suppressions(root.path()).empty());
    // The refusal must leave a warning, or it would look the same as a project without
    // suppressions.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("[corvane][warn] Failed to read "), std::string::npos);
}

}  // namespace
}  // namespace corv::analyzer::findings
