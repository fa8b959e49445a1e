// The precedence table of a run: defaults, overrides by table name or
// further key (the later key in byte order wins), unknown keys, and the
// `[env_truth]` configuration that is used whole or not at all.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "findings/env_truth/env_precedence.h"

namespace corv::analyzer::findings {
namespace {

// The table is indexed by the enumerator's number, so the order of EnvSourceKind and the order of
// the table must stay the same.
std::uint8_t rank(const PrecedenceTable& table, EnvSourceKind kind) { return table[static_cast<std::size_t>(kind)]; }

TEST(EnvPrecedence, DefaultsAndOverrides) {
    const PrecedenceTable defaults = default_precedence_table();
    EXPECT_EQ(rank(defaults, EnvSourceKind::DotEnv), 30);
    EXPECT_EQ(rank(defaults, EnvSourceKind::SealedSecret), 100);
    EXPECT_EQ(rank(defaults, EnvSourceKind::TauriConf), 12);

    struct Case {
        std::map<std::string, std::uint8_t> overrides;
        EnvSourceKind kind;
        std::uint8_t rank;
    };
    // Where a row gives two spellings of one kind, the second wins because std::map iterates in
    // byte order: the underscore sorts before lowercase letters, so dot_env is applied before
    // dotenv and the rank ends at 2. The key git_hub_actions_env is the kind's JSON name, not an
    // override key, so the rank stays at its default of 15. Zero is a valid rank.
    const Case cases[] = {
        {{{"dot_env", 99}, {"sealed_secret", 50}}, EnvSourceKind::DotEnv, 99},
        {{{"dot_env", 99}, {"sealed_secret", 50}}, EnvSourceKind::SealedSecret, 50},
        {{{"dot_env", 1}, {"dotenv", 2}}, EnvSourceKind::DotEnv, 2},
        {{{"env_rc", 1}, {"envrc", 2}}, EnvSourceKind::EnvRc, 2},
        {{{"sops", 1}, {"sops_file", 2}}, EnvSourceKind::SopsFile, 2},
        {{{"configmap", 1}, {"k8s_config_map", 2}}, EnvSourceKind::K8sConfigMap, 2},
        {{{"gha_env", 1}, {"github_actions_env", 2}}, EnvSourceKind::GitHubActionsEnv, 2},
        {{{"gha_secret", 1}, {"github_actions_secret", 2}}, EnvSourceKind::GitHubActionsSecret, 2},
        {{{"git_hub_actions_env", 50}}, EnvSourceKind::GitHubActionsEnv, 15},
        {{{"npm_script", 0}}, EnvSourceKind::NpmScript, 0},
    };
    for (const Case& test : cases) {
        // Overrides are written into the table in place, so each row needs a fresh copy of the
        // defaults.
        PrecedenceTable table = default_precedence_table();
        apply_precedence_overrides(table, test.overrides, true);
        EXPECT_EQ(rank(table, test.kind), test.rank) << test.overrides.begin()->first;
    }
}

TEST(EnvPrecedence, ReadsTheEnvTruthTableWholeOrNotAtAll) {
    using Ranks = std::map<std::string, std::uint8_t>;
    // The unknown key x is ignored and does not make the configuration unusable.
    EXPECT_EQ(parse_env_truth_config("[env_truth]\nprecedence = { dot_env = 99 }\nstale_threshold_days = 3\nx = 1\n"),
              (EnvTruthConfig{Ranks{{"dot_env", 99}}, 3U}));
    EXPECT_EQ(parse_env_truth_config("[env_truth.precedence]\nsops = 0\n"), (EnvTruthConfig{Ranks{{"sops", 0}}, {}}));
    // An empty table counts as a configuration with nothing set, which differs from the nullopt
    // expected for the texts below.
    EXPECT_EQ(parse_env_truth_config("[env_truth]\n"), (EnvTruthConfig{}));
    // One bad value discards its valid neighbours too: in the first text the threshold of 3 is
    // lost because 256 does not fit the 8-bit rank. 4294967296 is one more than 32 unsigned bits
    // can hold. A text without an env_truth table gives nullopt as well.
    for (const char* unusable : {"[env_truth]\nprecedence = { dot_env = 256 }\nstale_threshold_days = 3\n",
                                 "[env_truth]\nprecedence = { dot_env = -1 }\n",
                                 "[env_truth]\nprecedence = { dot_env = \"9\" }\n",
                                 "[env_truth]\nstale_threshold_days = 4294967296\n", "[other]\na = 1\n",
                                 "env_truth = 3\n", "not toml ["}) {
        EXPECT_EQ(parse_env_truth_config(unusable), std::nullopt) << unusable;
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
