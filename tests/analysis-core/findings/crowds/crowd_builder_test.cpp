// Building crowds: member search (expression and literal fallback), importer
// counts through barrels and trimmed index keys, similarity and issues,
// score, role; name words and detection; the test-path filter; and the
// indexed importer walk against a plain walk on random graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

#include "findings/crowds/classify_crowd.h"
#include "findings/crowds/crowd_test_path.h"
#include "findings/crowds/detect_crowds.h"

namespace corv::analyzer::findings {
namespace {

using snapshot::FileAnalysis;
using snapshot::GraphEdge;

// Builds a file record with just a path, import sources and export names. Imports carry no
// resolved path, so importers can be counted only from edges or from the raw source text.
FileAnalysis file(std::string path, std::vector<std::string> imports = {}, std::vector<std::string> exports = {}) {
    FileAnalysis record;
    record.path = std::move(path);
    for (std::string& source : imports) {
        snapshot::ImportEntry entry;
        entry.source = std::move(source);
        record.imports.push_back(std::move(entry));
    }
    for (std::string& name : exports) {
        snapshot::ExportSymbol symbol;
        symbol.name = std::move(name);
        record.exports.push_back(std::move(symbol));
    }
    return record;
}

GraphEdge edge(std::string from, std::string to, std::string label = "import") {
    return GraphEdge{std::move(from), std::move(to), std::move(label)};
}

// Keeps the crowd's own member order, so comparing the result also checks the sorting.
std::vector<std::string> paths_of(const Crowd& crowd) {
    std::vector<std::string> paths;
    for (const CrowdMember& member : crowd.members) paths.push_back(member.file);
    return paths;
}

TEST(CrowdBuilder, NoMatchGivesAnEmptyCrowd) {
    // An unmatched pattern still gives a crowd that carries the pattern; the null edge list means
    // there is no graph to count importers from.
    const Crowd crowd = classify_crowd({file("src/a.ts")}, "zebra", nullptr);
    EXPECT_EQ(crowd.pattern, "zebra");
    EXPECT_TRUE(crowd.members.empty());
    EXPECT_TRUE(crowd.issues.empty());
    EXPECT_EQ(crowd.score, 0.0F);
    EXPECT_FALSE(crowd.context_type);
}

TEST(CrowdBuilder, MatchesPathsAndExportNamesWithoutRegardToCase) {
    // The first file matches by its path, the second only by an export name, and the third by
    // neither. Members come back in file order.
    const std::vector<FileAnalysis> files = {file("src/UserCard.tsx"), file("src/size.ts", {}, {"CARD_WIDTH"}),
                                             file("src/other.ts", {}, {"width"})};
    EXPECT_EQ(find_crowd_members(files, compile_crowd_pattern("card")),
              (std::vector<std::string>{"src/UserCard.tsx", "src/size.ts"}));
    // One member is no crowd to find fault with: no issues and a zero score. The role is still
    // worked out from the name.
    const Crowd single = classify_crowd({file("src/UserCard.tsx")}, "card", nullptr);
    EXPECT_EQ(single.members.size(), 1U);
    EXPECT_TRUE(single.issues.empty());
    EXPECT_EQ(single.score, 0.0F);
    EXPECT_EQ(single.context_type, CrowdContextType::Panel);
}

TEST(CrowdBuilder, InvalidPatternMatchesLiterallyAndCaseSensitively) {
    // A lone opening bracket doesn't compile as an expression. The error is kept in the pattern,
    // and the search goes on with the text itself, in both paths and export names.
    const CrowdPattern pattern = compile_crowd_pattern("[");
    ASSERT_TRUE(pattern.compile_error);
    const std::vector<FileAnalysis> files = {file("src/[id].ts"), file("src/plain.ts", {}, {"a[b"}),
                                             file("src/none.ts")};
    EXPECT_EQ(find_crowd_members(files, pattern), (std::vector<std::string>{"src/[id].ts", "src/plain.ts"}));
    EXPECT_EQ(*literal_fallback_warning(pattern),
              "[corvane][warn] pattern '[' is not a valid regular expression (" + *pattern.compile_error +
                  "); matching it as literal text\n");
    // A pattern that compiles gives no warning, even with a special character in it.
    EXPECT_FALSE(literal_fallback_warning(compile_crowd_pattern("c.rd")));
    // Literal text keeps its case.
    EXPECT_TRUE(find_crowd_members({file("src/C++.ts")}, compile_crowd_pattern("c++")).empty());
    EXPECT_EQ(find_crowd_members({file("src/c++.ts")}, compile_crowd_pattern("c++")).size(), 1U);
}

TEST(CrowdBuilder, ImporterCountsAreDistinctDirectImporters) {
    const std::vector<FileAnalysis> files = {file("src/ui/Button/index.tsx"), file("src/ui/Card.tsx"),
                                             file("main.ts")};
    const std::vector<GraphEdge> edges = {
        edge("a.ts", "src/ui/Button/index.tsx"),
        edge("b.ts", "src/ui/Card.tsx"),
        edge("b.ts", "src/ui/Card.tsx", "dynamic_import"),        // the same importer again
        edge("src/ui/index.ts", "src/ui/Card.tsx", "reexport"),  // a barrel re-exporting it imports it
        edge("c.ts", "src/ui/index.ts"),                          // imports only the barrel
        edge("e.ts", "x/main.ts"),                                // another file's path ends with main.ts
    };
    // The pattern takes the two files under src/ui and leaves main.ts out.
    const Crowd crowd = classify_crowd(files, "ui", &edges);
    std::vector<std::string> counted;
    for (const CrowdMember& member : crowd.members) counted.push_back(member.file + "=" + std::to_string(member.importer_count));
    // Card counts b.ts once for its two edges and src/ui/index.ts for the re-export, which makes
    // 2; Button has a.ts alone. The higher count comes first although Button is earlier in the
    // file list.
    EXPECT_EQ(counted, (std::vector<std::string>{"src/ui/Card.tsx=2", "src/ui/Button/index.tsx=1"}));
    const std::vector<FileAnalysis> mains = {file("main.ts"), file("src/main2.ts")};
    // The edge to x/main.ts ends with the member's path but names another file, so a match by
    // suffix would wrongly give 1. Both members stand at 0 and keep file order, which leaves
    // main.ts in front.
    EXPECT_EQ(classify_crowd(mains, "main", &edges).members.front().importer_count, 0U);
}

TEST(CrowdBuilder, WithoutEdgesCountsExactImportSources) {
    // With no graph, a source counts when it equals the member's path. The relative "./card" is
    // not resolved, so a.ts and b.ts count once each through "src/card.ts".
    const std::vector<FileAnalysis> files = {file("src/card.ts"), file("a.ts", {"src/card.ts", "./card"}),
                                             file("b.ts", {"src/card.ts"})};
    EXPECT_EQ(classify_crowd(files, "card", nullptr).members.front().importer_count, 2U);
    // An empty edge list is not the same as a null one: the graph is present and says nobody
    // imports the file, so there is no fallback to import sources.
    const std::vector<GraphEdge> none;
    EXPECT_EQ(classify_crowd(files, "card", &none).members.front().importer_count, 0U);
}

// Importer counts 9, 5, 3 and 2: the last two are underused.
TEST(CrowdBuilder, IssuesAndScoreOfFourMembers) {
    std::vector<FileAnalysis> files = {file("a/w1.ts"), file("a/w2.ts"), file("a/w3.ts"), file("a/w4.ts")};
    std::vector<GraphEdge> edges;
    // Counts in file order, deliberately unsorted, so that the expected order w2, w4, w3, w1 must
    // come from the builder.
    const int counts[] = {2, 9, 3, 5};
    for (int m = 0; m < 4; ++m) {
        // Members share importer names such as i0.ts; counts are distinct within one member, so
        // sharing takes nothing away.
        for (int i = 0; i < counts[m]; ++i) edges.push_back(edge("i" + std::to_string(i) + ".ts", files[m].path));
    }
    const Crowd crowd = classify_crowd(files, "w", &edges);
    EXPECT_EQ(paths_of(crowd), (std::vector<std::string>{"a/w2.ts", "a/w4.ts", "a/w3.ts", "a/w1.ts"}));
    ASSERT_EQ(crowd.issues.size(), 2U);
    // std::get throws when the variant holds another type, so this line and the one for the name
    // collision also fix the order of the issues.
    const auto& asymmetry = std::get<crowd_issue::UsageAsymmetry>(crowd.issues[0]);
    EXPECT_EQ(asymmetry.primary, "a/w2.ts");
    // Against a top count of 9, a count of 5 is not underused and 3 is, so the cut-off lies
    // between them.
    EXPECT_EQ(asymmetry.underused, (std::vector<std::string>{"a/w3.ts", "a/w1.ts"}));
    // A collision lists bare file names in member order, unlike the asymmetry, which gives full
    // paths.
    EXPECT_EQ(std::get<crowd_issue::NameCollision>(crowd.issues[1]).files,
              (std::vector<std::string>{"w2.ts", "w4.ts", "w3.ts", "w1.ts"}));
    EXPECT_EQ(crowd.score, 7.0F);
}

TEST(CrowdBuilder, ScoreIsCappedAtTen) {
    std::vector<FileAnalysis> files;
    // Twelve files with the same two sources make each pair fully similar, and the single edge
    // below gives w0.ts the one importer of the group. Together these raise three issues and a
    // score that reaches the cap.
    for (int m = 0; m < 12; ++m) files.push_back(file("w" + std::to_string(m) + ".ts", {"x", "y"}));
    const std::vector<GraphEdge> edges = {edge("i.ts", "w0.ts")};
    const Crowd crowd = classify_crowd(files, "w", &edges);
    EXPECT_EQ(crowd.issues.size(), 3U);
    EXPECT_EQ(crowd.score, 10.0F);
}

TEST(CrowdBuilder, SimilarityThresholds) {
    // {a,b,c} vs {a,b,c,d,e}: 0.6 (listed, no overlap label); {p,q,r} vs
    // {p,q,r,s,t,u,v,w,x,y}: 0.3 (not listed); empty sets: no similarity.
    const std::vector<FileAnalysis> files = {
        file("w1.ts", {"a", "b", "c"}), file("w2.ts", {"a", "b", "c", "d", "e"}),
        file("w3.ts", {"p", "q", "r"}), file("w4.ts", {"p", "q", "r", "s", "t", "u", "v", "w", "x", "y"}),
        file("w5.ts"),                  file("w6.ts"),
        file("w7.ts", {"m", "n"}),      file("w8.ts", {"m", "n"}),
    };
    const Crowd crowd = classify_crowd(files, "w", nullptr);
    // Finds a member by path because the sorting may move it away from its place in the file list.
    auto scores_of = [&](const std::string& path) {
        for (const CrowdMember& member : crowd.members) {
            if (member.file == path) return member.similarity_scores;
        }
        return std::vector<std::pair<std::string, float>>{};
    };
    // The scores are symmetric by rule, but a member lists the other file and never itself: w7.ts
    // names w8.ts.
    EXPECT_EQ(scores_of("w7.ts"), (std::vector<std::pair<std::string, float>>{{"w8.ts", 1.0F}}));
    EXPECT_EQ(scores_of("w1.ts"), (std::vector<std::pair<std::string, float>>{{"w2.ts", 0.6F}}));
    EXPECT_TRUE(scores_of("w3.ts").empty());
    EXPECT_TRUE(scores_of("w5.ts").empty());
    const auto& overlap = std::get<crowd_issue::ExportOverlap>(crowd.issues[1]);
    // A pair becomes one entry with both paths joined by an arrow. The w1 and w2 pair at 0.6 is
    // missing here although it appears in the scores.
    EXPECT_EQ(overlap.files, (std::vector<std::string>{"w7.ts \u2194 w8.ts"}));
    EXPECT_EQ(overlap.overlap, (std::vector<std::string>{"high import similarity"}));
}

// Similarities as the rules state them: every pair, then a stable sort.
std::vector<std::vector<std::pair<std::string, float>>> plain_similarities(const std::vector<FileAnalysis>& files) {
    struct Entry {
        std::size_t i;
        std::size_t j;
        float similarity;
    };
    std::vector<std::set<std::string>> sets;
    for (const FileAnalysis& record : files) {
        // A set, so a source imported twice in one file counts once in both the shared and the
        // total number.
        std::set<std::string> sources;
        for (const snapshot::ImportEntry& entry : record.imports) sources.insert(entry.source);
        sets.push_back(std::move(sources));
    }
    std::vector<Entry> pairs;
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Starting after i visits a pair once and never compares a file with itself.
        for (std::size_t j = i + 1; j < sets.size(); ++j) {
            std::size_t common = 0;
            for (const std::string& source : sets[i]) common += sets[j].count(source);
            // Shared sources sit in both sizes, so they are taken off once: sizes 3 and 5 with 3
            // in common give 5 sources in all, and 3 / 5 is 0.6.
            const std::size_t all = sets[i].size() + sets[j].size() - common;
            // Two files without imports have nothing to compare; skipping them avoids dividing
            // zero by zero.
            if (all == 0) continue;
            const float similarity = static_cast<float>(common) / static_cast<float>(all);
            // The limit itself is excluded: 3 shared of 10 gives exactly the float 0.3F and is not
            // listed.
            if (similarity > 0.3F) pairs.push_back({i, j, similarity});
        }
    }
    // Stability matters because equal scores are common. Ties stay in the order of i and then j,
    // so a file tied with several others lists them in file order.
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Entry& a, const Entry& b) { return a.similarity > b.similarity; });
    std::vector<std::vector<std::pair<std::string, float>>> scores(files.size());
    // Handing the sorted pairs out to both sides leaves each file's list sorted from high to low,
    // with no further sort.
    for (const Entry& pair : pairs) {
        scores[pair.i].emplace_back(files[pair.j].path, pair.similarity);
        scores[pair.j].emplace_back(files[pair.i].path, pair.similarity);
    }
    return scores;
}

TEST(CrowdBuilder, SimilaritiesEqualThePlainPairwiseRuleOnRandomSets) {
    // A fixed seed, with plain remainders instead of library distributions, gives the same sets on
    // any standard library, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        std::vector<FileAnalysis> files;
        // Between 2 and 41 members, so there is at least one pair.
        const int member_count = 2 + static_cast<int>(random() % 40);
        // Small pools give many equal and near sets; large sets with a few
        // common sources test which sources are indexed.
        const unsigned pool = 3 + static_cast<unsigned>(round % 30);
        // A file draws from 0 up to one less than this number, so empty sets occur. Draws can
        // repeat a source, which tests that duplicates are merged.
        const unsigned most_imports = 2 + static_cast<unsigned>(round % 20);
        for (int m = 0; m < member_count; ++m) {
            std::vector<std::string> imports;
            const int import_count = static_cast<int>(random() % most_imports);
            for (int i = 0; i < import_count; ++i) imports.push_back("s" + std::to_string(random() % pool));
            files.push_back(file("w" + std::to_string(m) + ".ts", imports));
        }
        // No edges and no source naming a member: every count is 0, so the
        // members keep file order.
        const Crowd crowd = classify_crowd(files, "w", nullptr);
        // The generated names all contain "w", so the crowd holds all files and index m means the
        // same file on both sides.
        const auto expected = plain_similarities(files);
        ASSERT_EQ(crowd.members.size(), files.size());
        for (std::size_t m = 0; m < files.size(); ++m) {
            // Floats are compared exactly, and so is the order of the pairs. Any change in how the
            // builder divides, breaks ties or applies the limit can therefore show up here.
            ASSERT_EQ(crowd.members[m].similarity_scores, expected[m]) << "round " << round << " member " << m;
        }
    }
}

// One row of the role table; an empty role means that no keyword applies.
struct RoleCase {
    std::string pattern;
    std::vector<std::string> paths;
    std::optional<CrowdContextType> role;
};

class CrowdRole : public ::testing::TestWithParam<RoleCase> {};
TEST_P(CrowdRole, FirstMatchingRowWins) {
    std::vector<FileAnalysis> files;
    for (const std::string& path : GetParam().paths) files.push_back(file(path));
    // Passes a compiled pattern, where most other tests hand over plain text.
    EXPECT_EQ(classify_crowd(files, compile_crowd_pattern(GetParam().pattern), nullptr).context_type,
              GetParam().role);
}
// The first two names fit more than one role, and the earlier row decides: "menu-form" is a Rail
// despite "form". In the third the role comes from the directory Hooks, whatever its case. The
// last begins with Greek letters that only look like Latin ones, so it must not be read as
// "panel".
INSTANTIATE_TEST_SUITE_P(Table, CrowdRole,
                         ::testing::Values(RoleCase{"menu-form", {"menu-form.ts"}, CrowdContextType::Rail},
                                           RoleCase{"dataProvider", {"dataProvider.ts"}, CrowdContextType::List},
                                           RoleCase{"thing", {"src/Hooks/thing.ts"}, CrowdContextType::State},
                                           RoleCase{"thing", {"src/thing.ts"}, std::nullopt},
                                           RoleCase{"ΠΑΝEL", {"ΠΑΝEL.ts"}, std::nullopt}));

struct MatchCase {
    std::string pattern;
    std::string text;
    bool matches;
};
class CrowdPatternMatch : public ::testing::TestWithParam<MatchCase> {};
// The pattern may match anywhere in the text, not just the whole of it: "card" is found inside
// "src/UserCARD.tsx". In "c.rd" the dot needs a character of its own, so CORD matches and cd does
// not.
TEST_P(CrowdPatternMatch, AsTheCaseInsensitiveExpression) {
    EXPECT_EQ(crowd_pattern_matches(compile_crowd_pattern(GetParam().pattern), GetParam().text), GetParam().matches);
}
// Letter-only patterns on ASCII texts, beside texts whose non-ASCII letters
// fold to ASCII ones (the Kelvin sign, the long s) and patterns that are
// expressions.
INSTANTIATE_TEST_SUITE_P(Table, CrowdPatternMatch,
                         ::testing::Values(MatchCase{"card", "src/UserCARD.tsx", true},
                                           MatchCase{"Card", "src/usercard.tsx", true},
                                           MatchCase{"card", "src/cart.ts", false},
                                           MatchCase{"card", "", false},
                                           MatchCase{"key", "src/\u212Aey.ts", true},
                                           MatchCase{"state", "src/\u017Ftate.ts", true},
                                           MatchCase{"card", "src/caf\u00e9/card.ts", true},
                                           MatchCase{"card", "src/caf\u00e9/cart.ts", false},
                                           MatchCase{"c.rd", "src/CORD.ts", true},
                                           MatchCase{"c.rd", "src/cd.ts", false}));

// One name and the words expected from it, listed in byte order.
struct WordCase {
    std::string name;
    std::vector<std::string> words;
};
class NameWords : public ::testing::TestWithParam<WordCase> {};
TEST_P(NameWords, SplitAsTheWordExpressionSays) {
    // Three copies of one name make each of its words frequent.
    std::vector<FileAnalysis> files(3, file("dir/" + GetParam().name));
    std::vector<std::string> words = cluster_by_name_words(files);
    // Sorted so that the rows test the splitting alone; the ranking of words has its own test
    // below.
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, GetParam().words);
}
// A word is a run of lowercase letters with at most one capital in front, four letters or longer.
// So "tsx" and "use" are dropped while "json" stays. In XMLHttpRequest the last capital of the run
// starts "http", but ABCD alone gives nothing. Digits and non-ASCII letters end a word, which
// leaves "rger" after the umlaut.
INSTANTIATE_TEST_SUITE_P(Table, NameWords,
                         ::testing::Values(WordCase{"UserProfileCard.tsx", {"card", "profile", "user"}},
                                           WordCase{"settings.json", {"json", "settings"}},
                                           WordCase{"APIClient.ts", {"client"}},
                                           WordCase{"useAuthStore", {"auth", "store"}},
                                           WordCase{"user_profile2", {"profile", "user"}},
                                           WordCase{"XMLHttpRequest.ts", {"http", "request"}},
                                           WordCase{"\u00c4rgerModule", {"module", "rger"}},
                                           WordCase{"ABCD-abc-Abc", {}}));

TEST(CrowdDetection, EqualCountsInByteOrderAndTenTries) {
    std::vector<FileAnalysis> files;
    // Twelve words with three files each; "zzzz" one more, so it comes first.
    const std::vector<std::string> words = {"alfa", "bravo", "charlie", "delta", "echo", "foxtrot",
                                            "golf", "hotel", "india",   "juliet", "kilo", "zzzz"};
    // The digit in each name ends the word, so alfa0.ts to alfa2.ts all count for "alfa"; "src"
    // and "ts" are too short to count.
    for (const std::string& word : words) {
        for (int i = 0; i < 3; ++i) files.push_back(file("src/" + word + std::to_string(i) + ".ts"));
    }
    files.push_back(file("src/zzzz9.ts"));
    const std::vector<std::string> found = cluster_by_name_words(files);
    ASSERT_EQ(found.size(), 12U);
    EXPECT_EQ(found[0], "zzzz");
    // The eleven words with three files each follow in byte order, from alfa to kilo.
    EXPECT_EQ(found[1], "alfa");
    EXPECT_EQ(found[11], "kilo");
    const std::vector<Crowd> crowds = detect_crowds(files, nullptr);
    // All twelve words are frequent, but detection tries the first ten: zzzz and then alfa to
    // india. That leaves juliet and kilo out.
    ASSERT_EQ(crowds.size(), 10U);
    EXPECT_EQ(crowds.back().pattern, "india");
}

TEST(CrowdDetection, OneFileCrowdIsDroppedAndNoFrequentWordsGiveNone) {
    // The path and both exports hold the word "modal", yet they belong to one file, and a crowd of
    // one is not reported.
    EXPECT_TRUE(detect_crowds({file("Modal.tsx", {}, {"Modal", "ModalProps"})}, nullptr).empty());
    // The one-letter names hold no word long enough to try.
    EXPECT_TRUE(detect_crowds({file("a.ts"), file("b.ts")}, nullptr).empty());
}

// One path and whether the crowd filter takes it for a test.
struct TestPathCase {
    std::string path;
    bool is_test;
};
class CrowdTestPath : public ::testing::TestWithParam<TestPathCase> {};
TEST_P(CrowdTestPath, Classifies) { EXPECT_EQ(is_crowd_test_path(GetParam().path), GetParam().is_test); }
// Directory names match in any case but need a slash before them, so src/Tests/A.ts is a test path
// and tests/unit/a.ts is not. A file name needs the full prefix with its underscore, which rules
// out testing/setup.ts. A trailing "/." is ignored, so a/test_x.py/. is judged by test_x.py, while
// "." and "src/.." have no file name to judge.
INSTANTIATE_TEST_SUITE_P(Table, CrowdTestPath,
                         ::testing::Values(TestPathCase{"src/Button.test.tsx", true},
                                           TestPathCase{"app/__tests__/a.ts", true},
                                           TestPathCase{"src/Tests/A.ts", true}, TestPathCase{"test_utils.py", true},
                                           TestPathCase{"spec_setup.rb", true}, TestPathCase{"conftest.py", true},
                                           TestPathCase{"testing/setup.ts", false},
                                           TestPathCase{"src/contest.py", false},
                                           TestPathCase{"tests/unit/a.ts", false}, TestPathCase{"src/..", false},
                                           TestPathCase{"a/test_x.py/.", true}, TestPathCase{".", false}));

}  // namespace
}  // namespace corv::analyzer::findings
