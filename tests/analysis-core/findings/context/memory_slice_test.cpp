// The memory slice from constructed intents: relevance terms, the outcome
// classes and labels, the recency fallback, settings, and the merge of
// several targets' slices.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "findings/context/memory_slice.h"
#include "findings/context/slice_merging.h"
#include "tests/support/scoped_env.h"

namespace corv::analyzer::findings {
namespace {

using testing::ScopedEnv;

// Takes the term function as an argument, so path and text terms share one helper. The copy into
// an ordered set makes the comparison independent of how TermSet orders its members.
std::set<std::string> terms_of(auto add, std::string_view text) {
    TermSet terms;
    add(terms, text);
    return {terms.begin(), terms.end()};
}

TEST(MemorySlice, Terms) {
    // A file name gives its single words and also joined forms, with and without the extension:
    // memoryslicers and memoryslice. The extension rs is no term by itself.
    EXPECT_EQ(terms_of(add_path_terms, "src/memory_slice.rs"),
              (std::set<std::string>{"src", "memoryslicers", "memory", "slice", "memoryslice"}));
    EXPECT_EQ(terms_of(add_text_terms, "ContextPack"), (std::set<std::string>{"contextpack", "context", "pack"}));
    // Without terms the count is 1, not 0, so an intent is not treated as a miss merely because
    // there was nothing to look for.
    EXPECT_EQ(count_term_hits("anything", {}), 1u);
    // Counts the terms found, not their occurrences: memory appears twice in different case and
    // counts once, slice once, pack not at all, which gives 2.
    EXPECT_EQ(count_term_hits("The MEMORY slice, memory again", {"memory", "slice", "pack"}), 2u);
}

// Everything but kind and summary is fixed. Two calls with the same arguments therefore give equal
// intents, and all of them share the chunk c.
IntentRecord intent(std::string kind, std::string summary) {
    return {.kind = std::move(kind), .summary = std::move(summary), .agent = "a", .date = "2026-12-01",
            .session_id = "s", .project = "p", .source_chunk = "c"};
}

TEST(MemorySlice, OutcomeTable) {
    struct Case {
        std::string kind;
        std::string summary;
        IntentOutcome outcome;
    };
    // A reported failure outweighs the kind, as "status: failed" on a decision shows. Kinds ignore
    // case but are not trimmed, so " task" is Other. An outcome is Agent unless its text says it
    // was merged or shipped, and a negation or a question does not say so. Failure words must
    // stand alone (unfailed does not count) and not follow an if.
    const std::vector<Case> cases = {
        {"note", "Rollback is not needed", IntentOutcome::Failure},
        {"note", "No regression seen", IntentOutcome::Other},
        {"note", "regression tests added", IntentOutcome::Other},
        {"decision", "status: failed", IntentOutcome::Failure},
        {"decision", "use the cache", IntentOutcome::Operator},
        {"Intent", "plan", IntentOutcome::Operator},
        {"task", "do it", IntentOutcome::Agent},
        {" task", "do it", IntentOutcome::Other},
        {"outcome", "not merged to main", IntentOutcome::Agent},
        {"outcome", "merged to main", IntentOutcome::Operator},
        {"outcome", "shipped: true", IntentOutcome::Operator},
        {"outcome", "is it shipped?", IntentOutcome::Agent},
        {"note", "the build failed", IntentOutcome::Failure},
        {"note", "unfailed", IntentOutcome::Other},
        {"note", "if it failed we retry", IntentOutcome::Other},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(classify_intent_outcome(intent(c.kind, c.summary)), c.outcome) << c.kind << " / " << c.summary;
    }
}

TEST(MemorySlice, RankingLabelsAndFallback) {
    StructuralSlice structural;
    // This path supplies the terms src and cache, against which the intents below are measured.
    structural.files.push_back({.path = "src/cache.ts"});
    IntentRecord unsafe = intent("decision", "cache failed");
    // The text reports a failure, but a semantic match that is not scope safe must be labelled
    // SemanticGuess instead.
    unsafe.oracle_status = OracleStatus{.backend = OracleBackend::ContentSemantic, .corvane_scope_safe = false};
    IntentRecord older = intent("decision", "cache the src tree");
    older.date = "2026-11-01";
    // An exact copy, which must not take a second place in the slice.
    IntentRecord twin = older;
    const std::vector<IntentRecord> intents = {intent("task", "unrelated"), older, unsafe, twin};
    const MemorySlice slice = build_memory_slice(structural, {}, intents);
    // Four intents give two entries: the unrelated one has no term and the twin is dropped. The
    // older intent leads with 2 hits, cache and src, over the newer one with cache alone, so
    // relevance goes before date.
    ASSERT_EQ(slice.entries.size(), 2u);
    EXPECT_EQ(slice.entries[0].text, "cache the src tree");
    EXPECT_EQ(slice.entries[0].relevance, 2u);
    EXPECT_EQ(slice.entries[0].authority, Authority::SorrelOperator);
    EXPECT_EQ(slice.entries[1].authority, Authority::SemanticGuess);
    EXPECT_EQ(slice.entries[1].retrieval_mode, "embedded_semantic");
    EXPECT_FALSE(slice.entries[1].low_lexical_match);
    EXPECT_EQ(slice.source_chunks, (std::vector<std::string>{"c"}));

    // Neither text holds a term, so the slice falls back to the intents by date, newest first.
    // They are marked with relevance 0 and a low lexical match, so a reader can tell them from
    // real hits.
    IntentRecord newer = intent("task", "y");
    newer.date = "2026-12-24";
    const MemorySlice fallback = build_memory_slice(structural, {}, {intent("task", "x"), newer});
    ASSERT_EQ(fallback.entries.size(), 2u);
    EXPECT_EQ(fallback.entries[0].text, "y");
    EXPECT_EQ(fallback.entries[0].relevance, 0u);
    EXPECT_TRUE(fallback.entries[0].low_lexical_match);
    EXPECT_FALSE(fallback.entries[0].retrieval_mode.has_value());
}

TEST(MemorySlice, Settings) {
    {
        // A leading plus sign is accepted. The fetch limit depends on the hours: 100 for 24 hours,
        // and at most 1000 for the 5000 hours set further down.
        ScopedEnv env("CORV_CONTEXT_MEMORY_HOURS", "+24");
        EXPECT_EQ(context_memory_hours(), 24u);
        EXPECT_EQ(context_memory_fetch_limit(), 100u);
    }
    // Each of these is rejected as a whole and gives the default of 168 hours. "24h" is not read
    // as 24, and a leading space is not skipped.
    for (const char* bad : {"24h", "-5", "0", "", " 4"}) {
        ScopedEnv env("CORV_CONTEXT_MEMORY_HOURS", bad);
        EXPECT_EQ(context_memory_hours(), 168u) << bad;
    }
    ScopedEnv hours("CORV_CONTEXT_MEMORY_HOURS", "5000");
    EXPECT_EQ(context_memory_fetch_limit(), 1000u);
    // The hours are still set to 5000 here, so a result of 7 shows that the raw limit overrides
    // the one worked out from the hours.
    ScopedEnv raw("CORV_CONTEXT_MEMORY_RAW_LIMIT", "7");
    EXPECT_EQ(context_memory_fetch_limit(), 7u);
}

TEST(SliceMerging, ActionAndMemory) {
    ActionSlice action{.next_safe_commands = {"a", "b"}, .verification_gates = {"g1"}, .likely_tests = {"t2"}};
    // The commands b and c join a and b, and the repeated b is listed once. The likely tests are
    // sorted as well: t2 was there first but ends up after t1.
    append_action_slice(action, {.next_safe_commands = {"b", "c"}, .verification_gates = {"g1", "g2"},
                                 .likely_tests = {"t1", "t2"}});
    normalize_action_slice(action);
    EXPECT_EQ(action.next_safe_commands, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(action.verification_gates, (std::vector<std::string>{"g1", "g2"}));
    EXPECT_EQ(action.likely_tests, (std::vector<std::string>{"t1", "t2"}));

    MemorySlice memory;
    // Relevance rises with the index, so the best entries are added last, and the three chunk
    // names repeat in turn.
    for (int i = 0; i < 60; ++i) {
        memory.entries.push_back({.kind = "k", .text = "t" + std::to_string(i), .source_chunk = "c" + std::to_string(i % 3),
                                  .date = "d", .session_id = "s", .relevance = static_cast<std::uint32_t>(i)});
    }
    MemorySlice again = memory;
    // Keeps just t0, then changes its timestamp, so the second slice brings back an entry that
    // differs in nothing else.
    again.entries.resize(1);
    again.entries[0].timestamp = "later";
    append_memory_slice(memory, again);
    normalize_memory_slice(memory);
    // The cap applies after the sort, which keeps t59 down to t10 and drops the weakest entries.
    ASSERT_EQ(memory.entries.size(), 50u);
    EXPECT_EQ(memory.entries[0].text, "t59");
    EXPECT_EQ(memory.entries[49].text, "t10");
    // No source chunks were set on either slice, so this list is derived from the entries. It is
    // in name order: the leading entry t59 belongs to c2, as 59 % 3 = 2.
    EXPECT_EQ(memory.source_chunks, (std::vector<std::string>{"c0", "c1", "c2"}));
}

// One intent seen for three targets, with another relevance in between,
// is listed once, at its first place after the sort.
TEST(SliceMerging, SameIntentOnceWhateverSortsBetween) {
    MemorySlice memory;
    const MemoryEntry intent{.kind = "intent", .text = "ship it", .date = "d", .session_id = "s", .relevance = 5};
    // Differs in relevance alone, which is not part of what makes two entries the same intent.
    MemoryEntry weaker = intent;
    weaker.relevance = 1;
    MemoryEntry other = intent;
    other.text = "other";
    other.relevance = 3;
    // Sorted by relevance, this gives ship it/5, ship it/5, other/3, ship it/1. Removing only
    // equal neighbours would leave the last one in, so the check has to cover the whole list.
    memory.entries = {intent, other, weaker, intent};
    normalize_memory_slice(memory);
    std::vector<std::string> listed;
    for (const MemoryEntry& entry : memory.entries) listed.push_back(entry.text + "/" + std::to_string(entry.relevance));
    EXPECT_EQ(listed, (std::vector<std::string>{"ship it/5", "other/3"}));
}

}  // namespace
}  // namespace corv::analyzer::findings
