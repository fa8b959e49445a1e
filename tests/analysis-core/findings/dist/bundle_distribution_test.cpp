// The bundle distribution check over an in-memory snapshot and maps written
// for the case: which exports are candidates, of which class and rank, and
// the report's counts and percentages.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "findings/dist/bundle_distribution.h"
#include "findings/dist/export_classification.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::dist {
namespace {

using reports::DistCandidateClass;
using reports::DistConfidence;
using reports::DistReport;
using testing::TempDir;

// Writes small source maps, pairs them with an in-memory snapshot and checks the report that
// analyze_bundle_distribution makes of the two. The helpers turn (source, line) pairs into encoded
// mappings, and CheckRun keeps the folder, the snapshot and the map paths of one run. A test fills
// the snapshot, adds one map per chunk, then calls analyze and looks up candidates by export name.
// Whether an export shipped depends on a mapped line at or next to its own, so the line numbers in
// the tests are chosen with care.
std::string vlq(std::int64_t value) {
    constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    // The sign goes into the lowest bit and the magnitude above it: 5 becomes 10 and -5 becomes
    // 11.
    std::uint64_t rest = value < 0 ? (static_cast<std::uint64_t>(-value) << 1) | 1 : static_cast<std::uint64_t>(value) << 1;
    std::string text;
    // The body runs at least once, so zero still yields a digit, "A". An empty string would drop
    // the field and shift those after it.
    do {
        std::uint64_t digit = rest & 31;
        rest >>= 5;
        // Digits go out lowest five bits first, and 32 says that another follows. For 16, `rest`
        // starts at 32: the first digit is 0 plus the flag, "g", and the second is 1, "B", giving
        // "gB".
        if (rest != 0) digit |= 32;
        text += digits[digit];
    } while (rest != 0);
    return text;
}

// A map whose one generated line maps each (source index, 1-based line).
std::string map_text(const std::vector<std::string>& sources, const std::vector<std::pair<int, int>>& mapped) {
    std::string mappings;
    // Fields are stored as differences from the previous segment, so both totals start at zero and
    // follow each pair. Lines are 1-based in the pairs and 0-based in the map. {0, 1}, {1, 12}
    // becomes "AAAA,ACWA": one source further on and eleven lines down.
    int source = 0;
    int line = 0;
    for (const auto& [s, l] : mapped) {
        if (!mappings.empty()) mappings += ',';
        mappings += "A" + vlq(s - source) + vlq(l - 1 - line) + "A";
        source = s;
        line = l - 1;
    }
    std::string text = R"({"version":3,"sources":[)";
    // Source names go into the JSON unescaped, so they must not contain quotes or backslashes.
    for (std::size_t i = 0; i < sources.size(); ++i) text += (i ? ",\"" : "\"") + sources[i] + "\"";
    return text + R"(],"mappings":")" + mappings + "\"}";
}

// No line stands for an export whose position is unknown. The kind matters to the counts:
// interfaces, types and re-exports are left out of them.
snapshot::ExportSymbol exported(std::string name, std::optional<std::uint64_t> line, std::string kind = "function") {
    snapshot::ExportSymbol symbol;
    symbol.name = std::move(name);
    symbol.kind = std::move(kind);
    symbol.line = line;
    return symbol;
}

// `target` is the path exactly as file_at spells it in the snapshot, for example "src/cart.ts",
// because it also becomes the resolved path that ties importer and file together.
snapshot::ImportEntry import_of(const std::string& target, snapshot::ImportKind kind) {
    snapshot::ImportEntry entry;
    entry.source = "./" + target;
    entry.source_raw = entry.source;
    entry.kind = kind;
    entry.resolved_path = target;
    return entry;
}

snapshot::FileAnalysis file_at(std::string path, std::vector<snapshot::ExportSymbol> exports = {},
                               std::vector<snapshot::ImportEntry> imports = {}) {
    snapshot::FileAnalysis file;
    file.path = std::move(path);
    file.exports = std::move(exports);
    file.imports = std::move(imports);
    return file;
}

// `maps` holds paths into `dir`, so the folder has to live until analyze has run. Chunks are
// reported in the order of the map calls. "src" is the source root for each run, so the snapshot's
// paths start with it.
struct CheckRun {
    TempDir dir;
    snapshot::Snapshot snapshot;
    std::vector<std::filesystem::path> maps;

    void map(const std::string& name, const std::string& text) { maps.push_back(dir.write(name, text)); }
    Result<DistReport> analyze() { return analyze_bundle_distribution(DistInputs{maps, "src"}, snapshot); }
};

// Returns the first match by name, so names should be unique within a test. The pointer leads into
// the report's own list and is good only while that report lives unchanged. Null means that the
// export is no candidate, which some tests expect.
const reports::DistCandidate* candidate_named(const DistReport& report, std::string_view name) {
    for (const reports::DistCandidate& candidate : report.candidates) {
        if (candidate.name == name) return &candidate;
    }
    return nullptr;
}

TEST(BundleDistribution, LazyInNameOnlyIsFakeLazyRank43) {
    CheckRun run;
    run.snapshot.files = {
        file_at("src/main.tsx", {}, {import_of("src/cart.ts", snapshot::ImportKind::Dynamic)}),
        file_at("src/other.ts", {}, {import_of("src/cart.ts", snapshot::ImportKind::Static)}),
        file_at("src/cart.ts", {exported("useCart", 12)}),
    };
    // `front()` is src/main.tsx, so that file has to stay first in the list above.
    run.snapshot.files.front().entry_points = {"main"};
    run.map("dist/main.js.map", map_text({"src/main.tsx", "src/cart.ts"}, {{0, 1}, {1, 12}}));
    run.map("dist/cart.js.map", map_text({"src/cart.ts"}, {{0, 12}}));
    Result<DistReport> report = run.analyze();
    ASSERT_TRUE(report) << render_display(report.error());
    const reports::DistCandidate* cart = candidate_named(*report, "useCart");
    ASSERT_NE(cart, nullptr);
    EXPECT_EQ(cart->candidateClass, DistCandidateClass::FakeLazy);
    EXPECT_EQ(cart->confidence, DistConfidence::High);
    EXPECT_EQ(cart->rank, 43u);
    EXPECT_EQ(cart->notes, (std::vector<std::string>{"dynamic target still appears in boot chunk(s): main.js.map",
                                                     "also statically imported by src/other.ts"}));
    EXPECT_EQ(cart->chunkNames, (std::vector<std::string>{"main.js.map", "cart.js.map"}));
    EXPECT_EQ(cart->bootChunks, 1u);
    EXPECT_EQ(cart->featureChunks, 1u);
}

// No file is marked as an entry point here, so the chunks' roles have to come from weaker signs:
// a.js.map covers two sources and b.js.map one. `render` ships in the same chunk as `helper`, but
// its file looks like an entry, so it is not reported.
TEST(BundleDistribution, BootOnlyExportsExceptEntryLikeFiles) {
    CheckRun run;
    run.snapshot.files = {
        file_at("src/main.tsx", {exported("render", 1)}),
        file_at("src/util.ts", {exported("helper", 1)}),
        file_at("src/feature.ts", {exported("feature", 1)}),
    };
    run.map("a.js.map", map_text({"src/main.tsx", "src/util.ts"}, {{0, 1}, {1, 1}}));
    run.map("b.js.map", map_text({"src/feature.ts"}, {{0, 1}}));
    Result<DistReport> report = run.analyze();
    ASSERT_TRUE(report) << render_display(report.error());
    EXPECT_EQ(candidate_named(*report, "render"), nullptr);
    const reports::DistCandidate* helper = candidate_named(*report, "helper");
    ASSERT_NE(helper, nullptr);
    EXPECT_EQ(helper->candidateClass, DistCandidateClass::BootPathOnly);
    EXPECT_EQ(helper->notes, std::vector<std::string>{"seen only in boot chunk(s): a.js.map"});
    // The largest chunk is boot with medium confidence, so "high" needs none low.
    EXPECT_EQ(helper->confidence, DistConfidence::High);
    EXPECT_EQ(helper->rank, 3u);
    const reports::DistCandidate* feature = candidate_named(*report, "feature");
    ASSERT_NE(feature, nullptr);
    EXPECT_EQ(feature->candidateClass, DistCandidateClass::FeatureLocal);
    EXPECT_EQ(feature->confidence, DistConfidence::Medium);  // its chunk's role is only low-confidence
}

TEST(BundleDistribution, CountsAndPercentagesOfEightExportsThreeDead) {
    CheckRun run;
    snapshot::FileAnalysis lib = file_at("src/lib.ts");
    std::vector<std::pair<int, int>> mapped;
    for (int i = 0; i < 8; ++i) {
        lib.exports.push_back(exported("f" + std::to_string(i), static_cast<std::uint64_t>(1 + 2 * i)));
        if (i < 5) mapped.push_back({0, 1 + 2 * i});
    }
    // Neither an interface nor a type leaves code in a bundle, so the total stays at 8 although
    // this file lists ten exports. The test file's `fixture` and the re-export in src/index.ts are
    // not counted either.
    lib.exports.push_back(exported("Props", 20, "interface"));
    lib.exports.push_back(exported("Alias", 21, "type"));
    run.snapshot.files = {std::move(lib), file_at("src/lib.test.ts", {exported("fixture", 1)}),
                          file_at("src/index.ts", {exported("f0", 1, "reexport")})};
    run.map("app.js.map", map_text({"src/lib.ts", "src/index.ts"}, mapped));
    Result<DistReport> report = run.analyze();
    ASSERT_TRUE(report) << render_display(report.error());
    EXPECT_EQ(report->sourceExports, 8u);
    EXPECT_EQ(report->treeShakenExports, 3u);
    EXPECT_EQ(report->bundledExports, 5u);
    // 3 of 8 is 37.5 and 5 of 8 is 62.5. Each is rounded up by itself, so the two percentages add
    // up to 101.
    EXPECT_EQ(report->treeShakenPct, 38u);
    EXPECT_EQ(report->coveragePct, 63u);
    EXPECT_EQ(report->reduction, "38%");
    ASSERT_EQ(report->deadExports.size(), 3u);
    EXPECT_EQ(report->deadExports.front().name, "f5");
    ASSERT_EQ(report->impactedFiles.size(), 1u);
    EXPECT_EQ(report->impactedFiles.front(),
              (reports::DistFileImpact{"src/lib.ts", 8, 5, 3, "partially-shaken"}));
    EXPECT_EQ(report->candidateCounts, (std::map<std::string, std::uint64_t>{{"dead_in_all_chunks", 3}}));
    EXPECT_EQ(report->analysisLevel, reports::DistAnalysisLevel::Line);
}

TEST(BundleDistribution, LineWindowAndFileOnlyEvidence) {
    CheckRun run;
    run.snapshot.files = {
        file_at("src/a.ts", {exported("near", 10)}),
        file_at("src/b.ts", {exported("lineless", std::nullopt, "const")}),
        file_at("src/c.ts", {exported("far", 10)}),
    };
    // Index 1, src/b.ts, is listed as a source but no segment points to it, which is the weak
    // evidence checked below.
    run.map("one.js.map", map_text({"src/a.ts", "src/b.ts", "src/c.ts"}, {{0, 11}, {2, 13}}));
    Result<DistReport> report = run.analyze();
    ASSERT_TRUE(report) << render_display(report.error());
    EXPECT_EQ(candidate_named(*report, "near"), nullptr);
    // A file in the chunk with nothing of it mapped: present, but only weakly.
    const reports::DistCandidate* lineless = candidate_named(*report, "lineless");
    ASSERT_NE(lineless, nullptr);
    EXPECT_EQ(lineless->candidateClass, DistCandidateClass::VerifyFirst);
    // The report has no way to leave a line out, so an unknown one is given as 0.
    EXPECT_EQ(lineless->line, 0u);
    const reports::DistCandidate* far = candidate_named(*report, "far");
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->candidateClass, DistCandidateClass::DeadInAllChunks);
    EXPECT_EQ(far->notes,
              std::vector<std::string>{"source file ships, but this export never shows up in the analyzed chunks"});
    EXPECT_EQ(far->rank, 53u);
}

// The only source in the map lies outside src and matches no file of the snapshot. That gives an
// error, since an empty report would read as if nothing had shipped.
TEST(BundleDistribution, NothingMatchedIsAnError) {
    CheckRun run;
    run.snapshot.files = {file_at("src/a.ts")};
    run.map("v.js.map", map_text({"node_modules/x/y.js"}, {{0, 1}}));
    Result<DistReport> report = run.analyze();
    ASSERT_FALSE(report);
    EXPECT_EQ(render_display(report.error()), "No source map sources matched files under src");
}

}  // namespace
}  // namespace corv::analyzer::dist
