// A task pack's targets from the task's words, and its slices merged, cut
// and filed for those targets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/context/task_pack_assembly.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/fixture_repo.h"

namespace corv::analyzer::findings {
namespace {

namespace sn = snapshot;

// Terms are cut at spaces, punctuation and underscores, lowercased beyond ASCII too, and kept in
// task order with their repeats. The two-letter words go while the three-character 42x stays, so a
// task of short words alone gives an empty list.
TEST(TaskPack, Terms) {
    EXPECT_EQ(task_terms("Fix AUTH, fix ui ok: ÉCOLE_42x"),
              (std::vector<std::string>{"fix", "auth", "fix", "école", "42x"}));
    EXPECT_TRUE(task_terms("ui ok").empty());
}

TEST(TaskPack, RankedTargets) {
    sn::Snapshot snapshot;
    snapshot.files.push_back(new_file_analysis("src/auth.rs"));
    sn::FileAnalysis lib = new_file_analysis("src/lib.rs");
    sn::ImportEntry entry;
    // The imported name contains auth, but that single point is too little to make lib a target,
    // while the path match is enough for src/auth.rs.
    entry.symbols = {{"auth_token", std::nullopt}};
    lib.imports = {entry};
    snapshot.files.push_back(lib);
    EXPECT_EQ(rank_task_targets("fix auth", snapshot), std::vector<std::string>{"src/auth.rs"});  // lib scores 1

    sn::Snapshot six;
    // The paths go in out of order and match the task equally, so the result shows both the
    // tie-break by path and the limit of five: f/f_deploy.ts is the one dropped.
    for (const char* path : {"f/e_deploy.ts", "f/a_deploy.ts", "f/f_deploy.ts", "f/c_deploy.ts", "f/b_deploy.ts",
                             "f/d_deploy.ts"}) {
        six.files.push_back(new_file_analysis(path));
    }
    EXPECT_EQ(rank_task_targets("deploy", six),
              (std::vector<std::string>{"f/a_deploy.ts", "f/b_deploy.ts", "f/c_deploy.ts", "f/d_deploy.ts",
                                        "f/e_deploy.ts"}));

    sn::Snapshot tagged;
    sn::SemanticFacts facts;
    // The key joins a file path and a symbol with two colons, and the target is the part before
    // them. The snapshot holds no file records, so the tag alone must produce the target.
    facts.idiom_tags["src/app.rs::main"] = {
        {.name = "bootstrap", .classifier = sn::idiom_classifier::PrimaryEntrypoint{}, .reasoning = {}}};
    tagged.semantic_facts = facts;
    EXPECT_EQ(rank_task_targets("bootstrap it", tagged), std::vector<std::string>{"src/app.rs"});
}

TEST(TaskPack, FilledSlicesAndAuthority) {
    testing::FixtureRepo repo(std::vector<testing::FixtureFile>{{"src/auth.ts", "export const login = 1;\n"}});
    sn::Snapshot snapshot;
    snapshot.metadata.roots = {repo.path().string()};
    sn::FileAnalysis auth = new_file_analysis("src/auth.ts");
    auth.exports = {{"login", "const", "named", 1, {}, {}}};
    sn::FileAnalysis user = new_file_analysis("src/user.ts");
    user.exports = {{"authUser", "const", "named", 1, {}, {}}};
    snapshot.files = {auth, user, new_file_analysis("src/auth.test.ts")};
    // Both edges point at src/auth.ts, so the slices of the three targets overlap and the merge
    // has repeats to remove.
    snapshot.edges = {{"src/user.ts", "src/auth.ts", "import"}, {"src/auth.test.ts", "src/auth.ts", "import"}};

    ContextOptions request;
    request.task = "auth login";
    ContextPack pack;
    fill_task_pack(pack, request, snapshot, repo.path(), {});
    std::vector<std::string> files;
    for (const PackFile& file : pack.structural.files) files.push_back(file.path);
    // Three targets merged: sorted, each file once.
    EXPECT_EQ(files, (std::vector<std::string>{"src/auth.test.ts", "src/auth.ts", "src/user.ts"}));
    EXPECT_LE(pack.action.next_safe_commands.size(), 3u);
    EXPECT_EQ(pack.action.next_safe_commands.front(), "corv slice src/auth.ts");
    EXPECT_TRUE(pack.action.verification_gates.empty());
    // An empty gate list is still accounted for: its field path is filed as stale or unknown.
    const std::vector<std::string>& unknown = pack.authority.of(Authority::StaleOrUnknown);
    EXPECT_NE(std::find(unknown.begin(), unknown.end(), "action.verification_gates"), unknown.end());
    const std::vector<std::string>& derived = pack.authority.of(Authority::CorvaneDerived);
    // A command is filed under its field path, a dot and the full command text.
    EXPECT_NE(std::find(derived.begin(), derived.end(), "action.next_safe_commands.corv slice src/auth.ts"),
              derived.end());

    ContextPack nothing;
    // With no usable term the fill must leave the pack untouched, equal to a default one, even
    // though the snapshot has matching files.
    request.task = "ui ok";
    fill_task_pack(nothing, request, snapshot, repo.path(), {});
    EXPECT_EQ(nothing, ContextPack{});
}

}  // namespace
}  // namespace corv::analyzer::findings
