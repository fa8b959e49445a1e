// One fixture repository and the cache its snapshot and artifacts go to,
// for tests that read one snapshot through several commands.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/cli_runner.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {

class FixtureOutputs {
public:
    explicit FixtureOutputs(const std::vector<FixtureFile>& files) : repo_(files, FixtureRepo::Git::None) {}

    CliOutput corv(std::vector<std::string> args) const {
        return run_cli({.args = std::move(args), .env = {{"CORV_CACHE_DIR", cache().string()}},
                        .cwd = repo().string()});
    }

    // The directory `corv auto` wrote its artifacts to.
    std::filesystem::path artifacts() const {
        const CliOutput automatic = corv({"auto"});
        const std::string folder = artifacts_folder(automatic);
        EXPECT_FALSE(folder.empty()) << automatic.stderr_text;
        return folder;
    }

    const std::filesystem::path& repo() const { return repo_.path(); }
    const std::filesystem::path& cache() const { return cache_.path(); }

private:
    FixtureRepo repo_;
    TempDir cache_;
};

}  // namespace corv::testing
