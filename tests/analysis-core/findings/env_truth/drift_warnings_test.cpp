// Which drift warnings a declaration carries, by rule: orphans, plain value
// mismatches, a stale winner (threshold T), a stale sealed winner, and
// encrypted values.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "findings/env_truth/drift_warnings.h"

namespace corv::analyzer::findings {
namespace {

// Feeds hand-built sources and reads to the drift rules and compares the full list of warnings.
// The helpers build a source from a path, kind, value state and age, so that each case fits in a
// few lines. In each case the first source is the winner, the one whose value takes effect, and
// the order of the list therefore matters.
EnvSource site(std::string path, EnvSourceKind kind, EnvValueState state, std::optional<std::uint32_t> age) {
    EnvSource source;
    source.path = std::move(path);
    source.kind = kind;
    source.value_present = std::move(state);
    source.mtime_age_days = age;
    return source;
}
// Nothing is hashed here: the text stands in the place of a hash, and two sources agree when their
// texts are equal.
EnvValueState hash(std::string h) { return {EnvValueState::Kind::Plain, std::move(h)}; }
const EnvValueState kFrom{EnvValueState::Kind::EnvFrom, "x"};
const EnvValueState kSealed{EnvValueState::Kind::Encrypted, "SealedSecret"};
constexpr auto kDot = EnvSourceKind::DotEnv;

// Contracts tells the rules whether the code's reads are known; without them, a source nobody
// reads gives no warning. The threshold is the age gap in days.
struct Case {
    std::string name;
    std::vector<EnvSource> sources;
    std::vector<EnvReadSite> reads;
    bool contracts;
    std::uint32_t threshold;
    std::vector<EnvTruthWarning> expected;
};

TEST(DriftWarnings, Rules) {
    // The same file is read twice on purpose, as the orphan warning lists one entry per read and
    // does not merge them.
    const std::vector<EnvReadSite> read_a = {
        {.file = "a.py", .line = {}, .symbol = {}, .required_for = {}},
        {.file = "a.py", .line = {}, .symbol = {}, .required_for = {}},
    };
    // Winner and rival aged 30 and 20 differ by 10 days, which warns at thresholds 7 and 10 but
    // not at 11. At threshold 0 equal ages still give nothing. A winner aged 1 against 50 must not
    // warn, so the unsigned ages cannot simply be subtracted. For the sealed winner, the general
    // rule uses the freshest source, 40 - 1 = 39, while the sealed rule reports the plain source's
    // age, 2.
    const std::vector<Case> cases = {
        {"orphan_code_reference", {}, read_a, false, 7, {OrphanCodeReference{{"a.py", "a.py"}}}},
        {"nothing_at_all", {}, {}, true, 7, {}},
        {"equal_hashes_and_env_from",
         {site(".env", kDot, hash("h1"), 1), site(".env.x", kDot, hash("h1"), 1), site("k", kDot, kFrom, 1)}, read_a, true, 7, {}},
        {"third_differs",
         {site("a", kDot, hash("h1"), 1), site("b", kDot, hash("h1"), 1), site("c", kDot, hash("h2"), 1)}, read_a, false, 7,
         {MultiSourceValueMismatch{{"a", "b", "c"}}}},
        {"unread_with_contracts", {site("a", kDot, hash("h"), 1)}, {}, true, 7, {OrphanDeclaration{{"a"}}}},
        {"unread_without_snapshot", {site("a", kDot, hash("h"), 1)}, {}, false, 7, {}},
        {"stale_t7", {site("w", kDot, hash("h"), 30), site("r", kDot, hash("h"), 20)}, read_a, false, 7,
         {StaleOverridesFresh{"w", "r", 10}}},
        {"stale_t10", {site("w", kDot, hash("h"), 30), site("r", kDot, hash("h"), 20)}, read_a, false, 10,
         {StaleOverridesFresh{"w", "r", 10}}},
        {"stale_t11", {site("w", kDot, hash("h"), 30), site("r", kDot, hash("h"), 20)}, read_a, false, 11, {}},
        {"t0_equal_age", {site("w", kDot, hash("h"), 5), site("r", kDot, hash("h"), 5)}, read_a, false, 0, {}},
        {"t0_younger", {site("w", kDot, hash("h"), 5), site("r", kDot, hash("h"), 4)}, read_a, false, 0,
         {StaleOverridesFresh{"w", "r", 1}}},
        {"winner_younger", {site("w", kDot, hash("h"), 1), site("r", kDot, hash("h"), 50)}, read_a, false, 0, {}},
        {"winner_without_age", {site("w", kDot, hash("h"), std::nullopt), site("r", kDot, hash("h"), 1)}, read_a, false, 0, {}},
        {"sealed_winner",
         {site("s", EnvSourceKind::SealedSecret, kSealed, 40), site("f", kDot, kFrom, 1), site("p", kDot, hash("h"), 2)},
         read_a, false, 7,
         {StaleOverridesFresh{"s", "f", 39}, SealedSecretSuspectedStale{"s", 40, 2}, EncryptedDecodeBlocked{"s"}}},
        {"only_encrypted_unread", {site("s", EnvSourceKind::SealedSecret, kSealed, 3)}, {}, true, 7,
         {OrphanDeclaration{{"s"}}, EncryptedDecodeBlocked{"s"}}},
    };
    for (const Case& test : cases) {
        // Whole lists are compared, so the order of warnings is checked too: staleness, then the
        // sealed rule, then encryption.
        EXPECT_EQ(evaluate_drift_warnings("NAME", test.sources, test.reads, test.contracts, test.threshold), test.expected)
            << test.name;
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
