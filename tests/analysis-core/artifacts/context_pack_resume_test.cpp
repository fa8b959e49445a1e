// Resuming a pagination from a cursor: each server's order of the payload
// checks, and the cards the payload names.
#include "artifacts/context_pack_resume.h"

#include <gtest/gtest.h>

#include "artifacts/context_pack_cursor.h"

namespace corv::analyzer {
namespace {

// Builds signed cursors for a two-card manifest and checks what resuming from them yields. Each
// cursor carries a project, a fingerprint, card ids, a section and an expiry, so a test can spoil
// one or several at once and see which check answers first. Errors are compared as one string of
// kind and message, and a successful resume is checked through its section, cards and clock
// reading.
ContextAtlasManifest manifest() {
    ContextAtlasManifest made;
    made.project = "/r";
    made.generated_at = "2026-01-01T00:00:00Z";
    made.cards = {{"core", "Core Map", "00-core-map.md", 1, 1, "", ""}, {"risk", "Risk Register", "05-risk-register.md", 1, 1, "", ""}};
    return made;
}

std::string token(std::string project, std::string fingerprint, std::int64_t expires_at,
                  std::vector<std::string> cards = {"risk", "core"}) {
    return *encode_pack_cursor({std::move(project), std::move(fingerprint), std::move(cards), 1, expires_at});
}

// Success becomes "(resumed)", so a cursor accepted by mistake shows up as a plain string mismatch
// and the error is read only when there is one.
std::string failure(const PackResult<PackPosition>& resumed) {
    return resumed ? "(resumed)" : std::string(pack_error_kind_name(resumed.error().kind)) + ": " + resumed.error().message;
}

TEST(PackResume, EachServersOrderOfChecks) {
    const std::string fingerprint = atlas_fingerprint(manifest());
    const std::int64_t past = unix_now_secs() - 10;
    constexpr auto lsp = CursorCheckOrder::project_expiry_atlas_expiry;
    constexpr auto mcp = CursorCheckOrder::project_atlas_expiry;
    // Both the fingerprint and the expiry are bad here, so the message reveals which check ran
    // first: expiry under lsp, fingerprint under mcp.
    const std::string expired_and_stale = token("/r", "0", past);
    EXPECT_EQ(failure(resume_pack_pagination(expired_and_stale, manifest(), "/r", lsp)),
              "gone: context pack cursor expired; restart pagination");
    EXPECT_EQ(failure(resume_pack_pagination(expired_and_stale, manifest(), "/r", mcp)),
              "gone: vevazar adara changed; restart pagination without a cursor");
    for (const auto order : {lsp, mcp}) {
        // This cursor is also stale and expired, yet the project error wins under both orders.
        EXPECT_EQ(failure(resume_pack_pagination(token("/other", "0", past), manifest(), "/r", order)),
                  "gone: cursor project no longer matches request project");
        EXPECT_EQ(failure(resume_pack_pagination("v1..", manifest(), "/r", order)), "bad_request: cursor signature is invalid");
        // The expiry is about 3590 seconds ahead and the fingerprint matches, so only the card
        // lookup is left to fail.
        EXPECT_EQ(failure(resume_pack_pagination(token("/r", fingerprint, past + 3600, {"core", "gone"}), manifest(), "/r", order)),
                  "bad_request: unknown vevazar adara card: gone");
    }
}

TEST(PackResume, TheCardsAndSectionOfTheCursor) {
    const std::int64_t soon = unix_now_secs() + 60;
    auto resumed = resume_pack_pagination(token("/r", atlas_fingerprint(manifest()), soon), manifest(), "/r",
                                          CursorCheckOrder::project_expiry_atlas_expiry);
    ASSERT_TRUE(resumed) << failure(resumed);
    EXPECT_EQ(resumed->section, 1u);
    ASSERT_EQ(resumed->selection.size(), 2u);
    // The cursor names risk before core while the manifest lists core first, so the selection
    // follows the cursor's order.
    EXPECT_EQ(resumed->selection.front().id, "risk");
    EXPECT_LE(resumed->now, soon);
}

}  // namespace
}  // namespace corv::analyzer
