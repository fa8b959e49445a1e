/*
 * Maps layer and risk enum values to their fixed texts and turns plans into pretty JSON through
 * the snapshot writer. The try_ functions pass on the writer's error, while their plain
 * counterparts replace it with an empty JSON value, so a caller that must notice a failure needs
 * the try_ form.
 */
#include "findings/refactor_plan/refactor_plan.h"

#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

const LayerFacts& layer_facts(RefactorLayer layer) {
    // Rows follow the declaration order of RefactorLayer, because the enum value is the index.
    static constexpr std::array<LayerFacts, 6> facts = {{
        {"UI", "ui", "ui"},
        {"App", "app", "app"},
        {"Kernel", "kernel", "kernel"},
        {"Infra", "infra", "infra"},
        {"Test", "tests", "tests"},
        {"Unknown", "", ""},
    }};
    return facts[static_cast<std::size_t>(layer)];
}

std::string_view risk_display(MoveRisk risk) {
    static constexpr std::array<std::string_view, 3> names = {"LOW", "MEDIUM", "HIGH"};
    return names[static_cast<std::size_t>(risk)];
}

Result<std::string> try_refactor_plan_to_pretty_json(const RefactorPlan& plan) {
    return snapshot::to_pretty_json(plan);
}

std::string refactor_plan_to_pretty_json(const RefactorPlan& plan) {
    Result<std::string> text = try_refactor_plan_to_pretty_json(plan);
    return text ? std::move(*text) : std::string("{}");
}

Result<std::string> try_refactor_plans_to_pretty_json(const std::vector<RefactorPlan>& plans) {
    return snapshot::to_pretty_json(plans);
}

std::string refactor_plans_to_pretty_json(const std::vector<RefactorPlan>& plans) {
    Result<std::string> text = try_refactor_plans_to_pretty_json(plans);
    return text ? std::move(*text) : std::string("[]");
}

}  // namespace corv::analyzer::findings
