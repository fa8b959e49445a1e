// What `corv context` looks at when nothing narrows the request: hubs or
// modified files, the semantic top three and the preferred style sheets.
#include "findings/context/default_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "snapshot/new_file_analysis.h"

namespace corv::analyzer::findings {
namespace {

namespace sn = snapshot;

// Files keep the order of the given paths, which lets a test tell snapshot order from ranking.
sn::Snapshot snapshot_of(const std::vector<std::string>& paths) {
    sn::Snapshot snapshot;
    for (const std::string& path : paths) snapshot.files.push_back(new_file_analysis(path));
    return snapshot;
}

TEST(Stylesheets, ExtensionAndRank) {
    // The extension is compared without regard to case.
    for (const char* yes : {"styles/App.CSS", "a.scss", "b.sass", "c.less"}) EXPECT_TRUE(is_stylesheet_path(yes)) << yes;
    // Only the last extension counts, so a.css.map is out, and a name that is nothing but .css has
    // no extension at all.
    for (const char* no : {"styles/.css", "a.css.map", "css", ""}) EXPECT_FALSE(is_stylesheet_path(no)) << no;
    // A lower rank is preferred. The third case shows that app need only occur within the name.
    EXPECT_EQ(stylesheet_rank("src/design/tokens.css"), 0);
    EXPECT_EQ(stylesheet_rank("src/fonts.scss"), 1);
    EXPECT_EQ(stylesheet_rank("src/myapp.css"), 2);
    EXPECT_EQ(stylesheet_rank("src/button.css"), 3);
}

TEST(DefaultTargets, HubsThenSemanticThenStylesheetsEachOnce) {
    sn::Snapshot snapshot =
        snapshot_of({"src/other.css", "src/styles.css", "theme/tokens.scss", "src/a.ts", "src/b.ts", "src/env.ts"});
    snapshot.semantic_facts.emplace();
    // The path gone.ts is not in the snapshot, so it must not become a target.
    snapshot.semantic_facts->env_contracts.push_back(
        {.name = "KEY", .used_in_files = {"src/env.ts", "gone.ts"}, .required_for = {}, .occurrences = {}});
    // The file is the part of the key before the double colon, here src/b.ts.
    snapshot.semantic_facts->idiom_tags["src/b.ts::main"] = {
        sn::IdiomTag{.name = "x", .classifier = {}, .reasoning = {}}};
    RepoActivity activity;
    activity.hubs = {{"theme/tokens.scss", 3}, {"src/a.ts", 2}};
    activity.modified_files = {"src/b.ts"};
    // The hubs come first, in activity order. Because there are hubs, the modified src/b.ts is not
    // used as such and enters only through its idiom tag, after src/env.ts. Of the style sheets,
    // theme/tokens.scss is already listed, and src/styles.css outranks src/other.css although it
    // comes later in the snapshot.
    EXPECT_EQ(default_context_targets(activity, snapshot),
              (std::vector<std::string>{"theme/tokens.scss", "src/a.ts", "src/env.ts", "src/b.ts", "src/styles.css",
                                        "src/other.css"}));
}

TEST(DefaultTargets, ModifiedFilesOnlyWithoutHubs) {
    const sn::Snapshot snapshot = snapshot_of({"web/src/a.ts", "src/b.ts", "beta.ts"});
    RepoActivity activity;
    // The path src/a.ts finds web/src/a.ts by its ending. The shorter a.ts adds no further target:
    // beta.ts ends in the same letters, but not at a segment border. The expected order is by
    // path, not that of the modified files or of the snapshot.
    activity.modified_files = {"src/a.ts", "a.ts", "src/b.ts"};
    EXPECT_EQ(default_context_targets(activity, snapshot), (std::vector<std::string>{"src/b.ts", "web/src/a.ts"}));
}

}  // namespace
}  // namespace corv::analyzer::findings
