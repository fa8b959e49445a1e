/*
 * Builds the JSON answer to a memory query in two stages. `sorrel_neighbourhood` turns the
 * parameters and the snapshot into options and slices; `answer_sorrel_query` then works from those
 * without the snapshot, probes the command-line tool, collects the memory section and filters its
 * entries. Both of its outcomes start from `base_answer`, so they share one basic shape.
 */
#include "language-server/src/sorrel/sorrel_memory.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "findings/context/pack_assembly.h"
#include "findings/context/pack_memory_section.h"
#include "findings/context/runtime_slice.h"
#include "findings/context/sorrel_cli.h"
#include "findings/context/sorrel_client.h"
#include "findings/context/structural_slice.h"
#include "language-server/src/protocol/param_values.h"
#include "snapshot/value_view.h"

namespace corv::lsp::sorrel {

namespace {

using nlohmann::json;
namespace found = analyzer::findings;

constexpr std::string_view kUnavailableHint =
    "SORREL library/binary not reachable from this LSP daemon. Install `sorrel` on PATH or set CORV_SORREL_BINARY; "
    "the daemon does not need a restart to pick it up.";

// `params` must be an object with a "scope", since `at` throws without it. The two arrays start
// out empty, so an unavailable answer carries them as well. A missing or null "symbol_id" is left
// out of the answer.
json base_answer(const json& params, std::string_view status, const std::string& ns) {
    json answer = {{"status", status},
                   {"namespace", ns},
                   {"scope", params.at("scope")},
                   {"entries", json::array()},
                   {"source_chunks", json::array()},
                   {"symbol_id_version", "v1-string"}};
    if (const json symbol_id = params.value("symbol_id", json(nullptr)); !symbol_id.is_null()) {
        answer["symbol_id"] = symbol_id;
    }
    return answer;
}

// An empty set means no filter. Asking for "failure" also keeps entries whose authority is
// `SorrelFailure`, whatever their kind says.
bool kept_by_kinds(const found::MemoryEntry& entry, const std::set<std::string, std::less<>>& kinds) {
    if (kinds.empty() || kinds.contains(entry.kind)) return true;
    return kinds.contains("failure") && entry.authority == found::Authority::SorrelFailure;
}

}  // namespace

SorrelNeighbourhood sorrel_neighbourhood(const snapshot::Snapshot& snapshot, const json& params,
                                         const std::optional<std::filesystem::path>& routed_root) {
    SorrelNeighbourhood out;
    out.options.file = protocol::optional_text(params, "target");
    out.options.project = protocol::optional_text(params, "project");
    out.options.with_sorrel = true;
    // Resolved before the routed root is filled in below, so the namespace of an unavailable
    // answer comes from the request's own options; a successful answer resolves it again with the
    // root included.
    out.unreachable_namespace = found::resolve_context_project_path(out.options);
    // A project named in the request wins over the routed root. This must precede the two slices,
    // which are built from the completed options.
    if (!out.options.project && routed_root) out.options.project = routed_root->string();
    out.structural = found::build_structural_slice(out.options, snapshot);
    out.runtime = found::build_runtime_section(out.options, snapshot);
    return out;
}

found::MemoryWindow sorrel_memory_window(const json& params) {
    const std::optional<std::uint64_t> hours = protocol::optional_count(params, "hours");
    found::MemoryWindow window;
    // Absent hours take the context's own setting, 0 takes `kDefaultHours`, and another number
    // such as 12 is used as given.
    window.hours = !hours ? found::context_memory_hours() : *hours > 0 ? *hours : kDefaultHours;
    // A limit of 0 becomes 1, and one above `kMaxLimit` is cut to it.
    window.cap = std::clamp<std::uint64_t>(protocol::optional_count(params, "limit").value_or(kDefaultLimit), 1, kMaxLimit);
    return window;
}

json answer_sorrel_query(const SorrelNeighbourhood& neighbourhood, const json& params) {
    // One deadline covers the probe and the session, so time spent on the probe is no longer there
    // for the session.
    const found::MemoryDeadline deadline = found::MemoryDeadline::from_now();
    if (found::probe_sorrel_cli(deadline) != found::SorrelCliProbe::Answers) {
        json answer = base_answer(params, "sorrel_unavailable", neighbourhood.unreachable_namespace);
        answer["hint"] = kUnavailableHint;
        answer["skip_reason"] = "sorrel_unreachable";
        return answer;
    }
    const std::string ns = found::resolve_context_project_path(neighbourhood.options);
    // Owned here and only lent to the section builder as a raw pointer, so it has to live until
    // that call returns.
    std::unique_ptr<found::SorrelClient> session = found::sorrel_mcp_session(found::ProjectScope{found::ProjectScope::One{ns}}, deadline);
    const found::MemorySection section =
        found::build_pack_memory_section(neighbourhood.options, neighbourhood.structural, neighbourhood.runtime,
                                         session.get(), sorrel_memory_window(params));

    std::set<std::string, std::less<>> kinds;
    // A "kinds" value that is missing or not an array leaves the set empty and so filters nothing.
    // The elements must be strings, as `get` throws on other types.
    if (const json listed = params.value("kinds", json(nullptr)); listed.is_array()) {
        for (const json& kind : listed) kinds.insert(kind.get<std::string>());
    }
    json answer = base_answer(params, "ok", ns);
    // These views point into the entries of `section`, which must stay alive and unchanged while
    // they are compared.
    std::vector<std::string_view> chunks;
    for (const found::MemoryEntry& entry : section.slice.entries) {
        if (!kept_by_kinds(entry, kinds)) continue;
        auto value = snapshot::to_value(entry);
        // An entry that cannot be converted is skipped before its chunk is recorded, so
        // "source_chunks" names only chunks of entries in the answer.
        if (!value) continue;
        answer["entries"].push_back(std::move(*value));
        if (std::find(chunks.begin(), chunks.end(), entry.source_chunk) == chunks.end()) {
            chunks.push_back(entry.source_chunk);
            answer["source_chunks"].push_back(entry.source_chunk);
        }
    }
    // Comes from the section and not from the kind filter: when the filter alone removed every
    // entry, the reason does not reflect that.
    answer["skip_reason"] = found::memory_skip_reason_name(section.reason);
    return answer;
}

}  // namespace corv::lsp::sorrel
