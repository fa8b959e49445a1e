// The Pipelines tab: one card per frontend-to-backend command with its
// call chain, status chips, filters, search and a split view; the page
// script does the expanding, filtering and line drawing.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/model/command_coverage_records.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

html::Element render_pipelines_section(const std::vector<CommandBridge>& command_bridges,
                                       const std::optional<std::string>& open_base);
html::Element render_pipelines_panel(const std::vector<CommandBridge>& command_bridges,
                                     const std::optional<std::string>& open_base);

// `side` is "fe" or "be".
html::Element render_split_item(const CommandBridge& bridge, const std::string& side,
                                const std::optional<std::string>& open_base);
std::vector<html::Element> missing_handler_placeholders(const std::vector<CommandBridge>& command_bridges);

}  // namespace corv::reports::components
