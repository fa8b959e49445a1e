/*
 * Supplies the parts of the context pack that need no template: display names, the risk record for
 * an absent snapshot, the claim count, and creation and JSON output of a pack. A pack starts from
 * new_context_pack with only its identity set, and context_pack_to_json hands it to the shared
 * JSON writer.
 */
#include "findings/context/context_pack.h"

#include <numeric>

#include "common/error/result.h"
#include "snapshot/json_writer.h"

namespace corv::analyzer::findings {

namespace {

// Only an ASCII lower-case first letter changes: 't' is 116, and 116 - 97 + 65 = 84 is 'T'. The
// index is not checked, so it must come from a valid enumerator.
template <std::size_t N>
std::string capitalized(const std::array<std::string_view, N>& names, std::size_t index) {
    std::string name(names[index]);
    if (!name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

}  // namespace

std::string display_name(StructuralRole role) {
    return capitalized(structural_role_names, static_cast<std::size_t>(role));
}

std::string display_name(ConsumerImportKind kind) {
    return capitalized(consumer_import_kind_names, static_cast<std::size_t>(kind));
}

std::string display_name(const SnapshotHealth& health) {
    return std::visit(
        [](const auto& state) -> std::string {
            using State = std::remove_cvref_t<decltype(state)>;
            // Scoped is the one state that carries text, so it needs its own branch; the others
            // print just their variant name.
            if constexpr (std::is_same_v<State, snapshot_health::Scoped>) {
                return "Scoped(" + debug_quote(state.value) + ")";
            } else {
                return std::string(State::variant_name);
            }
        },
        health);
}

// Overrides the default Unknown scope and StaleOrUnknown label, because a missing snapshot is an
// established fact here.
RiskSlice missing_snapshot_health() {
    return {.hotspots = {},
            .high_fan_in = {},
            .snapshot_health = "missing_snapshot",
            .cache_scope = snapshot_health::MissingSnapshot{},
            .cache_scope_authority = Authority::RepoVerified,
            .stale_snapshot = false,
            .dirty_worktree = false};
}

std::size_t AuthorityIndex::claim_count() const {
    // The typed zero makes the sum run in size_t rather than int.
    return std::accumulate(keys.begin(), keys.end(), std::size_t{0},
                           [](std::size_t sum, const std::vector<std::string>& list) { return sum + list.size(); });
}

ContextPack new_context_pack(ProjectIdentity project) {
    ContextPack pack;
    pack.project = std::move(project);
    return pack;
}

Result<std::string> context_pack_to_json(const ContextPack& pack) { return snapshot::to_pretty_json(pack); }

}  // namespace corv::analyzer::findings
