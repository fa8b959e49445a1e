#include "snapshot/json_writer.h"

#include <algorithm>

#include "common/concurrency/indexed_tasks.h"

namespace corv::snapshot {

namespace {

// Below this many file records one thread writes them faster than a pool.
constexpr std::size_t kParallelFileRecords = 256;
// Records rendered ahead of the document at a time: bounds the extra memory
// to one batch of record texts.
constexpr std::size_t kRecordBatch = 2048;

// Puts `out` where the file records sit in the document (inside the top-level
// object's "files" array), so that a record written next is laid out,
// indentation included, exactly as in the whole document.
void open_files_array(json::Writer& out) {
    out.begin_object();
    out.key("files");
    out.begin_array();
}

// One file record as an element of the "files" array: its separating line
// break and indentation, then the record.
Result<std::string> render_file_record(const FileAnalysis& file) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    open_files_array(out);
    const std::size_t start = text.size();
    if (auto written = write_json(file, out); !written) return written.take_error();
    text.erase(0, start);
    return text;
}

// What closes a non-empty "files" array.
std::string files_array_close() {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    open_files_array(out);
    out.null();
    const std::size_t start = text.size();
    out.end_array();
    return text.substr(start);
}

// Hands the records (without the array's brackets) to `sink` in order,
// rendered on a pool batch by batch, one piece per batch; stops at the first
// record that cannot be written.
std::optional<Error> send_file_records(const std::vector<FileAnalysis>& files, const TextSink& sink) {
    std::vector<Result<std::string>> rendered;
    std::string batch;
    for (std::size_t first = 0; first < files.size(); first += kRecordBatch) {
        const std::size_t count = std::min(kRecordBatch, files.size() - first);
        rendered.assign(count, Result<std::string>(std::string()));
        concurrency::run_indexed_tasks(count, 0, [&](std::size_t i) {
            rendered[i] = render_file_record(files[first + i]);
            return rendered[i].ok();
        });
        batch.clear();
        for (std::size_t i = 0; i < count; ++i) {
            if (!rendered[i]) return rendered[i].take_error();
            if (first + i > 0) batch += ',';
            batch += *rendered[i];
        }
        if (Result<void> sent = sink(batch); !sent) return sent.take_error();
    }
    return std::nullopt;
}

// The snapshot's members as `write_json` writes them, except that a long
// "files" list is rendered in parallel and handed to the sink batch by batch;
// the bytes are the same.
struct SnapshotMemberWriter {
    detail::MemberWriter members;
    std::string& text;
    const TextSink& sink;

    template <class M>
    void operator()(std::string_view name, M& member, Rules rules) {
        if constexpr (std::is_same_v<M, std::vector<FileAnalysis>>) {
            if (!members.failure && !is_omitted(member, rules) && member.size() >= kParallelFileRecords) {
                // Let the writer open and close an empty array (its state is then
                // the same as after any array), and put the records between.
                members.out.key(name);
                members.out.begin_array();
                members.out.end_array();
                text.pop_back();
                // The writer only appends: what it wrote so far can leave now.
                if (Result<void> sent = sink(text); !sent) {
                    members.failure = sent.take_error();
                    return;
                }
                text.clear();
                members.failure = send_file_records(member, sink);
                text += files_array_close();
                return;
            }
        }
        members(name, member, rules);
    }
};

}  // namespace

Result<void> write_snapshot_json(const Snapshot& snapshot, const TextSink& sink) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    std::optional<Error> failure;
    SnapshotMemberWriter members{{out, failure}, text, sink};
    out.begin_object();
    // The writer only reads; describe takes the record mutable for the reader.
    describe(members, const_cast<Snapshot&>(snapshot));
    out.end_object();
    if (failure) return std::move(*failure);
    return sink(text);
}

Result<std::string> write_snapshot_json(const Snapshot& snapshot) {
    std::string text;
    Result<void> written = write_snapshot_json(snapshot, [&](std::string_view piece) -> Result<void> {
        text += piece;
        return success();
    });
    if (!written) return written.take_error();
    return text;
}

Result<void> write_manifest_summary_json(const std::vector<ManifestSummary>& summaries, json::Writer& out) {
    return write_json(summaries, out);
}

Result<void> write_command_bridge_json(const std::vector<CommandBridge>& bridges, json::Writer& out) {
    return write_json(bridges, out);
}

Result<void> write_event_bridge_json(const std::vector<EventBridge>& bridges, json::Writer& out) {
    return write_json(bridges, out);
}

}  // namespace corv::snapshot
