// The Overview's action plan (prioritised fix tasks) and AI summary (the
// Tauri handler findings condensed into a badge, a table and quick wins).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/model/report_section.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

struct QuickWin {
    std::string action;
    std::string command;
    std::string location;
    std::string impact;
    unsigned position = 0;  // 1-based
};

// Missing handlers up to 10 entries, unregistered up to 15, unused up to 20
// (cumulative caps), each list in stored order.
std::vector<QuickWin> collect_quick_wins(const ReportSection& section);

std::optional<html::Element> render_action_plan(const std::vector<PriorityTask>& tasks);
html::Element render_ai_summary(const ReportSection& section);

}  // namespace corv::reports::components
