// The export index built in shards on the pool is the index that inserting
// the names file by file gives, whatever the names look like.
#include "scan/export_index.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace corv::analyzer {
namespace {

struct NameSet {
    std::string label;
    // The names file `file` exports, given the file count.
    std::function<std::vector<std::string>(std::size_t file, std::size_t files)> names;
    std::size_t files;
};

ExportIndex inserted_file_by_file(const std::vector<std::vector<std::string>>& names,
                                  const std::vector<std::string>& paths) {
    ExportIndex index;
    for (std::size_t file = 0; file < names.size(); ++file) {
        for (const std::string& name : names[file]) index[name].push_back(paths[file]);
    }
    return index;
}

TEST(ExportIndex, ShardedIndexIsTheIndexOfInsertingFileByFile) {
    const std::vector<NameSet> cases = {
        // Generated code: every name starts alike.
        {"one first byte",
         [](std::size_t file, std::size_t) {
             return std::vector<std::string>{"fn" + std::to_string(file) + "_0", "fn" + std::to_string(file) + "_1"};
         },
         6000},
        // A name every file exports fills most of any sample.
        {"one name everywhere",
         [](std::size_t file, std::size_t) {
             return std::vector<std::string>{"handler", "handler", "own" + std::to_string(file)};
         },
         5000},
        {"only one name",
         [](std::size_t, std::size_t) { return std::vector<std::string>{"x", "x"}; },
         4000},
        // Empty names, bytes above 0x7f (ordered unsigned) and names that
        // are prefixes of others.
        {"edge bytes",
         [](std::size_t file, std::size_t) {
             const std::string suffix = std::to_string(file % 700);
             return std::vector<std::string>{"", "\xc3\xa9t\xc3\xa9" + suffix, "a", "a" + suffix, "Z" + suffix,
                                             std::string(1, static_cast<char>(file % 256)) + "b"};
         },
         3000},
        // Fewer names than make shards worth it; some files export nothing.
        {"few names",
         [](std::size_t file, std::size_t) {
             return file % 3 == 0 ? std::vector<std::string>{} : std::vector<std::string>{"n" + std::to_string(file % 7)};
         },
         300},
    };
    for (const NameSet& set : cases) {
        std::vector<std::vector<std::string>> names(set.files);
        std::vector<std::string> paths(set.files);
        for (std::size_t file = 0; file < set.files; ++file) {
            names[file] = set.names(file, set.files);
            paths[file] = "src/file" + std::to_string(file) + ".ts";
        }
        const ExportIndex built = build_export_index(
            set.files, [&](std::size_t file) -> const std::vector<std::string>& { return names[file]; },
            [&](std::size_t file) -> const std::string& { return paths[file]; });
        EXPECT_EQ(built, inserted_file_by_file(names, paths)) << set.label;
    }
}

}  // namespace
}  // namespace corv::analyzer
