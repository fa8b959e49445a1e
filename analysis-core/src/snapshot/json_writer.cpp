#include "snapshot/json_writer.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "common/concurrency/parked_threads.h"
#include "common/json/parallel_array.h"
#include "common/json/piece_sink.h"

namespace corv::snapshot {

namespace {

// The document goes to its sink in pieces of about this size.
constexpr std::size_t kSnapshotPieceBytes = std::size_t{256} << 10;

// The members after the file list, rendered on a thread of their own while
// the list is written: each as `raw_value` places it one level deep, or
// nothing where its rules leave it out, in the description's order.
struct LaterMembers {
    std::vector<std::optional<std::string>> texts;
    std::optional<Error> failure;
    std::exception_ptr thrown;
};

struct LaterMemberRenderer {
    LaterMembers& later;
    std::size_t depth;
    bool past_files = false;

    template <class M>
    void operator()(std::string_view, M& member, Rules rules) {
        if constexpr (std::is_same_v<M, std::vector<FileAnalysis>>) {
            past_files = true;
        } else if (past_files) {
            std::optional<std::string>& text = later.texts.emplace_back();
            if (later.failure || is_omitted(member, rules)) return;
            json::Writer out = json::Writer::nested_value(text.emplace(), json::Style::pretty, depth);
            detail::write_member_value(out, later.failure, member);
        }
    }
};

// The snapshot's members as `write_json` writes them, except that the
// "files" list goes to the parallel array writer (which renders a long one on
// several threads), records whose text is known are placed as that text, and
// the members after the list are placed as rendered meanwhile; the bytes are
// the same.
struct SnapshotMemberWriter {
    detail::MemberWriter members;
    const KnownRecordTexts& known_texts;
    LaterMembers& later;
    concurrency::WorkerGroup& later_rendered;
    std::size_t later_index = 0;
    bool past_files = false;

    template <class M>
    void operator()(std::string_view name, M& member, Rules rules) {
        if (past_files) {
            if (later_index == 0) {
                later_rendered.wait();
                if (later.thrown) std::rethrow_exception(later.thrown);
                if (later.failure && !members.failure) members.failure = std::move(later.failure);
            }
            const std::optional<std::string>& text = later.texts[later_index++];
            if (members.failure || !text) return;
            members.out.key(written_key(name, rules));
            members.out.raw_value(*text);
            return;
        }
        if constexpr (std::is_same_v<M, std::vector<FileAnalysis>>) {
            past_files = true;
            const std::span<const std::string_view> texts = known_texts.texts;
            const bool known = !texts.empty() && texts.size() == member.size();
            if (!members.failure && !is_omitted(member, rules)) {
                members.out.key(name);
                json::RenderedElement rendered;
                json::ElementsPlaced placed;
                if (known) rendered = [&](std::size_t index) { return texts[index]; };
                if (known && known_texts.source != nullptr) {
                    // What was copied into the writer is not read again: its pages go back.
                    placed = [&](std::size_t end) {
                        for (std::size_t index = end; index-- > 0;) {
                            if (texts[index].empty()) continue;
                            known_texts.source->release_through(texts[index]);
                            return;
                        }
                    };
                }
                Result<void> written = json::write_array_in_parallel(
                    members.out, member.size(),
                    [&](json::Writer& out, std::size_t index) { return write_json(member[index], out); }, rendered,
                    placed);
                if (!written) members.failure = written.take_error();
                return;
            }
        }
        members(name, member, rules);
    }
};

}  // namespace

Result<void> write_snapshot_json(const Snapshot& snapshot, const TextSink& sink, const KnownRecordTexts& known_texts) {
    std::optional<Error> sink_failure;
    const json::Spill send = json::spill_to(sink, sink_failure);
    // The first filling of the buffer touches fresh pages, each a fault that
    // costs as much as copying several pages: small pieces keep it to few,
    // and the room reserved for a piece and the element crossing its end
    // spares the growth that copies the text into larger and larger blocks.
    std::string text;
    text.reserve(2 * kSnapshotPieceBytes);
    // Runs of known records go to the sink from where they lie.
    json::Writer out(text, json::Style::pretty, send, kSnapshotPieceBytes, json::spill_through_to(sink, sink_failure));
    std::optional<Error> failure;
    out.begin_object();
    // The writer only reads; describe takes the record mutable for the reader.
    Snapshot& described = const_cast<Snapshot&>(snapshot);
    LaterMembers later;
    concurrency::WorkerGroup later_rendered(1, [&, depth = out.depth()] {
        try {
            LaterMemberRenderer renderer{later, depth};
            describe(renderer, described);
        } catch (...) {
            later.thrown = std::current_exception();
        }
    });
    SnapshotMemberWriter members{{out, failure}, known_texts, later, later_rendered};
    describe(members, described);
    out.end_object();
    if (failure) return std::move(*failure);
    send(text);
    if (sink_failure) return std::move(*sink_failure);
    return success();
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
