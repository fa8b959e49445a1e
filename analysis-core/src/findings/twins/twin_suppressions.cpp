/*
 * Matches findings against the user's suppressions by exact name, stopping at the first hit. The
 * two answers have opposite senses: true from the first means keep the parrot, true from the
 * second means hide the group. An empty list hides nothing.
 */
#include "findings/twins/twin_suppressions.h"

#include <algorithm>

namespace corv::analyzer::findings {

bool passes_dead_suppressions(const std::vector<Suppression>& suppressions, const DeadParrot& parrot) {
    return std::none_of(suppressions.begin(), suppressions.end(), [&](const Suppression& suppression) {
        return (suppression.type == SuppressionType::DeadParrot || suppression.type == SuppressionType::DeadExport) &&
               suppression.symbol == parrot.name && (!suppression.file || *suppression.file == parrot.file_path);
    });
}

bool is_twin_group_suppressed(const std::vector<Suppression>& suppressions, std::string_view name) {
    return std::any_of(suppressions.begin(), suppressions.end(), [&](const Suppression& suppression) {
        return suppression.type == SuppressionType::Twins && suppression.symbol == name && !suppression.file;
    });
}

}  // namespace corv::analyzer::findings
