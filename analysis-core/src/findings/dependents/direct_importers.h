// The direct importers of a file: the distinct files whose imports or
// re-exports resolve to it, each once. Every answer that counts or lists
// what depends on a file (impact, slice consumers, who-imports, hotspots,
// crowds, the report's hub files, the servers' impact and slice) asks
// here, so they agree file for file. A file that only imports a barrel which
// re-exports the target is no direct importer: `barrel_importers` lists
// such files apart. Pure over the graph's edges, which must outlive the
// index.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct DirectImporter {
    std::string_view file;   // leading "./" removed
    std::string_view label;  // of its first edge to the file; "re-export" for a re-export
};

// The label a re-export edge ("reexport", "type_reexport") is shown with;
// any other label unchanged.
std::string_view importer_label(std::string_view edge_label);

// The importers of a barrel that re-exports the file (through any chain of
// re-exporting barrels), which do not import the file themselves.
struct BarrelImporters {
    std::string barrel;
    std::vector<std::string> files;  // by path
};

class DirectImporters {
public:
    explicit DirectImporters(const std::vector<snapshot::GraphEdge>& edges);
    // Only the importers of `targets` and of the barrels re-exporting them:
    // a few passes over the edges instead of an index of them all, for one
    // question. `targets` are views that must outlive the index.
    DirectImporters(const std::vector<snapshot::GraphEdge>& edges, std::span<const std::string_view> targets);

    // By file; a file never imports itself here.
    std::span<const DirectImporter> of(std::string_view path) const;
    std::uint64_t count(std::string_view path) const { return of(path).size(); }

    // Per re-exporting barrel, in the order the barrels are met (at most
    // `kBarrelCap` barrels), each file once over all barrels.
    std::vector<BarrelImporters> barrel_importers(std::string_view path) const;

    // Each file that some edge points at, with its direct importers, in no
    // fixed order.
    template <class Visit>
    void for_each_target(Visit visit) const {
        for (const auto& [target, id] : ids_) visit(target, of_id(id));
    }

    static constexpr std::size_t kBarrelCap = 51;

private:
    // Files the edges point at are numbered; their importers lie side by
    // side, target by target.
    void index(const std::vector<snapshot::GraphEdge>& edges, const std::vector<std::uint8_t>* taken);
    std::span<const DirectImporter> of_id(std::uint32_t id) const {
        return std::span<const DirectImporter>(importers_).subspan(starts_[id], starts_[id + 1] - starts_[id]);
    }

    std::unordered_map<std::string_view, std::uint32_t> ids_;
    std::vector<std::uint32_t> starts_;
    std::vector<DirectImporter> importers_;
};

// The snapshot file a typed path names exactly (leading "./" removed, an
// absolute path under a snapshot root made relative to it); null when none
// does. A path that merely ends another file's path names nothing.
const snapshot::FileAnalysis* find_snapshot_file(const snapshot::Snapshot& snapshot, std::string_view typed);

// "File '{path}' not found in snapshot"
std::string file_not_found_message(std::string_view path);

}  // namespace corv::analyzer::findings
