// The answer of `corvane/slice`: the slicer's core, dependency and consumer
// files as rows, the two long layers paged behind one cursor (a cursor of
// one layer restarts the other at its first page), and the slicer's totals.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "common/jsonrpc/response_error.h"
#include "language-server/src/protocol/page_cursor.h"
#include "snapshot/snapshot.h"

namespace corv::lsp::requests {

struct SliceRow {
    static constexpr std::string_view record_name = "SliceEntry";
    std::string path;
    std::uint64_t depth = 0;
    std::string lang;
    std::uint64_t loc = 0;
    bool operator==(const SliceRow&) const = default;
};
template <class V>
void describe(V& v, SliceRow& r) {
    v("path", r.path, snapshot::rules::required);
    v("depth", r.depth, snapshot::rules::required);
    v("lang", r.lang, snapshot::rules::required);
    v("loc", r.loc, snapshot::rules::required);
}

// The result without its identity block, which the handler adds.
struct SliceAnswer {
    static constexpr std::string_view record_name = "SliceResult";
    std::vector<SliceRow> core;
    protocol::Page<SliceRow> deps;
    protocol::Page<SliceRow> consumers;
    std::uint64_t total_files = 0;
    std::uint64_t total_loc = 0;
};
template <class V>
void describe(V& v, SliceAnswer& r) {
    v("core", r.core, snapshot::rules::required);
    v("deps", r.deps, snapshot::rules::required);
    v("consumers", r.consumers, snapshot::rules::required);
    v("total_files", r.total_files, snapshot::rules::required);
    v("total_loc", r.total_loc, snapshot::rules::required);
}

struct SliceQuery {
    std::string target;
    std::optional<std::uint64_t> depth;  // 2 when absent; 0 follows no import
    bool consumers = false;
    std::optional<std::string> cursor;
};

inline constexpr std::string_view kSliceDepsKey = "corvane/slice.deps";
inline constexpr std::string_view kSliceConsumersKey = "corvane/slice.consumers";

// A target the snapshot lacks is refused before the cursor is looked at.
Result<SliceAnswer, jsonrpc::ResponseError> answer_slice(const snapshot::Snapshot& snapshot, const SliceQuery& query,
                                                         std::uint64_t page_size, std::string_view identity);

}  // namespace corv::lsp::requests
