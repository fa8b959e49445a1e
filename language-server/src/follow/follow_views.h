// The views that answer four follow scopes straight from the snapshot:
// hotspot files (ten or more distinct direct importers, importer_ranking.h)
// and the Tauri command, event and pipeline views. Each is one pass plus
// one sort and returns its items in their fixed order with its counts;
// cutting and paging are the follow request's.
#pragma once

#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "snapshot/snapshot.h"

namespace corv::lsp::follow {

inline constexpr std::uint64_t kHotspotThreshold = 10;

// {file, importers}, most importers first, then path.
std::vector<nlohmann::json> collect_hotspots(const std::vector<snapshot::GraphEdge>& edges);

struct CommandView {
    std::vector<nlohmann::json> items;
    std::uint64_t total = 0;
    std::uint64_t unhandled = 0;  // no handler, called or not
    std::uint64_t uncalled = 0;   // not called, handled or not
};
CommandView collect_command_view(const std::vector<snapshot::CommandBridge>& bridges);

struct EventView {
    std::vector<nlohmann::json> items;
    std::uint64_t total = 0;
    std::uint64_t ghost_emits = 0;
    std::uint64_t orphan_listeners = 0;
    std::uint64_t fe_sync = 0;
};
EventView collect_event_view(const std::vector<snapshot::EventBridge>& bridges);

struct PipelineView {
    std::vector<nlohmann::json> items;
    std::uint64_t event_total = 0;
    std::uint64_t event_issues = 0;  // ghost and orphan events
    std::uint64_t issues = 0;        // those plus unhandled commands
};
PipelineView collect_pipeline_view(const snapshot::Snapshot& snapshot);

}  // namespace corv::lsp::follow
