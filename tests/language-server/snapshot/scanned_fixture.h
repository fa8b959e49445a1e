// A fixture repository scanned by the built `corv` into a private cache and
// loaded back, as the server would hold it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "snapshot/snapshot_store.h"
#include "tests/support/cli_runner.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {

class ScannedFixture {
public:
    explicit ScannedFixture(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) repo_.write("repo/" + path, text);
        root_ = repo_.path() / "repo";
        const CliOutput scan = run_cli({.args = {"scan", root_.string()}, .env = env()});
        EXPECT_EQ(scan.status, 0) << scan.stderr_text;
        const ScopedEnv cache("CORV_CACHE_DIR", (repo_.path() / "cache").string());
        auto loaded = snapshot::load_snapshot(root_);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error().message);
        if (loaded) snapshot_ = std::make_shared<const snapshot::Snapshot>(std::move(*loaded));
    }

    const std::filesystem::path& root() const { return root_; }
    // The environment the scan ran with: its cache and the ceiling that keeps git away.
    std::vector<std::pair<std::string, std::string>> env() const {
        return {{"CORV_CACHE_DIR", (repo_.path() / "cache").string()},
                {"GIT_CEILING_DIRECTORIES", repo_.path().string()}};
    }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }
    std::shared_ptr<const snapshot::Snapshot> snapshot() const { return snapshot_; }
    void write(const std::string& relative, const std::string& text) const { repo_.write("repo/" + relative, text); }

private:
    TempDir repo_;
    std::filesystem::path root_;
    std::shared_ptr<const snapshot::Snapshot> snapshot_;
};

}  // namespace corv::testing
