/*
 * Checks when an absolute document path and a snapshot path mean the same file. Below the root the
 * whole relative path must agree after "./" and doubled slashes are evened out; outside it, or
 * with an empty root, a suffix that starts at a slash is enough.
 */
#include "language-server/src/snapshot/document_match.h"

#include <gtest/gtest.h>

namespace corv::lsp::snapshot_state {
namespace {

TEST(DocumentMatch, BelowTheRootByComponentsElseASuffixAtASlash) {
    struct Case {
        const char* document;
        const char* root;
        const char* snapshot_path;
        bool matches;
    };
    const Case cases[] = {
        {"/w/p/src/a.ts", "/w/p", "src/a.ts", true},
        {"/w/p/src/a.ts", "/w/p/", "./src/a.ts", true},
        {"/w/p/src/data.ts", "/w/p", "a.ts", false},   // no byte suffix
        {"/w/p/src/a.ts", "/w/p", "a.ts", false},      // below the root: the whole relative path
        {"/w/p/src/a.ts", "/w/p", "x/src/a.ts", false},
        {"/w/p/src/a.ts", "/w/p", "src//a.ts", true},
        {"/w/pq/src/a.ts", "/w/p", "src/a.ts", true},  // outside the root: suffix at a "/"
        {"/w/pq/src/a.ts", "/w/p", "rc/a.ts", false},
        {"/elsewhere/a.ts", "", "a.ts", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DocumentMatch(c.document, c.root)(c.snapshot_path), c.matches) << c.document << " " << c.snapshot_path;
    }
    // The relative path exists only for a document below the root; "/w/q" beside "/w/p" gives
    // none.
    EXPECT_EQ(DocumentMatch("/w/p/src/a.ts", "/w/p").relative_path(), "src/a.ts");
    EXPECT_EQ(DocumentMatch("/w/q/a.ts", "/w/p").relative_path(), std::nullopt);
}

}  // namespace
}  // namespace corv::lsp::snapshot_state
