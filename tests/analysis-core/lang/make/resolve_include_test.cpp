// Makefile and shell includes and Zig imports beside the including file.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "lang/make/resolve_include.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

TEST(ResolveInclude, BesideTheFileAbsoluteAndMissing) {
    testing::TempDir outside;
    outside.write("shared.mk", "");
    testing::TempDir dir;
    fs::path root = fs::canonical(dir.path());
    testing::write_fixture_files(root, {{"build/Makefile", ""}, {"build/common.mk", ""}, {"scripts/lib.sh", ""},
                                        {"src/main.zig", ""}, {"src/util.zig", ""}});
    PathProbes probes;
    fs::path makefile = root / "build/Makefile";
    EXPECT_EQ(resolve_relative_include("common.mk", makefile, root, root, probes), "build/common.mk");
    EXPECT_EQ(resolve_relative_include("../scripts/lib.sh", makefile, root, root, probes), "scripts/lib.sh");
    EXPECT_EQ(resolve_relative_include("missing.mk", makefile, root, root, probes), std::nullopt);
    // Nothing outside the project resolves: an absolute path, a climb above
    // the root, or a link inside the root that points out of it.
    fs::path shared = fs::canonical(outside.path()) / "shared.mk";
    fs::create_symlink(shared, root / "build/linked.mk");
    for (const std::string& escape : {shared.string(), std::string("../../../../../../etc/os-release"),
                                      std::string("/etc/passwd"), std::string("linked.mk")}) {
        EXPECT_EQ(resolve_relative_include(escape, makefile, root, root, probes), std::nullopt) << escape;
    }
    // A wider project (a monorepo scanned package by package) keeps them.
    EXPECT_EQ(resolve_relative_include(shared.string(), makefile, root, fs::canonical(outside.path()).parent_path(),
                                       probes),
              shared.string());

    fs::path main = root / "src/main.zig";
    EXPECT_EQ(resolve_zig_import("util.zig", main, root, root, probes), "src/util.zig");
    for (const char* builtin : {"std", "root", "builtin"}) {
        EXPECT_EQ(resolve_zig_import(builtin, main, root, root, probes), std::nullopt) << builtin;
    }
}

}  // namespace
}  // namespace corv::analyzer
