// The Tauri coverage tab: missing, unused and unregistered command handlers
// side by side, each column grouped by module with editor links.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reports/model/command_coverage_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

html::Element render_tauri_coverage_section(const std::vector<CommandGap>& missing_handlers,
                                            const std::vector<CommandGap>& unregistered_handlers,
                                            const std::vector<CommandGap>& unused_handlers,
                                            const std::optional<std::string>& open_base,
                                            const std::pair<std::uint64_t, std::uint64_t>& command_counts);

// The contents of one table cell: the muted "None", or one module group per
// module in byte order of the keys.
std::vector<html::Element> render_command_gap_column(const std::vector<CommandGap>& gaps,
                                                     const std::optional<std::string>& open_base);

}  // namespace corv::reports::components
