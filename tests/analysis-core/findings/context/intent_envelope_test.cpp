// Reading the outside tool's intents answer: both shapes, the array forms of
// every record, the lenient enumerations and the all-or-nothing failures.
#include "findings/context/intent_envelope.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corv::analyzer::findings {
namespace {

// The null timestamp is part of the test: it must read as an absent value, not as a failure or an
// empty text.
const std::string kIntent =
    R"({"project":"p","agent":"op","kind":"decision","summary":"zzzz qqqq","timestamp":null,"date":"2025-01-02",)"
    R"("session_id":"s1","source_chunk":"hello"})";

// Leaves the timestamp, the frame kind and the status unset, so a comparison with it also proves
// that the reader did not fill them.
IntentRecord expected_intent() {
    IntentRecord record;
    record.project = "p";
    record.agent = "op";
    record.kind = "decision";
    record.summary = "zzzz qqqq";
    record.date = "2025-01-02";
    record.session_id = "s1";
    record.source_chunk = "hello";
    return record;
}

TEST(IntentEnvelope, ReadsBareListAndEnvelope) {
    // White space around the answer is allowed, unlike the trailing word among the unreadable
    // texts below.
    EXPECT_EQ(parse_intent_envelope("  [" + kIntent + "]\n"), std::vector<IntentRecord>{expected_intent()});
    EXPECT_TRUE(parse_intent_envelope("[]").empty());
    // An object without items, or an answer of white space alone, counts as no intents.
    EXPECT_TRUE(parse_intent_envelope("{}").empty());
    EXPECT_TRUE(parse_intent_envelope(" \n\t").empty());

    // A null status and an unknown member: one record without status.
    EXPECT_EQ(parse_intent_envelope(R"({"oracle_status":null,"extra":[1,{}],"items":[)" + kIntent + "]}"),
              std::vector<IntentRecord>{expected_intent()});

    // The status stands once beside the items, but the reader hands it to the record itself, where
    // later steps look for it.
    const auto with_status =
        parse_intent_envelope(R"({"oracle_status":{"backend":"content_semantic"},"items":[)" + kIntent + "]}");
    ASSERT_EQ(with_status.size(), 1u);
    ASSERT_TRUE(with_status[0].oracle_status.has_value());
    EXPECT_EQ(with_status[0].oracle_status->backend, OracleBackend::ContentSemantic);
    // The word read and the word written differ: content_semantic comes in, embedded_semantic goes
    // out. The memory slice shows the second one as its retrieval mode.
    EXPECT_EQ(backend_name(with_status[0].oracle_status->backend), "embedded_semantic");
    // Only the backend was given, so every other member of the status must keep its default.
    OracleStatus defaults;
    defaults.backend = OracleBackend::ContentSemantic;
    EXPECT_EQ(*with_status[0].oracle_status, defaults);
}

TEST(IntentEnvelope, ArrayFormsAndWireWords) {
    // Records may come as arrays, whose values are taken by position: first the status, then the
    // items. The intent has nine values, with the timestamp fifth and the frame kind last. The
    // backend is written as an object with one key and a null value, which means the same as the
    // plain word.
    const auto records = parse_intent_envelope(R"([[true,"layer",{"filesystem_fuzzy":null},"content_chunks","why"],)"
                                               R"([["p","op","task","s","t1","2025-01-01","s2","c","frame"]]])");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].timestamp, std::optional<std::string>("t1"));
    EXPECT_EQ(records[0].frame_kind, std::optional<std::string>("frame"));
    ASSERT_TRUE(records[0].oracle_status.has_value());
    const OracleStatus& status = *records[0].oracle_status;
    EXPECT_TRUE(status.stale_or_unknown);
    EXPECT_EQ(status.backend, OracleBackend::FilesystemFuzzy);
    EXPECT_EQ(status.index_kind, OracleIndexKind::ContentChunks);
    EXPECT_EQ(status.fallback_reason, std::optional<std::string>("why"));
    // The status array stops after five values, and the members beyond its end take their
    // defaults.
    EXPECT_FALSE(status.corvane_scope_safe);

    // An unfamiliar backend word is tolerated and the intent kept, while a null backend, tested
    // below, discards the whole answer.
    const auto unknown = parse_intent_envelope(R"({"oracle_status":{"backend":"quantum"},"items":[)" + kIntent + "]}");
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].oracle_status->backend, OracleBackend::Unknown);
}

TEST(IntentEnvelope, UnreadableAnswersGiveNothing) {
    const std::string no_date =
        R"({"project":"p","agent":"op","kind":"k","summary":"s","session_id":"s1","source_chunk":"c"})";
    // Each text has one defect, and most would still offer something to read. The reader must
    // return no part of it.
    const std::vector<std::string> unreadable{
        "[" + kIntent + "," + no_date + "]",                                   // one bad intent spoils all
        "[" + no_date + "]",                                                   // read as a status without items
        R"({"oracle_status":{"backend":null},"items":[)" + kIntent + "]}",     // null backend
        R"({"oracle_status":{"indexed_count":-1},"items":[]})",                // negative count
        R"({"oracle_status":{"scanned_count":1.5},"items":[]})",               // fractional
                                                                               // count
        R"({"items":[{"project":"p","agent":"op","kind":"k","summary":3}]})",  // wrong type
        R"({"items":[],"items":[]})",                                          // duplicate member
        "[" + kIntent + "] trailing",
        R"([["p","op","task","s","t1","2025-01-01","s2","c"]])",  // eight values
        "not json",
    };
    // An empty list is the only sign of failure, so a caller cannot tell an unreadable answer from
    // one without intents.
    for (const std::string& text : unreadable) EXPECT_TRUE(parse_intent_envelope(text).empty()) << text;
}

}  // namespace
}  // namespace corv::analyzer::findings
