// The registry of a run: the project's override catalogues are applied in
// path order, all or nothing; every refusal is one warning and leaves the
// embedded catalogues in force.
#include "passes/semantic/override_catalogues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "tests/analysis-core/passes/semantic_fixture.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::semantic {
namespace {

namespace fs = std::filesystem;
using corv::testing::TempDir;

// A warning is this text, then the cause, then kFallback. The cause varies with temporary paths,
// so the tests compare only the fixed ends and a part of the middle.
const std::string kWarning = "[corvane][warn] semantic: idiom registry failed to load (";
const std::string kFallback = "); falling back to embedded defaults\n";

// The reasoning is placed inside a quoted TOML string without escaping, so it must not contain
// quotes or backslashes. The tests use it to tell which file supplied the entry.
std::string usage_override(const std::string& reasoning) {
    return "[[idiom]]\nname = \"usage\"\nclassifier = \"HelpPrinter\"\nruntime_role = \"UserFacing\"\n"
           "language = \"shell\"\nreasoning = \"" +
           reasoning + "\"\n";
}

struct Built {
    IdiomRegistry registry;
    std::string warnings;
};

Built build(const fs::path& root) {
    ::testing::internal::CaptureStderr();
    // The registry is built into a local first, so that everything it prints is there when the
    // captured text is fetched. Fetching also ends the capture; googletest does not allow a second
    // one to start before that.
    IdiomRegistry registry = build_idiom_registry(root);
    return {std::move(registry), ::testing::internal::GetCapturedStderr()};
}

std::string usage_reasoning(const IdiomRegistry& registry) {
    // The pointer is not checked. This holds as long as the registry has a shell entry "usage",
    // which the embedded catalogues supply even when all overrides are refused.
    return lookup_idiom(registry, LanguageKind::shell, "usage")->reasoning;
}

// Must equal the reasoning of "usage" in the embedded shell catalogue; editing that text means
// editing this one.
const std::string kEmbeddedUsage = "CLI help-text printer; reachable via --help or no-args invocation.";

TEST(OverrideCatalogues, NoDirectoryOrNoCatalogueMeansEmbeddedOnly) {
    TempDir repo;
    Built built = build(repo.path());
    EXPECT_EQ(built.warnings, "");
    EXPECT_EQ(usage_reasoning(built.registry), kEmbeddedUsage);

    // None of these names has the exact extension `.toml`: std::filesystem treats ".toml" as a
    // name without an extension, and "upper.TOML" differs in case. The last two hold invalid TOML,
    // so reading either would cause a warning.
    repo.write(".corvane/idioms/README.md", "not read\n");
    repo.write(".corvane/idioms/.toml", "not [ read\n");
    repo.write(".corvane/idioms/upper.TOML", "not [ read\n");
    built = build(repo.path());
    EXPECT_EQ(built.warnings, "");
    EXPECT_EQ(usage_reasoning(built.registry), kEmbeddedUsage);
}

TEST(OverrideCatalogues, LaterFileWinsAtTheEmbeddedPosition) {
    TempDir repo;
    // b.toml is written before a.toml, so "from b" can win only through the order of names, not
    // the order of creation. The entry stays at index 0 and the count at 25, as with any
    // replacement.
    repo.write(".corvane/idioms/b.toml", usage_override("from b"));
    repo.write(".corvane/idioms/a.toml", usage_override("from a"));
    const Built built = build(repo.path());
    EXPECT_EQ(built.warnings, "");
    const std::vector<IdiomEntry>& shell = built.registry.entries.at(Language{LanguageKind::shell, {}});
    EXPECT_EQ(shell.size(), 25u);
    EXPECT_EQ(shell[0].reasoning, "from b");
}

TEST(OverrideCatalogues, LinksAreFollowedInsideTheDirectoryOnly) {
    TempDir repo;
    // The two link targets would betray a read in different ways: notes.txt by changing the
    // reasoning, plain.txt by causing a warning.
    repo.write(".corvane/idioms/notes.txt", usage_override("through a link"));
    fs::create_symlink("notes.txt", repo.path() / ".corvane/idioms/extra.toml");
    repo.write(".corvane/idioms/plain.txt", "not [ read\n");
    fs::create_symlink("plain.txt", repo.path() / ".corvane/idioms/rules.toml");
    const Built built = build(repo.path());
    // extra.toml resolves to notes.txt (not a catalogue by its resolved
    // name); rules.toml to plain.txt: neither is read.
    EXPECT_EQ(built.warnings, "");
    EXPECT_EQ(usage_reasoning(built.registry), kEmbeddedUsage);

    // Here the name is reversed: alias.txt resolves to target.toml, which does count as a
    // catalogue. Both names lead to the same text, and loading it again would only replace the
    // entry with an equal one.
    repo.write(".corvane/idioms/target.toml", usage_override("linked catalogue"));
    fs::create_symlink("target.toml", repo.path() / ".corvane/idioms/alias.txt");
    EXPECT_EQ(usage_reasoning(build(repo.path()).registry), "linked catalogue");
}

TEST(OverrideCatalogues, AnyFailureDropsEveryOverride) {
    TempDir outside;
    // This file lives in a second temporary directory, outside every project the cases build.
    // `outside` and `foreign` are captured by reference and must outlive the table.
    const fs::path foreign = outside.write("notes.md", "x\n");
    struct Case {
        std::string name;
        std::function<void(const TempDir&)> arrange;
        std::string message_part;
    };
    const std::vector<Case> cases = {
        {"syntax error in one of three",
         [](const TempDir& repo) {
             // The valid files around the broken one matter: if only b.toml were skipped, "a" or
             // "c" would show up as the reasoning of "usage".
             repo.write(".corvane/idioms/a.toml", usage_override("a"));
             repo.write(".corvane/idioms/b.toml", "[[idiom]\n");
             repo.write(".corvane/idioms/c.toml", usage_override("c"));
         },
         "/b.toml: "},
        {"link leaving the directory",
         [&](const TempDir& repo) {
             repo.write(".corvane/idioms/a.toml", usage_override("a"));
             // The link has no catalogue name, yet it still fails the load. The check on where an
             // entry leads therefore comes before the filter by extension.
             fs::create_symlink(foreign, repo.path() / ".corvane/idioms/notes.md");
         },
         "idiom override entry escapes override dir: "},
        {"directory named like a catalogue",
         [](const TempDir& repo) {
             repo.write(".corvane/idioms/a.toml", usage_override("a"));
             // The name passes the extension filter although it is a directory, so the failure
             // comes from reading it.
             fs::create_directories(repo.path() / ".corvane/idioms/extra.toml");
         },
         "read semantic input "},
        {"idioms is a file", [](const TempDir& repo) { repo.write(".corvane/idioms", "x\n"); }, "read_dir "},
        {"idioms leaves the project",
         [&](const TempDir& repo) {
             // The parent has to exist before the link is made, because creating a symlink does
             // not create missing directories.
             fs::create_directories(repo.path() / ".corvane");
             fs::create_symlink(outside.path(), repo.path() / ".corvane/idioms");
         },
         "idiom override dir escapes project root: "},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps files and links of one arrangement out of the next.
        TempDir repo;
        c.arrange(repo);
        const Built built = build(repo.path());
        EXPECT_TRUE(built.warnings.starts_with(kWarning)) << c.name << ": " << built.warnings;
        EXPECT_TRUE(built.warnings.ends_with(kFallback)) << c.name;
        EXPECT_NE(built.warnings.find(c.message_part), std::string::npos) << c.name << ": " << built.warnings;
        // The closing line break is the only one allowed, so the cause, including a parser
        // message, has to fit on one line.
        EXPECT_EQ(std::count(built.warnings.begin(), built.warnings.end(), '\n'), 1) << c.name;
        EXPECT_EQ(usage_reasoning(built.registry), kEmbeddedUsage) << c.name;
    }
}

}  // namespace
}  // namespace corv::analyzer::semantic
