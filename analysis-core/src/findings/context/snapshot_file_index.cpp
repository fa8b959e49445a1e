#include "findings/context/snapshot_file_index.h"

#include "findings/slices/slice_paths.h"

namespace corv::analyzer::findings {

SnapshotFileIndex::SnapshotFileIndex(const snapshot::Snapshot& snapshot) {
    const std::vector<std::string>& roots = snapshot.metadata.roots;
    // Paths as numbers, snapshot paths first (each keeps its own text, the
    // first record of a path is its record); an edge end that relativising
    // changes is numbered by its rewritten text.
    ids_.reserve(snapshot.files.size() + snapshot.edges.size() / 2 + 16);
    const auto id_of_text = [this](std::string_view path) {
        const auto [found, added] = ids_.try_emplace(path, static_cast<std::uint32_t>(paths_.size()));
        if (added) paths_.push_back(path);
        return found->second;
    };
    const auto id_of = [&](std::string_view path) {
        if (path.starts_with('/') || path.starts_with("./") || path.find('\\') != std::string_view::npos) {
            path = rewritten_.emplace_front(relativize_to_roots(roots, path));
        }
        return id_of_text(path);
    };
    for (const snapshot::FileAnalysis& file : snapshot.files) {
        if (id_of_text(file.path) == records_.size()) records_.push_back(&file);
    }
    // Each edge as (importer, imported); a file's edges mostly come
    // together, so its number is looked up once.
    std::vector<std::uint32_t> from(snapshot.edges.size());
    std::vector<std::uint32_t> to(snapshot.edges.size());
    for (std::size_t edge = 0; edge < snapshot.edges.size(); ++edge) {
        const bool same_importer = edge > 0 && snapshot.edges[edge].from == snapshot.edges[edge - 1].from;
        from[edge] = same_importer ? from[edge - 1] : id_of(snapshot.edges[edge].from);
        to[edge] = id_of(snapshot.edges[edge].to);
    }
    // Edges grouped by importer (a counting sort), then each importer counted
    // once per path it imports.
    const std::size_t count = paths_.size();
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
    const auto found = ids_.find(path);
    return found == ids_.end() ? 0 : counts_[found->second];
}

const snapshot::FileAnalysis* SnapshotFileIndex::record(std::string_view path) const {
    const auto found = ids_.find(path);
    return found == ids_.end() || found->second >= records_.size() ? nullptr : records_[found->second];
}

std::vector<std::pair<std::string_view, std::uint64_t>> SnapshotFileIndex::imported_paths() const {
    std::vector<std::pair<std::string_view, std::uint64_t>> imported;
    for (std::size_t id = 0; id < paths_.size(); ++id) {
        if (counts_[id] > 0) imported.emplace_back(paths_[id], counts_[id]);
    }
    return imported;
}

SnapshotFileIndex snapshot_file_index(const snapshot::Snapshot& snapshot) { return SnapshotFileIndex(snapshot); }

}  // namespace corv::analyzer::findings
