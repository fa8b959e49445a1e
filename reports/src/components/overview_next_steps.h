// The Overview's next steps: AI insights with agent prompts, the quick
// commands grid and the context anchors (most connected files).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

// The twelve-line agent brief of one insight.
std::string agent_prompt(const AiInsight& insight);
// The example target of the Query API commands.
std::string example_target(std::string_view root);

// Appends the insights block (three siblings) to `frame`; nothing when empty.
void append_insights(html::Element& frame, const std::vector<AiInsight>& insights);
html::Element render_quick_commands(std::string_view root, bool has_duplicates, bool has_handler_gaps);
std::optional<html::Element> render_context_anchors(const std::vector<HubFile>& hub_files);
html::Element render_command_item(std::string command, std::string description);

}  // namespace corv::reports::components
