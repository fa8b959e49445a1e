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
    EXPECT_EQ(resolve_relative_include("common.mk", makefile, root, probes), "build/common.mk");
    EXPECT_EQ(resolve_relative_include("../scripts/lib.sh", makefile, root, probes), "scripts/lib.sh");
    EXPECT_EQ(resolve_relative_include("missing.mk", makefile, root, probes), std::nullopt);
    fs::path shared = fs::canonical(outside.path()) / "shared.mk";
    EXPECT_EQ(resolve_relative_include(shared.string(), makefile, root, probes), shared.string());

    fs::path main = root / "src/main.zig";
    EXPECT_EQ(resolve_zig_import("util.zig", main, root, probes), "src/util.zig");
    for (const char* builtin : {"std", "root", "builtin"}) {
        EXPECT_EQ(resolve_zig_import(builtin, main, root, probes), std::nullopt) << builtin;
    }
}

}  // namespace
}  // namespace corv::analyzer
