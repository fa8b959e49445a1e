/*
 * Builds the slice around a target file and answers with its core files, one page of dependencies
 * and one of consumers. The whole slice is computed anew on each request, and a cursor only
 * chooses where one of the two lists continues. The core rows are not paged and come with every
 * answer.
 */
#include "language-server/src/requests/slice_request.h"

#include <array>

#include <nlohmann/json.hpp>

#include "findings/slices/slice_builder.h"

namespace corv::lsp::requests {

namespace {

std::vector<SliceRow> rows_of(const std::vector<analyzer::findings::SliceFile>& files) {
    std::vector<SliceRow> rows;
    rows.reserve(files.size());
    for (const auto& file : files) rows.push_back(SliceRow{file.path, file.depth, file.language, file.loc});
    return rows;
}

}  // namespace

Result<SliceAnswer, jsonrpc::ResponseError> answer_slice(const snapshot::Snapshot& snapshot, const SliceQuery& query,
                                                         std::uint64_t page_size, std::string_view identity) {
    // Without a depth the search goes as deep as the cap constant allows.
    const auto slice = analyzer::findings::build_slice(
        snapshot, query.target, query.depth.value_or(analyzer::findings::kSliceDepthCap), query.consumers);
    // Checked before the cursor is decoded, so an absent target is the error reported even if the
    // cursor is bad too.
    if (!slice) {
        return jsonrpc::ResponseError{jsonrpc::kInvalidParams, "target not present in snapshot: " + query.target,
                                      nlohmann::json{{"target", query.target}}.dump()};
    }
    std::uint64_t deps_offset = 0;
    std::uint64_t consumers_offset = 0;
    if (query.cursor) {
        static constexpr std::array<std::string_view, 2> keys{kSliceDepsKey, kSliceConsumersKey};
        auto state = protocol::decode_page_cursor(*query.cursor, identity, keys);
        if (!state) {
            return jsonrpc::ResponseError{jsonrpc::kInvalidParams,
                                          "corvane/slice cursor decode failed: " + state.error().message, std::nullopt};
        }
        (state->k == kSliceDepsKey ? deps_offset : consumers_offset) = state->o;
    }
    // Named vectors, because the spans below only point into them.
    const std::vector<SliceRow> deps = rows_of(slice->deps);
    const std::vector<SliceRow> consumers = rows_of(slice->consumers);
    return SliceAnswer{
        rows_of(slice->core),
        protocol::encode_page_cursor(std::span<const SliceRow>(deps), deps_offset, page_size, identity, kSliceDepsKey),
        protocol::encode_page_cursor(std::span<const SliceRow>(consumers), consumers_offset, page_size, identity,
                                     kSliceConsumersKey),
        slice->stats.total_files,
        slice->stats.total_loc,
    };
}

}  // namespace corv::lsp::requests
