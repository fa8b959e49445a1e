// Fixture repositories shared by the tests of the commands that count cycles.
#pragma once

#include <vector>

#include <fmt/format.h>

#include "tests/support/fixture_repo.h"

namespace corv::testing {

// Seven files that each import the six others: more elementary cycles than
// the search counts in one group.
inline std::vector<FixtureFile> seven_files_importing_each_other() {
    std::vector<FixtureFile> files = {{"package.json", "{\"name\":\"fixture\"}\n"}};
    for (char self = 'a'; self < 'h'; ++self) {
        std::string text;
        for (char other = 'a'; other < 'h'; ++other) {
            if (other != self) text += fmt::format("import {{ {0} }} from './{0}';\n", other);
        }
        files.push_back({fmt::format("src/{}.ts", self), text + fmt::format("export const {} = 1;\n", self)});
    }
    return files;
}

}  // namespace corv::testing
