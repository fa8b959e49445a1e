// The Go module paths: the `module` line of a go.mod and the package
// directory an import path names within the module.
#include "lang/go/resolve_go.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace corv::lang::go {
namespace {

// The rows fix the edges of the match: `modules x` fails because the keyword has to end at white
// space, while a tab, quotes, a trailing comment and a carriage return all leave just the path.
TEST(GoModulePath, ReadsTheModuleLine) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"module example.com/m\n\ngo 1.21\n", "example.com/m"},
        {"// header\nmodule  \"example.com/q\" // quoted\n", "example.com/q"},
        {"go 1.21\nmodule\tgithub.com/a/b\r\n", "github.com/a/b"},
        {"modules x\n", std::nullopt},
        {"require example.com/x v1.0.0\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(go_module_path(text), expected) << text;
}

TEST(GoPackageDir, OnlyPathsOfTheModule) {
    // A shared text prefix is not enough: `example.com/mx/sub` starts with `example.com/m` but the
    // match has to end at a slash or at the end of the path. The `..` row has the right prefix and
    // still gives nothing, so no result climbs out of `/r`.
    const std::vector<std::tuple<std::string, std::optional<std::string>>> cases = {
        {"example.com/m", "/r"},
        {"example.com/m/sub", "/r/sub"},
        {"example.com/m/a/b", "/r/a/b"},
        {"example.com/mx/sub", std::nullopt},
        {"example.com/other", std::nullopt},
        {"fmt", std::nullopt},
        {"example.com/m/../up", std::nullopt},
    };
    for (const auto& [path, expected] : cases) EXPECT_EQ(go_package_dir(path, "example.com/m", "/r"), expected) << path;
}

}  // namespace
}  // namespace corv::lang::go
