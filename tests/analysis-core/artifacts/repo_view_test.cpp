// The repository overview document: the hub and quick-win cuts.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "artifacts/repo_view.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

using nlohmann::json;

TEST(RepoViewDocument, FiveHubsAndThreeQuickWins) {
    corv::testing::TempDir project;
    snapshot::Snapshot snapshot;
    // Four files with one unused export each is one more than the quick-win list holds, so d4.ts
    // has to fall off while the totals still count it.
    for (const char* name : {"d1.ts", "d2.ts", "d3.ts", "d4.ts"}) {
        snapshot::FileAnalysis file;
        file.path = name;
        file.language = "ts";
        file.kind = "code";
        file.exports.push_back({.name = "unused", .kind = "const", .export_type = "named", .line = 1, .params = {}, .symbol_id = {}});
        snapshot.files.push_back(file);
    }
    for (int i = 0; i < 20; ++i) {
        // Two edges from one importer count twice.
        snapshot.edges.push_back({"user" + std::to_string(i) + ".ts", "hub.ts", "import"});
        // Same pair of files as the edge above, with another kind. hub.ts thus receives 40 edges
        // from 20 files, and the expected importer count is 20.
        snapshot.edges.push_back({"user" + std::to_string(i) + ".ts", "hub.ts", "reexport"});
    }
    // Together with hub.ts these make six candidates for five places. The five tie at one importer
    // each, and the expected list keeps them in name order, so t5.ts is the one cut.
    for (const char* target : {"t1.ts", "t2.ts", "t3.ts", "t4.ts", "t5.ts"}) snapshot.edges.push_back({"x.ts", target, "import"});
    const json view = repo_view_document(snapshot, project.path());
    // Two edges from one importer count once: importers are files.
    EXPECT_EQ(view["top_hubs"], json::parse(R"([{"file":"hub.ts","importers":20},{"file":"t1.ts","importers":1},
        {"file":"t2.ts","importers":1},{"file":"t3.ts","importers":1},{"file":"t4.ts","importers":1}])"));
    // The health totals are taken before the cut: 4 here against 3 entries in the quick wins.
    EXPECT_EQ(view["health"]["dead_exports"], json::parse(R"({"high_confidence":4,"total":4})"));
    EXPECT_EQ(view["quick_wins"]["dead_to_remove"], json::parse(R"([{"file":"d1.ts","symbol":"unused"},
        {"file":"d2.ts","symbol":"unused"},{"file":"d3.ts","symbol":"unused"}])"));
}

}  // namespace
}  // namespace corv::analyzer
