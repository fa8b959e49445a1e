// The task-summary and overlap members of the prism document.
#include <gtest/gtest.h>

#include "findings/prism/prism_members.h"

namespace corv::analyzer::findings {
namespace {

// Writes one task summary and the overlap figures through a JSON writer and compares the whole
// text, which fixes the order of the keys, the indentation and how empty lists are printed. Both
// functions add a named member to an object that the caller has opened and will close.
TEST(PrismMembers, WrittenInDeclaredOrder) {
    std::string out;
    json::Writer writer(out);
    writer.begin_object();
    // The quotes in the task name check that strings are escaped. Filled and empty lists are mixed
    // because an empty one must stay on one line as [].
    write_task_summaries(writer, {{.task = "fix \"auth\"",
                                   .file_count = 3,
                                   .runtime_signal_count = 1,
                                   .memory_entry_count = 0,
                                   .low_lexical_memory_count = 0,
                                   .surface_kinds = {"route"},
                                   .authority_labels = {},
                                   .top_files = {"src/a.ts"},
                                   .verification_gates = {},
                                   .likely_tests = {},
                                   .cache_scope = "clean",
                                   .stale_snapshot = false,
                                   .dirty_worktree = true}});
    // One half has an exact binary form, so the expected digits do not depend on rounding.
    write_prism_overlap(writer, {.union_files = 3, .shared_files_all_tasks = 1, .average_pairwise_jaccard = 0.5});
    // Without this call the text would lack its last brace; no newline follows it.
    writer.end_object();
    EXPECT_EQ(out,
              "{\n  \"task_summaries\": [\n    {\n      \"task\": \"fix \\\"auth\\\"\",\n      \"file_count\": 3,\n"
              "      \"runtime_signal_count\": 1,\n      \"memory_entry_count\": 0,\n"
              "      \"low_lexical_memory_count\": 0,\n      \"surface_kinds\": [\n        \"route\"\n      ],\n"
              "      \"authority_labels\": [],\n      \"top_files\": [\n        \"src/a.ts\"\n      ],\n"
              "      \"verification_gates\": [],\n      \"likely_tests\": [],\n      \"cache_scope\": \"clean\",\n"
              "      \"stale_snapshot\": false,\n      \"dirty_worktree\": true\n    }\n  ],\n"
              "  \"overlap\": {\n    \"union_files\": 3,\n    \"shared_files_all_tasks\": 1,\n"
              "    \"average_pairwise_jaccard\": 0.5\n  }\n}");
}

}  // namespace
}  // namespace corv::analyzer::findings
