// The package name a pubspec.yaml declares.
#include "lang/dart/resolve_dart.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace corv::lang::dart {
namespace {

// Runs `pubspec_name` on small YAML texts: quotes and a trailing comment are removed, a `name`
// indented under `dependencies` is ignored, and a `name:` without a value gives no name instead of
// an empty one.
TEST(PubspecName, TopLevelNameOnly) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"name: my_app\nversion: 1.0.0\n", "my_app"},
        {"description: x\nname: \"quoted\" # note\n", "quoted"},
        {"dependencies:\n  name: nested\n", std::nullopt},
        {"name:\n", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(pubspec_name(text), expected) << text;
}

}  // namespace
}  // namespace corv::lang::dart
