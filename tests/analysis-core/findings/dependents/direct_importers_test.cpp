// The direct importers of a file: distinct files whose imports or re-exports
// resolve to it, a barrel's importers apart from them, the same answer from
// the whole index and from one read of the edges into a few files, and a
// path that only ends another file's path naming nothing.
#include "findings/dependents/direct_importers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

// src/t.ts is imported twice by a.ts, re-exported by the barrel index.ts
// (which a second barrel all.ts re-exports), and imported by itself; b.ts
// imports only the barrel, c.ts only the second barrel, d.ts the barrel and
// t.ts itself.
const std::vector<snapshot::GraphEdge> kEdges = {
    {"src/a.ts", "src/t.ts", "import"},      {"src/a.ts", "src/t.ts", "dynamic_import"},
    {"src/index.ts", "src/t.ts", "reexport"}, {"src/all.ts", "src/index.ts", "reexport"},
    {"./src/b.ts", "src/index.ts", "import"}, {"src/c.ts", "src/all.ts", "import"},
    {"src/d.ts", "src/index.ts", "import"},   {"src/d.ts", "src/t.ts", "import"},
    {"src/t.ts", "src/t.ts", "import"},       {"pkg/src/t2.ts", "packages/p/src/t.ts", "import"},
};

struct Case {
    std::string target;
    std::vector<std::string> importers;  // "file:label"
    std::vector<std::string> via;        // "barrel:file,file"
};

std::vector<std::string> listed(std::span<const DirectImporter> importers) {
    std::vector<std::string> out;
    for (const DirectImporter& importer : importers) out.push_back(std::string(importer.file) + ":" + std::string(importer.label));
    return out;
}

std::vector<std::string> groups(const std::vector<BarrelImporters>& via) {
    std::vector<std::string> out;
    for (const BarrelImporters& group : via) {
        std::string line = group.barrel + ":";
        for (std::size_t i = 0; i < group.files.size(); ++i) line += (i ? "," : "") + group.files[i];
        out.push_back(line);
    }
    return out;
}

TEST(DirectImporters, DistinctFilesReexportsAndBarrelsApart) {
    const std::vector<Case> cases = {
        {"src/t.ts", {"src/a.ts:import", "src/d.ts:import", "src/index.ts:re-export"},
         {"src/index.ts:src/all.ts,src/b.ts", "src/all.ts:src/c.ts"}},
        {"./src/t.ts", {"src/a.ts:import", "src/d.ts:import", "src/index.ts:re-export"},
         {"src/index.ts:src/all.ts,src/b.ts", "src/all.ts:src/c.ts"}},
        {"src/index.ts", {"src/all.ts:re-export", "src/b.ts:import", "src/d.ts:import"}, {"src/all.ts:src/c.ts"}},
        {"src/c.ts", {}, {}},
        // The whole path only: packages/p/src/t.ts is no importer of src/t.ts, nor t.ts of anything.
        {"t.ts", {}, {}},
    };
    const DirectImporters whole(kEdges);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(listed(whole.of(c.target)), c.importers);
        EXPECT_EQ(whole.count(c.target), c.importers.size());
        EXPECT_EQ(groups(whole.barrel_importers(c.target)), c.via);
        const std::vector<std::string_view> asked = {c.target};
        const DirectImporters narrow(kEdges, asked);
        EXPECT_EQ(listed(narrow.of(c.target)), c.importers);
        EXPECT_EQ(groups(narrow.barrel_importers(c.target)), c.via);
    }
}

TEST(DirectImporters, SnapshotFileByWholePath) {
    snapshot::Snapshot snapshot;
    snapshot.files = {new_file_analysis("packages/p/src/nope.ts"), new_file_analysis("src/t.ts")};
    EXPECT_EQ(find_snapshot_file(snapshot, "src/nope.ts"), nullptr);
    EXPECT_EQ(find_snapshot_file(snapshot, "./src/t.ts"), &snapshot.files[1]);
    EXPECT_EQ(file_not_found_message("src/nope.ts"), "File 'src/nope.ts' not found in snapshot");
}

}  // namespace
}  // namespace corv::analyzer::findings
