/*
 * Pins the exact JSON text made for a loaded snapshot: the member order, the commit repeated as
 * snapshot_id, and an explicit null instead of a left-out member where a fact or the requested
 * project is absent.
 */
#include <gtest/gtest.h>

#include "language-server/src/backend/project_echo.h"

namespace corv::lsp::backend {
namespace {

TEST(ProjectEcho, EveryMemberInOrderNullWhereAbsent) {
    auto made = std::make_shared<snapshot::Snapshot>();
    made->metadata.git_branch = "main";
    made->metadata.git_commit = "abc";
    const LoadedSnapshot loaded{made, "/ws/packages/a"};
    EXPECT_EQ(project_echo("packages/a", loaded).dump(),
              R"({"requested_project":"packages/a","resolved_project":"/ws/packages/a","branch":"main","commit":"abc",)"
              R"("snapshot_id":"abc","scan_id":null,"repo":null,"owner_repo":null})");
    EXPECT_EQ(project_echo(std::nullopt, loaded)["requested_project"], nullptr);
}

}  // namespace
}  // namespace corv::lsp::backend
