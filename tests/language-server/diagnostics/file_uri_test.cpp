/*
 * Checks how path_to_file_uri turns a path and an optional root into a file URI, including
 * repeated slashes, dot segments and percent-encoding byte by byte.
 */
#include "language-server/src/diagnostics/file_uri.h"

#include <gtest/gtest.h>

namespace corv::lsp::diagnostics {
namespace {

TEST(PathToFileUri, EncodesItsOwnByteSet) {
    struct Case {
        const char* path;
        // Used for relative paths, and must itself be absolute: "src/b.ts" gives no URI with no
        // root or with "rel".
        std::optional<std::filesystem::path> root;
        std::optional<std::string> uri;
    };
    const Case cases[] = {
        {"/w/p/src/a.ts", std::nullopt, "file:///w/p/src/a.ts"},
        {"src/b.ts", "/w/p", "file:///w/p/src/b.ts"},
        {"src/b.ts", std::nullopt, std::nullopt},
        {"src/b.ts", "rel", std::nullopt},
        {"/", std::nullopt, "file:///"},
        {"//a/./b//", std::nullopt, "file:///a/b"},
        {"/a b/c#d?e%f", std::nullopt, "file:///a%20b/c%23d%3Fe%25f"},
        {"/x\"<>\\`{}|~[]@!$&'()*+,;=:", std::nullopt, "file:///x%22%3C%3E%5C%60%7B%7D|~[]@!$&'()*+,;=:"},
        {"/\x7f\xc3\xa9\t", std::nullopt, "file:///%7F%C3%A9%09"},
        {"/routes/[slug]/+page.ts", std::nullopt, "file:///routes/[slug]/+page.ts"},
    };
    for (const Case& c : cases) EXPECT_EQ(path_to_file_uri(c.path, c.root), c.uri) << c.path;
}

}  // namespace
}  // namespace corv::lsp::diagnostics
