// The command line's edge of the scan settings: a plain scan's configuration
// in the library is exactly what the options at their defaults give, so a
// server's rescan writes the snapshot corv would.
#include <gtest/gtest.h>

#include <string>

#include "cli/scan_config_from_options.h"
#include "scan/root_scan_settings.h"
#include "tests/support/temp_dir.h"

namespace corv::cli {
namespace {

TEST(PlainScanConfig, EqualsTheDefaultOptionsWithTheRootSettings) {
    testing::TempDir root;
    root.write("package.json", "{\"name\":\"x\"}\n");
    root.write("pyproject.toml", "[project]\nname = \"x\"\n");
    root.write(".corvignore", "vendor/**\n");
    for (bool verbose : {false, true}) {
        CliOptions options;
        options.roots = {root.path().string()};
        options.verbose = verbose;
        ::testing::internal::CaptureStderr();
        merge_root_scan_settings(root.path().string(), options);
        const std::string printed = ::testing::internal::GetCapturedStderr();
        std::string notices;
        const analyzer::ScanConfig plain = analyzer::plain_scan_config(
            root.path().string(), verbose, [&](const std::string& line) { notices += line; });
        EXPECT_TRUE(plain == scan_config_from_options(options)) << verbose;
        EXPECT_EQ(notices, printed);
        EXPECT_TRUE(plain.respect_git_ignore);
    }
}

}  // namespace
}  // namespace corv::cli
