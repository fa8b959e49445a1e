// A small project written into a temporary directory and scanned in this
// process the way the server scans (its cache in the same directory), for
// tests of the tools' documents on real snapshots.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mcp-server/src/cache/project_scan.h"
#include "mcp-server/src/cache/shared_snapshots.h"
#include "mcp-server/src/catalogue/param_decoder.h"
#include "mcp-server/src/tools/find.h"
#include "snapshot/project_root.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::mcp::testing {

class ScannedProject {
public:
    explicit ScannedProject(const std::vector<corv::testing::FixtureFile>& files) {
        root_ = dir_.path() / "repo";
        corv::testing::write_fixture_files(root_, files);
        root_ = std::filesystem::canonical(root_);
        corv::testing::ScopedEnv cache("CORV_CACHE_DIR", (dir_.path() / "cache").string());
        if (!run_project_scan(root_, true)) throw std::runtime_error("fixture scan failed");
        auto loaded = load_shared_snapshot(root_);
        if (!loaded) throw std::runtime_error("fixture snapshot not loaded");
        snapshot_ = *loaded;
    }

    const std::filesystem::path& root() const { return root_; }
    const snapshot::Snapshot& snapshot() const { return *snapshot_; }
    FindContext find_context() const {
        return {.snapshot = *snapshot_, .recorded_roots = snapshot::recorded_roots(*snapshot_, {root_}), .project = "P"};
    }

private:
    corv::testing::TempDir dir_;
    std::filesystem::path root_;
    SharedSnapshot snapshot_;
};

template <class R>
R decoded(const std::string& arguments) {
    auto result = decode_params<R>(arguments);
    if (auto* failure = std::get_if<std::string>(&result)) throw std::runtime_error("not decoded: " + *failure);
    return std::get<R>(result);
}

// The find tool's answer for `arguments`, parsed.
inline nlohmann::json find_json(const ScannedProject& project, const std::string& arguments) {
    return nlohmann::json::parse(find_answer(project.find_context(), decoded<FindParams>(arguments)).text);
}

}  // namespace corv::mcp::testing
