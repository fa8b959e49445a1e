// The small committed repository the server tests work on: package.json and
// src/a.ts, b.ts importing a, c.ts importing b (7 lines, 2 edges).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/fixture_repo.h"

namespace corv::mcp::testing {

inline const std::vector<corv::testing::FixtureFile>& fixture_files() {
    static const std::vector<corv::testing::FixtureFile> files{
        {"package.json", "{\"name\": \"fixture\"}\n"},
        {"src/a.ts", "export const a = 1;\nexport const a2 = 2;\n"},
        {"src/b.ts", "import { a } from './a';\nexport const b = a + 1;\n"},
        {"src/c.ts", "import { b } from './b';\nexport const c = b + 1;\n"},
    };
    return files;
}

// The repository at `<base>/<name>`, committed.
inline std::filesystem::path make_fixture_repo(const std::filesystem::path& base, const std::string& name = "repo") {
    const std::filesystem::path repo = base / name;
    corv::testing::write_fixture_files(repo, fixture_files());
    corv::testing::git_init_and_commit(repo);
    return std::filesystem::canonical(repo);
}

}  // namespace corv::mcp::testing
