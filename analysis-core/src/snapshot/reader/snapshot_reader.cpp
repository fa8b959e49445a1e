// Reading a whole snapshot document; see snapshot_reader.h.
#include "snapshot/reader/snapshot_reader.h"

#include "snapshot/reader/record_reader.h"

namespace corv::snapshot {

Result<Snapshot> parse_snapshot_json(std::string_view text) {
    // The file records, most of the document, are read on a pool. That read
    // does not word its failures, so a document that fails is read again in
    // line for the error.
    Snapshot snapshot;
    json::ReadError error;
    if (reading::read_document(text, snapshot, error, reading::RecordForms::object_or_array, true)) return snapshot;
    snapshot = Snapshot{};
    if (reading::read_document(text, snapshot, error)) return snapshot;
    return Error::custom(ErrorKind::InvalidData, json::render_read_error(error));
}

}  // namespace corv::snapshot
