#include "findings/context/snapshot_file_index.h"

#include <algorithm>

#include "common/concurrency/indexed_tasks.h"
#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

SnapshotFileIndex::SnapshotFileIndex(const snapshot::Snapshot& snapshot)
    : numbers_(snapshot.files.size() + snapshot.edges.size() / 2) {
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    const std::vector<snapshot::GraphEdge>& edges = snapshot.edges;
    // Paths as numbers, snapshot paths first (each keeps its own text, the
    // first record of a path is its record); an edge end that relativising
    // changes is numbered by its rewritten text.
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (numbers_.number(file.path) == records_.size()) records_.push_back(&file);
    }
    const auto needs_rewrite = [](std::string_view path) {
        return path.starts_with('/') || path.starts_with("./") || path.find('\\') != std::string_view::npos;
    };
    // A file's edges mostly come together: its number is looked up once.
    const auto same_importer = [&edges](std::size_t edge) { return edge > 0 && edges[edge].from == edges[edge - 1].from; };
    // The edge ends' hashes side by side (0 where the text is rewritten or
    // the importer repeats), then numbered in order.
    std::vector<std::uint64_t> from_hash(edges.size(), 0);
    std::vector<std::uint64_t> to_hash(edges.size(), 0);
    constexpr std::size_t kSlice = 16384;
    concurrency::run_in_blocks(edges.size(), kSlice, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t edge = begin; edge < end; ++edge) {
            if (!same_importer(edge) && !needs_rewrite(edges[edge].from)) from_hash[edge] = text::TextNumbers::hash(edges[edge].from);
            if (!needs_rewrite(edges[edge].to)) to_hash[edge] = text::TextNumbers::hash(edges[edge].to);
        }
    });
    const auto number_of = [&](std::string_view path, std::uint64_t hash) {
        if (!needs_rewrite(path)) return numbers_.number(path, hash);
        return numbers_.number(rewritten_.emplace_front(relativize_to_roots(roots, path)));
    };
    std::vector<std::uint32_t> from(edges.size());
    std::vector<std::uint32_t> to(edges.size());
    for (std::size_t edge = 0; edge < edges.size(); ++edge) {
        from[edge] = same_importer(edge) ? from[edge - 1] : number_of(edges[edge].from, from_hash[edge]);
        to[edge] = number_of(edges[edge].to, to_hash[edge]);
    }
    // Edges grouped by importer (a counting sort), then each importer counted
    // once per path it imports.
    const std::size_t count = numbers_.size();
    std::vector<std::uint32_t> starts(count + 1, 0);
    for (const std::uint32_t importer : from) ++starts[importer + 1];
    for (std::size_t id = 0; id < count; ++id) starts[id + 1] += starts[id];
    std::vector<std::uint32_t> imported(to.size());
    std::vector<std::uint32_t> next = starts;
    for (std::size_t edge = 0; edge < to.size(); ++edge) imported[next[from[edge]]++] = to[edge];
    counts_.assign(count, 0);
    std::vector<std::uint32_t> counted_for(count, 0);  // importer number + 1 that last counted a path
    for (std::uint32_t importer = 0; importer < count; ++importer) {
        for (std::uint32_t at = starts[importer]; at < starts[importer + 1]; ++at) {
            std::uint32_t& last = counted_for[imported[at]];
            if (last == importer + 1) continue;
            last = importer + 1;
            ++counts_[imported[at]];
        }
    }
}

std::uint64_t SnapshotFileIndex::importers(std::string_view path) const {
    const std::optional<std::uint32_t> found = numbers_.find(path);
    return found ? counts_[*found] : 0;
}

const snapshot::FileAnalysis* SnapshotFileIndex::record(std::string_view path) const {
    const std::optional<std::uint32_t> found = numbers_.find(path);
    return !found || *found >= records_.size() ? nullptr : records_[*found];
}

std::vector<std::pair<std::string_view, std::uint64_t>> SnapshotFileIndex::imported_paths() const {
    std::vector<std::pair<std::string_view, std::uint64_t>> imported;
    for (std::uint32_t id = 0; id < numbers_.size(); ++id) {
        if (counts_[id] > 0) imported.emplace_back(numbers_.text(id), counts_[id]);
    }
    return imported;
}

SnapshotFileIndex snapshot_file_index(const snapshot::Snapshot& snapshot) { return SnapshotFileIndex(snapshot); }

}  // namespace corv::analyzer::findings
