// Named scopes from .corvane/scopes.toml and the per-file selector test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include "findings/scopes/named_scopes.h"
#include "findings/scopes/scope_selector.h"
#include "snapshot/new_file_analysis.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Checks two stages of named scopes: turning TOML text into a map of scopes, and deciding whether
// a selector matches one path. Loading gives a variant that holds either the scopes or a failure;
// this helper flattens it to the failure's message, with an empty string for success. The selector
// table runs against one hand-built snapshot, where each file is set up to match or miss by a
// single route. Tests that need files on disk work in temporary directories.
std::string failure_of(const std::variant<NamedScopes, NamedScopesFailure>& loaded) {
    const auto* failure = std::get_if<NamedScopesFailure>(&loaded);
    return failure == nullptr ? "" : failure->message();
}

TEST(NamedScopes, ParseTable) {
    struct Case {
        std::string name;
        std::string toml;
        std::size_t scopes;
        std::string failure;  // a part of the message
    };
    const std::vector<Case> cases = {
        {"other_tables_only", "[settings]\nx = 1\n", 0, ""},
        {"described", "[scopes.agent]\ndescription = \"agent code\"\nselectors = [\"path:src/agent/\", \"import:./llm\"]\n",
         1, ""},
        {"no_description_extra_key", "[scopes.core]\nselectors = [\"path:core/\"]\nowner = \"me\"\n", 1, ""},
        {"missing_selectors", "[scopes.core]\ndescription = \"x\"\n", 0,
         "failed to parse .corvane/scopes.toml: missing field `selectors`"},
        {"wrong_type", "[scopes.core]\nselectors = \"path:core/\"\n", 0, "failed to parse .corvane/scopes.toml: invalid type"},
        {"duplicate_key", "[scopes.core]\nselectors = []\nselectors = []\n", 0, "failed to parse .corvane/scopes.toml: "},
        {"not_toml", "[scopes\n", 0, "failed to parse .corvane/scopes.toml: "},
    };
    for (const Case& c : cases) {
        const auto parsed = parse_named_scopes(c.toml);
        const std::string failure = failure_of(parsed);
        if (c.failure.empty()) {
            // ASSERT and not EXPECT: if the variant held a failure, std::get on the next line
            // would throw std::bad_variant_access and hide the message.
            ASSERT_EQ(failure, "") << c.name;
            EXPECT_EQ(std::get<NamedScopes>(parsed).size(), c.scopes) << c.name;
        } else {
            // Only the start is compared, so whatever the TOML parser adds after it may vary. For
            // the duplicate key and the broken header nothing past the common prefix is pinned.
            EXPECT_TRUE(failure.starts_with(c.failure)) << c.name << ": " << failure;
        }
    }
    const NamedScopes scopes = std::get<NamedScopes>(
        parse_named_scopes("[scopes.agent]\nselectors = [\"path:src/agent/\", \"tag:llm\"]\n"));
    // Selectors are kept as the strings written, in their order, and a missing description is
    // nullopt rather than an empty string.
    EXPECT_EQ(scopes.at("agent"), (NamedScope{std::nullopt, {"path:src/agent/", "tag:llm"}}));
}

TEST(NamedScopes, LoadFromRoot) {
    TempDir root;
    // A root without the file is no failure: it loads as an empty map.
    EXPECT_TRUE(std::get<NamedScopes>(load_named_scopes(root.path())).empty());
    root.write(".corvane/scopes.toml", "[scopes.ui]\nselectors = [\"path:ui/\"]\n");
    EXPECT_EQ(std::get<NamedScopes>(load_named_scopes(root.path())).count("ui"), 1u);
}

TEST(NamedScopes, LinkOutOfTheRootIsRefused) {
    TempDir outside;
    TempDir root;
    const fs::path secret = outside.write("scopes.toml", "[scopes.ui]\nselectors = []\n");
    // The directory has to be there first, since create_symlink makes no parent directories.
    fs::create_directories(root.path() / ".corvane");
    fs::create_symlink(secret, root.path() / ".corvane" / "scopes.toml");
    // The linked text is a well-formed scope, so the refusal is about the file and not its
    // contents: the message starts with "failed to read", where the table above expects "failed to
    // parse".
    EXPECT_TRUE(failure_of(load_named_scopes(root.path())).starts_with("failed to read .corvane/scopes.toml: "));
}

// The stem loses what follows the last dot of the last path component: "a.b.c" gives "a.b", but
// "v1.2/api" keeps its dot because that belongs to a directory. A leading dot starts a name and
// not an extension, so "../lib/.env" stays whole.
TEST(ScopeSelector, ImportStem) {
    EXPECT_EQ(import_stem("src/api.ts"), "src/api");
    EXPECT_EQ(import_stem("src/api"), "src/api");
    EXPECT_EQ(import_stem("./a"), "./a");
    EXPECT_EQ(import_stem("../lib/.env"), "../lib/.env");
    EXPECT_EQ(import_stem("v1.2/api"), "v1.2/api");
    EXPECT_EQ(import_stem("a.b.c"), "a.b");
}

snapshot::Snapshot selector_snapshot() {
    snapshot::Snapshot snapshot;
    snapshot.files = {new_file_analysis("src/agent/run.ts"), new_file_analysis("src/agents.ts"),
                      new_file_analysis("src/ui.ts"), new_file_analysis("src/rel.ts")};
    // The numbers are positions in the list above, so src/ui.ts gets "src/api" and src/rel.ts gets
    // "./b"; reordering the files would move the imports. src/agents.ts has no entry here and can
    // match only through its edge.
    for (auto [index, source] : {std::pair{2, "src/api"}, std::pair{3, "./b"}}) {
        snapshot::ImportEntry entry;
        entry.source = source;
        snapshot.files[index].imports.push_back(entry);
    }
    snapshot.edges.push_back({"src/agents.ts", "src/api.js", "import"});
    // The optional has to be filled before the tags are written through it, as using -> on an
    // empty one is undefined.
    snapshot.semantic_facts.emplace();
    snapshot::IdiomTag tag;
    tag.name = "llm";
    // Both keys carry the same tag, but one names a symbol after "::" and the other is a bare
    // path. The table expects only the first to make its file match.
    snapshot.semantic_facts->idiom_tags["src/agent/run.ts::main"] = {tag};
    snapshot.semantic_facts->idiom_tags["src/ui.ts"] = {tag};
    return snapshot;
}

TEST(ScopeSelector, Matches) {
    const snapshot::Snapshot snapshot = selector_snapshot();
    struct Case {
        std::string name;
        ScopeSelector selector;
        std::string path;
        bool matches;
    };
    // A prefix ends at a separator, so "src/agent" takes src/agent/run.ts but not src/agents.ts.
    // Imports are compared by stem: the selector "src/api.ts" and the edge target "src/api.js"
    // both come down to "src/api". A relative source is compared as written and not resolved
    // against the importing file.
    const std::vector<Case> cases = {
        {"prefix_below", scope_selector::PathPrefix{"src/agent"}, "src/agent/run.ts", true},
        {"prefix_sibling_name", scope_selector::PathPrefix{"src/agent"}, "src/agents.ts", false},
        {"prefix_itself", scope_selector::PathPrefix{"src/ui.ts"}, "src/ui.ts", true},
        {"prefix_with_slash", scope_selector::PathPrefix{"src/"}, "src/agents.ts", true},
        {"glob", scope_selector::PathGlob{*glob::compile_glob("src/*.ts")}, "src/ui.ts", true},
        {"tag", scope_selector::Tag{"llm"}, "src/agent/run.ts", true},
        {"tag_key_without_symbol", scope_selector::Tag{"llm"}, "src/ui.ts", false},
        {"tag_other_name", scope_selector::Tag{"db"}, "src/agent/run.ts", false},
        {"import_edge_stem", scope_selector::Import{"src/api.ts"}, "src/agents.ts", true},
        {"import_source_stem", scope_selector::Import{"src/api.ts"}, "src/ui.ts", true},
        {"import_relative_differs", scope_selector::Import{"./foo"}, "src/rel.ts", false},
        {"import_relative_same", scope_selector::Import{"./b"}, "src/rel.ts", true},
        {"import_unknown_file", scope_selector::Import{"src/api.ts"}, "src/none.ts", false},
        {"file_set", scope_selector::FileSet{{"src/ui.ts"}}, "src/ui.ts", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(selector_pattern_regex(c.selector, c.path, snapshot), c.matches) << c.name;
    }
    // The same tag and path match in the table, so the missing facts alone turn the answer to
    // false.
    snapshot::Snapshot bare = snapshot;
    bare.semantic_facts.reset();
    EXPECT_FALSE(selector_pattern_regex(scope_selector::Tag{"llm"}, "src/agent/run.ts", bare));
}

}  // namespace
}  // namespace corv::analyzer::findings
