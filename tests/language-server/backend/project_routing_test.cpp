// Routing a request's `project` to a slot and a root: the workspace, a
// registered sub-workspace, or an unknown project that is refused.
#include <gtest/gtest.h>

#include <spdlog/sinks/ringbuffer_sink.h>

#include "language-server/src/backend/project_routing.h"
#include "language-server/src/process/logging.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::backend {
namespace {

namespace fs = std::filesystem;

// Three folders tell the cases apart: packages/api is registered as a sub-workspace, packages/web
// exists on disk but is not registered, and api-link is a symbolic link to the first.
class Routing : public ::testing::Test {
protected:
    Routing() {
        fs::create_directories(root() / "packages/api");
        fs::create_directories(root() / "packages/web");
        fs::create_directory_symlink(root() / "packages/api", root() / "api-link");
        **backend_.extras.write() = ExtraSlots{{extras_key(root() / "packages/api"), api_slot_}};
        // Keeps the last 16 messages in memory, as bare text because of the "%v" pattern. The
        // level goes down to debug so that even a minor message would break the tests that expect
        // silence.
        log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
        log_->set_pattern("%v");
        logs::backend().sinks().push_back(log_);
        logs::backend().set_level(spdlog::level::debug);
    }
    ~Routing() override {
        // The logger is shared by the whole process, so the sink has to come off again. pop_back
        // removes the newest one, which is right only while nothing adds another sink after the
        // constructor.
        logs::backend().sinks().pop_back();
        logs::backend().set_level(spdlog::level::off);
    }

    // Canonical, because the temporary directory may itself be reached through a link; the paths
    // compared in the tests would then differ in spelling.
    fs::path root() const { return fs::canonical(dir_.path()); }
    // std::get throws when the result is an UnknownProject, so a wrong refusal fails the test
    // instead of yielding an empty slot.
    std::shared_ptr<SnapshotSlot> slot(std::optional<std::string_view> project) {
        return std::get<0>(snapshot_for_project(backend_, project, nullptr));
    }
    std::optional<fs::path> root_of(std::optional<std::string_view> project) {
        return std::get<0>(root_for_project(backend_, project, nullptr));
    }
    std::vector<std::string> logged() { return log_->last_formatted(); }

    corv::testing::TempDir dir_;
    // Built from root(), which reads dir_, so dir_ has to stay declared above it.
    Backend backend_{root()};
    std::shared_ptr<SnapshotSlot> api_slot_ = std::make_shared<SnapshotSlot>();
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
};

TEST_F(Routing, TheWorkspaceItselfRoutesQuietly) {
    // Named strings, because the list below holds views into them; a view of a temporary would
    // dangle inside the loop.
    const std::string plain = root().string();
    const std::string with_slash = plain + "/";
    for (const std::optional<std::string_view> project :
         {std::optional<std::string_view>(), std::optional<std::string_view>(""),
          std::optional<std::string_view>(plain), std::optional<std::string_view>(with_slash)}) {
        EXPECT_EQ(slot(project), backend_.snapshot);
        EXPECT_EQ(root_of(project), root());
    }
    EXPECT_TRUE(logged().empty());
}

TEST_F(Routing, ARegisteredSubWorkspaceRelativeAbsoluteOrThroughALink) {
    const std::string absolute = (root() / "packages/api").string();
    for (const std::string_view project : {std::string_view("packages/api"), std::string_view(absolute),
                                           std::string_view("packages/api/"), std::string_view("api-link")}) {
        EXPECT_EQ(slot(project), api_slot_) << project;
        // The answer is the registered folder for each spelling: "api-link" gives packages/api,
        // not the path of the link.
        EXPECT_EQ(root_of(project), root() / "packages/api") << project;
    }
    EXPECT_TRUE(logged().empty());
}

TEST_F(Routing, AnythingElseIsAnUnknownProject) {
    // The folder exists on disk, which is not enough: only registration makes it a project. The
    // message names the absolute path although the request was relative.
    const auto unknown = snapshot_for_project(backend_, "packages/web", nullptr);
    ASSERT_TRUE(std::holds_alternative<UnknownProject>(unknown));
    EXPECT_EQ(unknown_project_message(std::get<UnknownProject>(unknown)),
              "unknown project " + (root() / "packages/web").string());
    for (const std::string_view project : {std::string_view("packages/web"), std::string_view("/nowhere/at/all"),
                                           std::string_view("../outside")}) {
        EXPECT_TRUE(std::holds_alternative<UnknownProject>(root_for_project(backend_, project, nullptr))) << project;
    }
}

// With nothing to resolve a relative project against, it is not refused: it gets the backend's own
// slot and no root, just as a request without a project gets no root.
TEST_F(Routing, BeforeARootIsKnown) {
    Backend unrooted{std::nullopt};
    **unrooted.extras.write() = ExtraSlots{{extras_key(root() / "packages/api"), api_slot_}};
    EXPECT_EQ(std::get<0>(snapshot_for_project(unrooted, "packages/api", nullptr)), unrooted.snapshot);
    EXPECT_EQ(std::get<0>(root_for_project(unrooted, "packages/api", nullptr)), std::nullopt);
    EXPECT_EQ(std::get<0>(root_for_project(unrooted, std::nullopt, nullptr)), std::nullopt);
    // An absolute project still reaches a registered sub-workspace.
    const std::string absolute = (root() / "packages/api").string();
    EXPECT_EQ(std::get<0>(snapshot_for_project(unrooted, absolute, nullptr)), api_slot_);
    EXPECT_EQ(std::get<0>(root_for_project(unrooted, absolute, nullptr)), root() / "packages/api");
}

// Doubled slashes, "." and a trailing slash make no difference, but ".." is not folded away. If b
// is a link, "/a/b/../c" and "/a/c" can be different folders.
TEST(ExtrasKey, ComparesComponentByComponent) {
    EXPECT_EQ(extras_key("/a//b/./c/"), extras_key("/a/b/c"));
    EXPECT_NE(extras_key("/a/b/../c"), extras_key("/a/c"));
}

}  // namespace
}  // namespace corv::lsp::backend
