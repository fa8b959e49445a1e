// Cargo manifests: package targets by table and convention, workspace
// members, the owning manifest and the crate source directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "lang/rust/cargo_manifest.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using snapshot::CargoTargetKind;

// Leaves out `crate_root`, which `summarize` checks by itself, and keeps the path as relative text
// so that expectations don't depend on the temporary directory. The defaulted comparison lets
// whole vectors be compared at once.
struct TargetSummary {
    std::string name;
    CargoTargetKind kind;
    std::string path;  // relative to the package directory
    bool operator==(const TargetSummary&) const = default;
};

// Also checks that each target carries `dir` as its crate root, so `dir` must be spelled as it was
// for the read. `lexically_relative` works on the text alone, so targets whose files don't exist
// can be summarized too.
std::vector<TargetSummary> summarize(const CrateTargets& crate, const fs::path& dir) {
    std::vector<TargetSummary> summary;
    for (const snapshot::CargoTarget& target : crate.targets) {
        EXPECT_EQ(target.crate_root, dir);
        summary.push_back({target.name, target.kind, target.path.lexically_relative(dir).string()});
    }
    return summary;
}

// Accepts a manifest or its directory, as `read_cargo_targets` does. On an error it records a
// failure without stopping the test and returns an empty `CrateTargets`, so callers must check the
// size before they index.
CrateTargets read_ok(const fs::path& path) {
    ManifestResult<CrateTargets> read = read_cargo_targets(path);
    if (auto* error = std::get_if<std::string>(&read)) ADD_FAILURE() << *error;
    return std::get_if<CrateTargets>(&read) ? std::get<CrateTargets>(read) : CrateTargets{};
}

TEST(CargoTargets, ConventionsAndTables) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {{"Cargo.toml", "[package]\nname = \"my-tool\"\n"},
                                              {"src/lib.rs", ""},
                                              {"src/main.rs", ""}});
    CrateTargets crate = read_ok(dir.path() / "Cargo.toml");
    EXPECT_EQ(crate.package_name, "my-tool");
    // The library name turns hyphens into underscores, `my-tool` to `my_tool`, while the binary
    // keeps the package name as written.
    EXPECT_EQ(summarize(crate, dir.path()), (std::vector<TargetSummary>{{"my_tool", CargoTargetKind::lib, "src/lib.rs"},
                                                                        {"my-tool", CargoTargetKind::bin, "src/main.rs"}}));

    // Only the manifest is replaced; `src/lib.rs` and `src/main.rs` stay from the first half. The
    // `[lib]` path must therefore win over the conventional file that still exists.
    testing::write_fixture_files(dir.path(), {{"Cargo.toml",
                                               "[package]\nname = \"my-tool\"\n[lib]\npath = \"lib.rs\"\n"
                                               "[[bin]]\nname = \"a\"\npath = \"tools/a.rs\"\n[[bin]]\n"
                                               "[[example]]\nname = \"demo\"\n[[test]]\nname = \"it\"\n"
                                               "[[bench]]\nname = \"speed\"\npath = \"/abs/speed.rs\"\n"}});
    crate = read_ok(dir.path());
    std::vector<TargetSummary> summary = summarize(crate, dir.path());
    // Stops the test here if the count is off, since the lines below index up to 5.
    ASSERT_EQ(summary.size(), 6u);
    EXPECT_EQ(summary[0], (TargetSummary{"my_tool", CargoTargetKind::lib, "lib.rs"}));
    EXPECT_EQ(summary[1], (TargetSummary{"a", CargoTargetKind::bin, "tools/a.rs"}));
    // The second `[[bin]]` has neither name nor path, and exactly one target for the package's
    // default binary comes out.
    EXPECT_EQ(summary[2], (TargetSummary{"my-tool", CargoTargetKind::bin, "src/main.rs"}));
    // Without a path, the conventional one is built from the name. No such file was written, so a
    // target from a table doesn't need its file to exist.
    EXPECT_EQ(summary[3], (TargetSummary{"demo", CargoTargetKind::example, "examples/demo.rs"}));
    // An absolute path is kept and not joined to the package directory. It is read from the crate
    // itself because its relative form would vary with the temporary directory. The bench comes
    // before the test although the manifest lists them the other way round.
    EXPECT_EQ(crate.targets[4].path, fs::path("/abs/speed.rs"));
    EXPECT_EQ(summary[5], (TargetSummary{"it", CargoTargetKind::test, "tests/it.rs"}));
}

TEST(CargoTargets, PackageNameFallsBackToTheDirectory) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {{"widget/Cargo.toml", "[dependencies]\n"}});
    EXPECT_EQ(read_ok(dir.path() / "widget").package_name, "widget");
    // The byte 0xff is not valid UTF-8, so the directory name can't serve as a package name and
    // the fixed name "crate" takes its place. The file system must accept such a name for this
    // step to run.
    fs::path odd = dir.path() / "bad\xff";
    testing::write_fixture_files(odd, {{"Cargo.toml", ""}});
    EXPECT_EQ(read_ok(odd).package_name, "crate");
}

TEST(CargoTargets, ErrorsAreTexts) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {{"Cargo.toml", "[package\n"}});
    ManifestResult<CrateTargets> read = read_cargo_targets(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    // The directory was passed, but the message names the manifest inside it. Only the start is
    // compared because the parser's own wording follows.
    EXPECT_TRUE(std::get<std::string>(read).starts_with((dir.path() / "Cargo.toml").string() + ": "));
    // A path that doesn't exist also comes back as a text and not as an exception.
    ManifestResult<std::vector<CrateTargets>> workspace = read_cargo_manifest(dir.path() / "missing");
    EXPECT_TRUE(std::holds_alternative<std::string>(workspace));
}

TEST(CargoWorkspace, MembersAndPatterns) {
    testing::TempDir dir;
    testing::write_fixture_files(dir.path(), {
        {"Cargo.toml", "[workspace]\nmembers = [\"crates/*\", \"tools/x\", 3, \"crates/foo-*\"]\n"},
        {"crates/a/Cargo.toml", "[package]\nname = \"a\"\n"},
        {"crates/a/src/lib.rs", ""},
        {"crates/b/Cargo.toml", "[package]\nname = \"b\"\n"},
        {"crates/notes/README.md", ""},
        {"tools/x/Cargo.toml", "[package]\nname = \"x\"\n"},
    });
    ManifestResult<std::vector<CrateTargets>> read = read_cargo_manifest(dir.path() / "Cargo.toml");
    ASSERT_TRUE(std::holds_alternative<std::vector<CrateTargets>>(read));
    std::vector<std::string> names;
    for (const CrateTargets& crate : std::get<std::vector<CrateTargets>>(read)) names.push_back(crate.package_name);
    ASSERT_EQ(names.size(), 3u);
    // Compared as a set because the order within one pattern is left open. Across entries the
    // manifest's order holds, so `x` from the second entry comes last.
    EXPECT_EQ((std::set<std::string>{names[0], names[1]}), (std::set<std::string>{"a", "b"}));
    EXPECT_EQ(names[2], "x");

    // A workspace without `members` is a success with an empty list, even though the member
    // directories from above are still on disk.
    testing::write_fixture_files(dir.path(), {{"Cargo.toml", "[workspace]\n"}});
    read = read_cargo_manifest(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::vector<CrateTargets>>(read));
    EXPECT_TRUE(std::get<std::vector<CrateTargets>>(read).empty());

    // A manifest with only a package is an error for this reader, not a workspace of one crate.
    testing::write_fixture_files(dir.path(), {{"Cargo.toml", "[package]\nname = \"p\"\n"}});
    read = read_cargo_manifest(dir.path());
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), "not a workspace manifest: " + (dir.path() / "Cargo.toml").string());
}

TEST(CrateLocation, OwningManifestAndSourceRoot) {
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {
        {"Cargo.toml", ""},
        {"crates/a/Cargo.toml", ""},
        {"crates/a/src/deep/x.rs", ""},
        {"crates/flat/Cargo.toml", ""},
        {"crates/flat/lib.rs", ""},
        {"loose/y.rs", ""},
    });
    PathProbes probes;
    // The nearest manifest wins: the root has one too, but the climb stops at `crates/a`.
    EXPECT_EQ(find_owning_cargo_manifest(root / "crates/a/src/deep/x.rs", root, probes), root / "crates/a/Cargo.toml");
    EXPECT_EQ(find_owning_cargo_manifest(root / "loose/y.rs", root, probes), root / "Cargo.toml");
    // The second argument bounds the climb. With `loose` as the root, the manifest one level above
    // it is not considered.
    EXPECT_EQ(find_owning_cargo_manifest(root / "loose/y.rs", root / "loose", probes), std::nullopt);
    // `crates/a/src` holds neither `lib.rs` nor `main.rs`, yet it is found from a file deeper
    // inside it.
    EXPECT_EQ(rust_crate_source_root(root / "crates/a/src/deep/x.rs", probes), root / "crates/a/src");
    // This crate has no `src` directory, so the directory with `lib.rs`, here also that of the
    // manifest, is the answer.
    EXPECT_EQ(rust_crate_source_root(root / "crates/flat/lib.rs", probes), root / "crates/flat");
}

}  // namespace
}  // namespace corv::analyzer
