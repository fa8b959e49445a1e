// Header-only reading of a snapshot file: the `metadata` member alone, every
// other member checked for well-formed JSON and dropped without being built,
// so that surveying many snapshots costs little more than their headers. Also
// the orderings that pick one root or repository name among the headers of a
// project's snapshots.
#pragma once

#include <compare>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "snapshot/metadata.h"
#include "snapshot/record_support.h"

namespace corv::snapshot {

// The document seen as a record of one member. Records below it are read in
// object form only; a document without `metadata` gives the default header.
struct SnapshotMetadataEnvelope {
    static constexpr std::string_view record_name = "SnapshotMetadataEnvelope";
    SnapshotMetadata metadata;
};
template <class V>
void describe(V& v, SnapshotMetadataEnvelope& r) {
    v("metadata", r.metadata, rules::defaulted);
}

// The header of the snapshot document in `bytes` (taken as they are on disk:
// a byte-order mark is an error). A failure is an InvalidData error whose
// message ends with " at line L column C".
Result<SnapshotMetadata> read_metadata_envelope(std::string_view bytes);

// Orders path texts shallowest first: fewer components, then the shorter
// text, then bytewise. A leading '/' is one component; empty segments and
// "." segments after the first position do not count.
std::strong_ordering compare_path_depth(std::string_view left, std::string_view right);

// The least of `current` and the candidates (each trimmed of Unicode white
// space; blank ones skipped) under `compare_path_depth`; a candidate replaces
// the current text only when strictly less.
std::string pick_shallowest_root(std::string_view current, const std::vector<std::string>& candidates);

}  // namespace corv::snapshot
