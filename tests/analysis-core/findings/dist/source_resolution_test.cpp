// Matching bundler source names to snapshot files, and the chunk evidence and
// roles built from whole maps.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "findings/dist/chunk_evidence.h"
#include "findings/dist/source_resolution.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::dist {
namespace {

using testing::TempDir;

// Matches bundler source names against a handful of snapshot paths, then checks what whole maps
// and sets of chunks yield. The paths go into bare file records, the records into an index, and
// the index answers either directly or through a resolver that remembers answers. The evidence
// tests write small maps to a temporary folder and analyse them through such a resolver. The role
// tests skip maps and build chunks by hand, because only the file and hit counts vary there.
std::vector<snapshot::FileAnalysis> files_at(const std::vector<std::string>& paths) {
    std::vector<snapshot::FileAnalysis> files;
    for (const std::string& path : paths) files.emplace_back().path = path;
    return files;
}

// The name becomes part of the test's name, so it must be unique within its table and use only
// letters, digits and underscores. The expected files are compared in order as well as by content.
struct ResolveCase {
    std::string name;
    std::vector<std::string> files;
    std::string source;
    std::vector<std::string> expected;
};

// The two suffix rows mark the boundary: "a.ts" finds both app/src/a.ts and lib/a.ts because a "/"
// stands before it, while "ta.ts" must not find src/data.ts, where the text before it is "da". A
// source may also match several files at once, as src/a.ts and src/a.tsx do.
const std::vector<ResolveCase> kResolveCases = {
    {"first_segment_strip", {"src/a.ts"}, "../src/a.ts", {"src/a.ts"}},
    {"bundler_project_prefix_through_fallback", {"src/a.ts", "lib/b.ts"}, "webpack://my-app/./src/a.ts", {"src/a.ts"}},
    {"same_module_and_family", {"src/a.ts", "src/a.tsx"}, "src/a.ts", {"src/a.ts", "src/a.tsx"}},
    {"folder_names_its_index", {"src/index.ts", "src/other.ts"}, "src", {"src/index.ts"}},
    {"suffix_after_slash_in_fallback", {"app/src/a.ts", "lib/a.ts"}, "a.ts", {"app/src/a.ts", "lib/a.ts"}},
    {"package_source_resolves_to_nothing", {"src/a.ts"}, "node_modules/react/index.js", {}},
    {"partial_name_is_no_match", {"src/data.ts"}, "ta.ts", {}},
};

class ResolveSource : public ::testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveSource, Files) {
    const DistFileIndex index = build_dist_file_index(files_at(GetParam().files));
    EXPECT_EQ(resolve_source_files(index, GetParam().source), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ResolveSource, ::testing::ValuesIn(kResolveCases),
                         [](const auto& info) { return info.param.name; });

// Either side may be the longer one: app/src/a.ts as a source reaches the file src/a.ts, and the
// file packages/ui/src/a.ts is reached by the shorter ui/src/a.ts.
TEST(SourcePathsMatch, RulesInOrder) {
    const std::vector<std::tuple<std::string, std::string, bool>> cases = {
        {"src/a.ts", "src/a.ts", true},                  // the same text
        {"src/a.ts", "webpack:///./src/a.ts", true},     // the same once normalised
        {"src/a.ts", "app/src/a.ts", true},              // equal after the first segment
        {"src/a/index.ts", "src/a.js", true},            // one module
        {"src/b.ts", "src/a.ts", false},                 // same length, nothing shared
        {"packages/ui/src/a.ts", "ui/src/a.ts", true},   // after a "/"
        {"src/data.ts", "ta.ts", false},                 // inside a name
        {"src/a.ts", "a.ts?x", true},                    // the source's query is cut
    };
    for (const auto& [file, source, expected] : cases) {
        EXPECT_EQ(source_paths_match(file, source), expected) << file << " ~ " << source;
    }
}

TEST(SourceResolver, CachedAnswerEqualsFreshOne) {
    const DistFileIndex index = build_dist_file_index(files_at({"app/src/a.ts", "lib/a.ts", "src/b.ts"}));
    SourceResolver resolver(index);
    // The second "a.ts" asks again for a name already answered, with other spellings and another
    // file in between, so an answer stored under the wrong key would show up against the uncached
    // function.
    for (std::string_view source : {"a.ts", "./a.ts", "src/b.ts", "a.ts", "webpack:///a.ts"}) {
        EXPECT_EQ(resolver.resolve(source), resolve_source_files(index, source)) << source;
    }
}

TEST(ChunkEvidence, SegmentsFeedLinesNamesAndLevels) {
    TempDir dir;
    const DistFileIndex index = build_dist_file_index(files_at({"src/a.ts", "src/main.ts"}));
    // The resolver works on this index for both maps below, so the index is declared first and
    // outlives it.
    SourceResolver resolver(index);
    // Segment 2 has a name but no line; segment 3 points one past the sources.
    const auto path = dir.write("dist/app.js.map", R"({"version":3,"sources":["src/a.ts","src/main.ts"],)"
                                                   R"("names":["used"],"mappings":"AAAA,CC!!A,CCAA"})");
    Result<ChunkEvidence> chunk = analyze_source_map(path, resolver, {"src/main.ts"});
    // ASSERT ends the test here on failure; the lines below dereference the result and need it to
    // hold a value.
    ASSERT_TRUE(chunk) << render_display(chunk.error());
    EXPECT_EQ(chunk->label, "app.js.map");
    // Both files count as matched although src/main.ts gets no mapped line.
    EXPECT_EQ(chunk->matched_files.size(), 2u);
    EXPECT_EQ(chunk->entrypoint_hits, 1u);
    // Maps count lines from zero and the evidence counts from one, so the map's first line is
    // stored as 1.
    EXPECT_EQ(chunk->mapped_lines.at("src/a.ts"), std::vector<std::uint32_t>{1});
    // The name belongs to the file its own segment points to, so src/a.ts must not gain it from a
    // neighbouring segment.
    EXPECT_TRUE(chunk->maps_name("src/main.ts", "used"));
    EXPECT_FALSE(chunk->maps_name("src/a.ts", "used"));
    EXPECT_FALSE(chunk->mapped_lines.contains("src/main.ts"));
    EXPECT_EQ(chunk->analysis_level, DistAnalysisLevel::Symbol);

    // No indexed file matches react.js, so this map is analysed without error but gives no files,
    // and its level stays at File despite the mapping it holds.
    const auto vendor = dir.write("dist/vendor.js.map", R"({"version":3,"sources":["react.js"],"mappings":"AAAA"})");
    Result<ChunkEvidence> empty = analyze_source_map(vendor, resolver, {});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->matched_files.empty());
    EXPECT_EQ(empty->analysis_level, DistAnalysisLevel::File);
}

TEST(ChunkEvidence, LargestLineCountsOneUpWithoutWrapping) {
    TempDir dir;
    const DistFileIndex index = build_dist_file_index(files_at({"a.ts"}));
    SourceResolver resolver(index);
    const auto path = dir.write("m.map", R"({"version":3,"sources":["a.ts"],"mappings":"AA+/////D"})");
    Result<ChunkEvidence> chunk = analyze_source_map(path, resolver, {});
    ASSERT_TRUE(chunk);
    // The stored line is 2147483648, one more than the largest signed 32-bit value, so adding one
    // has to happen in a type that can hold it. The shift starts from an unsigned 1 for the same
    // reason.
    EXPECT_EQ(chunk->mapped_lines.at("a.ts"), std::vector<std::uint32_t>{std::uint32_t{1} << 31});
}

// Entry i of expected belongs to chunk i, so both lists need the same length.
struct RoleCase {
    std::string name;
    std::vector<std::pair<std::size_t, std::uint64_t>> chunks;  // matched files, entry-point hits
    std::vector<std::pair<ChunkRole, DistConfidence>> expected;
};

// Size decides only while no chunk has an entry-point hit: with 4 and 9 files the second is Boot
// at Medium. With 9, 2 and 5 files and a hit on the second, the two-file chunk is Boot at High and
// the larger ones are Features.
const std::vector<RoleCase> kRoleCases = {
    {"single_map_is_boot_high", {{3, 0}}, {{ChunkRole::Boot, DistConfidence::High}}},
    {"equal_largest_are_all_boot",
     {{10, 0}, {10, 0}},
     {{ChunkRole::Boot, DistConfidence::Medium}, {ChunkRole::Boot, DistConfidence::Medium}}},
    {"largest_is_boot_rest_feature_low",
     {{4, 0}, {9, 0}},
     {{ChunkRole::Feature, DistConfidence::Low}, {ChunkRole::Boot, DistConfidence::Medium}}},
    {"entry_point_chunk_is_boot_high",
     {{9, 0}, {2, 1}, {5, 0}},
     {{ChunkRole::Feature, DistConfidence::Medium},
      {ChunkRole::Boot, DistConfidence::High},
      {ChunkRole::Feature, DistConfidence::Medium}}},
};

class ChunkRoles : public ::testing::TestWithParam<RoleCase> {};

TEST_P(ChunkRoles, Assigned) {
    // The chunks' file keys view these paths.
    std::vector<std::string> paths;
    // All ten strings exist before a chunk refers to one, since growing the vector later could
    // move them and leave the views dangling. Ten is also the largest file count a case may use.
    for (std::size_t i = 0; i < 10; ++i) paths.push_back("f" + std::to_string(i));
    std::vector<ChunkEvidence> chunks;
    for (const auto& [files, hits] : GetParam().chunks) {
        ChunkEvidence& chunk = chunks.emplace_back();
        for (std::size_t i = 0; i < files; ++i) chunk.matched_files.insert(paths[i]);
        chunk.entrypoint_hits = hits;
    }
    // Roles depend on how chunks compare, so the whole list is passed at once, after the counts
    // are filled in.
    assign_chunk_roles(chunks);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].role, GetParam().expected[i].first) << i;
        EXPECT_EQ(chunks[i].role_confidence, GetParam().expected[i].second) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ChunkRoles, ::testing::ValuesIn(kRoleCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace corv::analyzer::dist
