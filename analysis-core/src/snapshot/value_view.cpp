/*
 * Gives the header's to_value template two ordinary entry points, for snapshots and for paths.
 */
#include "snapshot/value_view.h"

namespace corv::snapshot {

Result<nlohmann::json> snapshot_to_value(const Snapshot& snapshot) { return to_value(snapshot); }

Result<nlohmann::json> path_to_value(const std::filesystem::path& path) { return to_value(path); }

}  // namespace corv::snapshot
