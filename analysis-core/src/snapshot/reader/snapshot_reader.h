// Reading a whole snapshot document (snapshot.json) back into a `Snapshot`,
// by the strict reading rules of every record it holds.
#pragma once

#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "platform/mapped_file.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

// The document in `text`: one `Snapshot` value and nothing after it but
// whitespace. A failure is an InvalidData error whose message is the reading
// error followed by " at line L column C"; nothing partly read is returned.
// With `file_texts`, the text of each file record, as below.
Result<Snapshot> parse_snapshot_json(std::string_view text, std::vector<std::string_view>* file_texts = nullptr);

// The header and file records of the document in `text`, read as strictly
// as `parse_snapshot_json` reads them; the other members only have to be
// well-formed JSON. With `file_texts`, the text of each file record, in
// order; none when the records were not read on the pool.
Result<SnapshotRecords> parse_snapshot_records_json(std::string_view text,
                                                    std::vector<std::string_view>* file_texts = nullptr);

// The same two for a mapped document, whose pages go back to the system as
// the read passes them: the document and its records are never both held
// whole. The texts, when asked for, are read from the file again when touched.
Result<Snapshot> parse_snapshot_json(const platform::MappedFile& mapped,
                                     std::vector<std::string_view>* file_texts = nullptr);
Result<SnapshotRecords> parse_snapshot_records_json(const platform::MappedFile& mapped,
                                                    std::vector<std::string_view>* file_texts = nullptr);

}  // namespace corv::snapshot
