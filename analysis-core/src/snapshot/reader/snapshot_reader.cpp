// Reading a whole snapshot document; see snapshot_reader.h.
#include "snapshot/reader/snapshot_reader.h"

#include "snapshot/reader/record_reader.h"

namespace corv::snapshot {

namespace {

template <class Document>
Result<Document> parse_document(std::string_view text, std::vector<std::string_view>* file_texts = nullptr,
                                const platform::MappedFile* mapped = nullptr) {
    // The file records, most of the document, are read on a pool. That read
    // does not word its failures, so a document that fails is read again in
    // line for the error.
    Document document;
    json::ReadError error;
    if (reading::read_document(text, document, error, reading::RecordForms::object_or_array, true, file_texts,
                               mapped)) {
        return document;
    }
    document = Document{};
    if (file_texts != nullptr) file_texts->clear();
    if (reading::read_document(text, document, error)) return document;
    return Error::custom(ErrorKind::InvalidData, json::render_read_error(error));
}

}  // namespace

Result<Snapshot> parse_snapshot_json(std::string_view text, std::vector<std::string_view>* file_texts) {
    return parse_document<Snapshot>(text, file_texts);
}

Result<SnapshotRecords> parse_snapshot_records_json(std::string_view text, std::vector<std::string_view>* file_texts) {
    return parse_document<SnapshotRecords>(text, file_texts);
}

Result<Snapshot> parse_snapshot_json(const platform::MappedFile& mapped, std::vector<std::string_view>* file_texts) {
    return parse_document<Snapshot>(mapped.text(), file_texts, &mapped);
}

Result<SnapshotRecords> parse_snapshot_records_json(const platform::MappedFile& mapped,
                                                    std::vector<std::string_view>* file_texts) {
    return parse_document<SnapshotRecords>(mapped.text(), file_texts, &mapped);
}

}  // namespace corv::snapshot
