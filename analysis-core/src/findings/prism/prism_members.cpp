/*
 * Streams the per-task summaries and the file overlap as two named members of a JSON object that
 * the caller has already opened. Both functions start with a key and close whatever they open, so
 * the caller can go on with its next key straight after. The order of the writer calls is the
 * order of members in the output.
 */
#include "findings/prism/prism_members.h"

#include <string_view>

namespace corv::analyzer::findings {

namespace {

// Writes the key even when the list is empty, so readers get an empty array rather than a missing
// member.
void write_texts(json::Writer& writer, std::string_view name, const std::vector<std::string>& texts) {
    writer.key(name);
    writer.begin_array();
    for (const std::string& text : texts) writer.string(text);
    writer.end_array();
}

void write_count(json::Writer& writer, std::string_view name, std::uint64_t count) {
    writer.key(name);
    writer.u64(count);
}

}  // namespace

// Array entries keep the order of the vector, which score_prism fills in task order. Moving a call
// inside the loop changes the emitted JSON even though the data stays the same.
void write_task_summaries(json::Writer& writer, const std::vector<PrismTaskSummary>& summaries) {
    writer.key("task_summaries");
    writer.begin_array();
    for (const PrismTaskSummary& summary : summaries) {
        writer.begin_object();
        writer.key("task");
        writer.string(summary.task);
        write_count(writer, "file_count", summary.file_count);
        write_count(writer, "runtime_signal_count", summary.runtime_signal_count);
        write_count(writer, "memory_entry_count", summary.memory_entry_count);
        write_count(writer, "low_lexical_memory_count", summary.low_lexical_memory_count);
        write_texts(writer, "surface_kinds", summary.surface_kinds);
        write_texts(writer, "authority_labels", summary.authority_labels);
        write_texts(writer, "top_files", summary.top_files);
        write_texts(writer, "verification_gates", summary.verification_gates);
        write_texts(writer, "likely_tests", summary.likely_tests);
        writer.key("cache_scope");
        writer.string(summary.cache_scope);
        writer.key("stale_snapshot");
        writer.boolean(summary.stale_snapshot);
        writer.key("dirty_worktree");
        writer.boolean(summary.dirty_worktree);
        writer.end_object();
    }
    writer.end_array();
}

// The two counts go out as integers and the average as a floating-point number, already rounded to
// three decimals by the scoring code.
void write_prism_overlap(json::Writer& writer, const PrismOverlap& overlap) {
    writer.key("overlap");
    writer.begin_object();
    write_count(writer, "union_files", overlap.union_files);
    write_count(writer, "shared_files_all_tasks", overlap.shared_files_all_tasks);
    writer.key("average_pairwise_jaccard");
    writer.f64(overlap.average_pairwise_jaccard);
    writer.end_object();
}

}  // namespace corv::analyzer::findings
