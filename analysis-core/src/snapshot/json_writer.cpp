#include "snapshot/json_writer.h"

namespace corv::snapshot {

Result<std::string> write_snapshot_json(const Snapshot& snapshot) {
    std::string text;
    json::Writer out(text, json::Style::pretty);
    if (auto written = write_json(snapshot, out); !written) return written.take_error();
    return text;
}

Result<void> write_manifest_summary_json(const std::vector<ManifestSummary>& summaries, json::Writer& out) {
    return write_json(summaries, out);
}

Result<void> write_command_bridge_json(const std::vector<CommandBridge>& bridges, json::Writer& out) {
    return write_json(bridges, out);
}

Result<void> write_event_bridge_json(const std::vector<EventBridge>& bridges, json::Writer& out) {
    return write_json(bridges, out);
}

}  // namespace corv::snapshot
