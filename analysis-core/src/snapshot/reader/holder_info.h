// The watch lock's holder record: who holds `.corvane/scan.lock`. The record
// is written as compact JSON into the lock file by its holder and read back,
// by the snapshot's reading rules, by a second watcher.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/record_support.h"

namespace corv::snapshot {

struct HolderInfo {
    static constexpr std::string_view record_name = "HolderInfo";
    std::uint32_t pid = 0;        // 0: no holder recorded
    std::int64_t started_at = 0;  // whole seconds since the epoch (UTC)
    std::vector<std::string> argv;
    std::string snapshot_root;
    bool operator==(const HolderInfo&) const = default;
};
template <class V>
void describe(V& v, HolderInfo& r) {
    v("pid", r.pid, rules::required_u32);
    v("started_at", r.started_at, rules::required);
    v("argv", r.argv, rules::required);
    v("snapshot_root", r.snapshot_root, rules::required);
}

// The record a lock file's text holds; the empty record (pid 0) for an empty,
// damaged or foreign text.
HolderInfo holder_info_from_text(std::string_view text);

}  // namespace corv::snapshot
