// Reading a recorded source again: the refusals, the two forms' answers for
// a missing file, resolution against the scanned roots (never the working
// directory) and confinement to them, linked files and folders included.
#include "passes/semantic/semantic_input.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/temp_dir.h"

namespace corv::analyzer::semantic {
namespace {

namespace fs = std::filesystem;
using corv::testing::TempDir;

// Folds both outcomes into one string for comparison. The "ok: " in front keeps a file's content
// from being mistaken for an error message.
std::string message_of(const Result<std::string>& result) { return result ? "ok: " + *result : result.error().message; }

TEST(SemanticInput, RefusesEmptyAndParentSteps) {
    TempDir repo;
    repo.write("scripts/build.sh", "echo\n");
    const ScannedRoots roots = scanned_roots({repo.path()});
    EXPECT_EQ(message_of(read_semantic_input(roots, "")), "empty path supplied to semantic input validator");
    // The lenient form forgives absence only. An empty path is refused by both forms with the same
    // message.
    EXPECT_EQ(read_semantic_input_if_present(roots, "").error().message,
              "empty path supplied to semantic input validator");
    // No build.sh lies at the top of the repository, yet the message is about the parent step, so
    // the path is refused for its form before the file is looked up. A leading "./" is accepted,
    // as the next check shows.
    EXPECT_EQ(message_of(read_semantic_input(roots, "scripts/../build.sh")),
              "parent-dir traversal in semantic input path: scripts/../build.sh");
    EXPECT_EQ(message_of(read_semantic_input(roots, "./scripts/build.sh")), "ok: echo\n");
}

TEST(SemanticInput, MissingFileIsAnErrorOnlyInTheStrictForm) {
    TempDir repo;
    const ScannedRoots roots = scanned_roots({repo.path()});
    EXPECT_EQ(message_of(read_semantic_input(roots, "gone.sh")), "canonicalize semantic input path gone.sh");
    // Absence is a success holding an empty optional, so a caller has to check the result first
    // and the optional second.
    Result<std::optional<std::string>> lenient = read_semantic_input_if_present(roots, "gone.sh");
    ASSERT_TRUE(lenient);
    EXPECT_FALSE(lenient->has_value());
}

TEST(SemanticInput, ResolvesAgainstTheRootItWasRecordedUnder) {
    TempDir first;
    TempDir second;
    second.write("lib/x.py", "x = 1\n");
    // The first root has no such file, so the search has to go on to the second instead of failing
    // there.
    const ScannedRoots roots = scanned_roots({first.path(), second.path()});
    EXPECT_EQ(message_of(read_semantic_input(roots, "lib/x.py")), "ok: x = 1\n");
}

TEST(SemanticInput, DoesNotReadOutsideTheRoots) {
    TempDir repo;
    TempDir outside;
    const fs::path secret = outside.write("secret.sh", "x\n");
    // The link itself is inside the root and only its target is outside. A check on the path as
    // written would let it through.
    fs::create_symlink(secret, repo.path() / "link.sh");
    const ScannedRoots roots = scanned_roots({repo.path()});
    EXPECT_EQ(message_of(read_semantic_input(roots, "link.sh")),
              "semantic input path escapes the scanned roots: link.sh");
    // An absolute path is held to the roots as well, and the message repeats it as given.
    EXPECT_EQ(message_of(read_semantic_input(roots, secret.string())),
              "semantic input path escapes the scanned roots: " + secret.string());
    // The lenient form answers an escaping path as if the file were absent. It does not read the
    // target and does not report an error.
    Result<std::optional<std::string>> lenient = read_semantic_input_if_present(roots, "link.sh");
    ASSERT_TRUE(lenient);
    EXPECT_FALSE(lenient->has_value());
    // Nor through a linked folder, also once a file beside the link was read.
    repo.write("inside.sh", "y\n");
    // Created after the roots were scanned, so the refusal below cannot come from anything noted
    // about the link at that time.
    fs::create_directory_symlink(outside.path(), repo.path() / "out");
    EXPECT_EQ(message_of(read_semantic_input(roots, "inside.sh")), "ok: y\n");
    EXPECT_EQ(message_of(read_semantic_input(roots, "out/secret.sh")),
              "semantic input path escapes the scanned roots: out/secret.sh");
}

TEST(SemanticInput, ReadFailuresNameTheCanonicalPath) {
    TempDir repo;
    // Neither 0xff nor 0xfe can occur in UTF-8, so these files resolve properly and fail only when
    // read as text.
    repo.write("bad.sh", "\xff\xfe\n");
    repo.write("target.sh", "\xff\n");
    // A directory with a script's name: it exists and lies within the root, so resolving succeeds
    // and the reading is what fails.
    fs::create_directories(repo.path() / "dir.sh");
    fs::create_symlink(repo.path() / "target.sh", repo.path() / "link.sh");
    repo.write("real/bad.sh", "\xff\n");
    fs::create_directory_symlink(repo.path() / "real", repo.path() / "alias");
    const ScannedRoots roots = scanned_roots({repo.path()});
    // The temporary directory may itself be reached through a link, so the expected messages are
    // built from its resolved path.
    const std::string canonical = fs::canonical(repo.path()).string();
    EXPECT_EQ(message_of(read_semantic_input(roots, "bad.sh")), "read semantic input " + canonical + "/bad.sh");
    EXPECT_EQ(message_of(read_semantic_input(roots, "dir.sh")), "read semantic input " + canonical + "/dir.sh");
    // The message names the link's target, not the recorded path. The lenient form reports this
    // too, since a file that exists but cannot be read is not an absent one.
    EXPECT_EQ(read_semantic_input_if_present(roots, "link.sh").error().message,
              "read semantic input " + canonical + "/target.sh");
    // A linked folder in the middle of the path is resolved in the same way: "alias" becomes
    // "real". Links that stay within the root are followed, not refused.
    EXPECT_EQ(message_of(read_semantic_input(roots, "alias/bad.sh")),
              "read semantic input " + canonical + "/real/bad.sh");
}

}  // namespace
}  // namespace corv::analyzer::semantic
