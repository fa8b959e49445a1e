/*
 * Runs one context request against a deadline. run_context reads the deadline from the
 * environment, checks the project path, and hands compose_context to compose_within as a closure
 * that owns its data, because the work can outlive the call. compose_context then goes from
 * snapshot to pack to atlas to receipt, and serializes them as one document. A snapshot, pack or
 * serialization failure becomes a one-member error object, whereas a failed atlas write only
 * leaves a null in the answer.
 */
#include "mcp-server/src/tools/context.h"

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "artifacts/context_atlas.h"
#include "common/paths/paths.h"
#include "findings/context/context_pack_markdown.h"
#include "findings/context/pack_assembly.h"
#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/server/corvane_server.h"
#include "mcp-server/src/tools/composition_queue.h"
#include "mcp-server/src/tools/error_documents.h"
#include "session/task_context_pack.h"
#include "snapshot/snapshot_identity.h"
#include "snapshot/value_view.h"

namespace corv::mcp {

namespace findings = analyzer::findings;

namespace {

// Written into the complete answer and into the deadline failure alike, so both carry the same
// "protocol".
constexpr std::string_view atlas_protocol = "corvane.context_atlas.v1";
// Longer waits are this long: the clock cannot count further.
constexpr std::uint64_t longest_deadline_secs = std::uint64_t{100} * 365 * 24 * 3600;

// The system clock cut to whole seconds: 1700000000.9 s after the epoch gives "ctx_1700000000".
// deadline_document takes its own, so its session is not the one of the composition that may still
// be running.
std::string session_identifier() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return "ctx_" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
}

// `json` and `markdown` both derive from the one `format`, so at most one of them is set. The
// designated initializers must stay in the order in which ContextOptions declares its members.
findings::ContextOptions pack_request(const ContextParams& params, const std::string& project) {
    return {.scope = params.scope,
            .file = params.file,
            .task = params.task,
            .project = project,
            .sorrel_project = std::nullopt,
            .changed = params.changed,
            .with_sorrel = params.with_sorrel,
            .no_sorrel = params.no_sorrel,
            .json = params.format == ContextFormat::json,
            .markdown = params.format == ContextFormat::markdown,
            .full = true};
}

// The record as the manifest writes it, less its generation time.
nlohmann::json atlas_receipt_json(const Result<analyzer::ContextAtlasManifest>& written) {
    // A failed write, or a manifest that cannot be turned into a value, becomes null: the answer
    // still goes out as complete, with "atlas" empty.
    if (!written) return nullptr;
    Result<nlohmann::json> value = snapshot::to_value(written.value());
    if (!value) return nullptr;
    value.value().erase("generated_at");
    return std::move(value.value());
}

// The pack's sections in its own JSON form, without its scope and task.
nlohmann::json pack_data(const findings::ContextPack& pack, bool memory) {
    // Without memory the "memory" member is overwritten, not removed, so readers find the key in
    // either case and it agrees with "sections_skipped".
    Result<nlohmann::json> value = snapshot::to_value(pack);
    if (!value) return nullptr;
    nlohmann::json data = std::move(value.value());
    data.erase("scope");
    data.erase("task");
    if (!memory) data["memory"] = nullptr;
    return data;
}

// Runs inside the queued closure, possibly after the caller has received its deadline failure. It
// therefore reads nothing but its arguments and the cache, and its result may go unread while the
// written atlas remains.
ToolAnswer compose_context(SnapshotCache& cache, const ContextParams& params, const std::filesystem::path& project) {
    auto snapshot = cache.get_snapshot(project, SnapshotOptions{.fresh = params.fresh,
                                                                .no_scan = params.no_scan,
                                                                .fail_stale = params.fail_stale,
                                                                .force_no_git = params.force_no_git});
    if (auto* failure = std::get_if<CacheError>(&snapshot)) return ToolAnswer::failure(error_json(*failure));
    // `loaded` refers to what the local `snapshot` holds, so that variable must stay alive and
    // unchanged until the document is built.
    const snapshot::Snapshot& loaded = *std::get<SharedSnapshot>(snapshot);
    const std::string project_text = paths::from_native(project);
    const findings::ContextOptions request = pack_request(params, project_text);
    auto built = findings::build_context_pack(request, project_text, loaded, findings::UnnarrowedTargets::defaults);
    if (auto* message = std::get_if<std::string>(&built)) return ToolAnswer::failure(message_error_json(*message));
    const findings::ContextPack& pack = std::get<findings::ContextPack>(built);
    session::note_unavailable_memory(request, pack);

    // Taken once and used for both the receipt and the "session" member; two calls could fall in
    // different seconds and disagree.
    const std::string session = session_identifier();
    // no_sorrel wins when both flags are set. This one value decides the receipt, the data and
    // both section lists, which keeps them consistent.
    const bool memory = params.with_sorrel && !params.no_sorrel;
    // The atlas is written while this list is evaluated, in order, so before the receipt is built
    // and before serialization; a later write_json failure does not undo it.
    nlohmann::json document{{"atlas", atlas_receipt_json(analyzer::write_context_atlas(project, pack))},
                            {"protocol", atlas_protocol},
                            {"receipt", snapshot::build_context_receipt(session, project_text, loaded, memory)},
                            {"session", session},
                            {"status", "complete"}};
    if (params.format == ContextFormat::markdown) {
        document["format"] = "markdown";
        document["markdown"] = findings::render_context_pack_markdown(pack);
    } else {
        // Plain strings in braces make a JSON array. With memory the list has eight names ending
        // in "memory", "receipt"; without it seven, and "memory" moves to "sections_skipped".
        nlohmann::json loaded_sections = {"identity", "risk", "action", "authority", "structural", "runtime"};
        if (memory) loaded_sections.push_back("memory");
        loaded_sections.push_back("receipt");
        document["advisory"] =
            "Context is complete in this response and also materialized as a Vevazar Adara. Use "
            "repo-view/focus/slice/find/impact/tree/follow for follow-up structural questions.";
        document["data"] = pack_data(pack, memory);
        document["format"] = "json";
        document["sections_loaded"] = std::move(loaded_sections);
        // json::array() gives an empty list here, where a default-constructed value would be
        // written as null.
        document["sections_skipped"] = memory ? nlohmann::json::array() : nlohmann::json::array({"memory"});
    }
    Result<std::string> text = write_json(document, 2);
    if (!text) return ToolAnswer::failure(message_error_json(text.error().message));
    return std::move(text.value());
}

// Reports the configured seconds, not the capped wait. If the document cannot be serialized, a
// fixed literal with the same "error" code takes its place, so the failure is JSON either way.
std::string deadline_document(std::uint64_t seconds) {
    const nlohmann::json document{
        {"deadline_secs", seconds},
        {"error", "deadline_exceeded"},
        {"hint",
         "Context composition exceeded CORV_MCP_CONTEXT_DEADLINE_SECS. Try (a) context(no_scan=true) to use cached "
         "snapshot, (b) repo-view/focus/slice for narrower views, (c) raise CORV_MCP_CONTEXT_DEADLINE_SECS for very "
         "large monorepos."},
        {"protocol", atlas_protocol},
        {"session", session_identifier()},
        {"status", "error"}};
    Result<std::string> text = write_json(document, 2);
    return text ? std::move(text.value()) : R"({"error":"deadline_exceeded"})";
}

}  // namespace

// "30" and "+30" give 30. "", "0", "-5", "30s" and a number above 64 bits give 90.
std::uint64_t context_deadline_secs(std::optional<std::string_view> value) {
    if (!value) return default_context_deadline_secs;
    std::string_view digits = *value;
    // std::from_chars accepts no leading plus, so one is removed first; in "++5" the second
    // remains and the value falls back to the default.
    if (digits.starts_with('+')) digits.remove_prefix(1);
    std::uint64_t seconds = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), seconds);
    // The `end` test rejects trailing text: "30s" parses as 30 without an error but stops at the
    // "s".
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || seconds == 0) {
        return default_context_deadline_secs;
    }
    return seconds;
}

// The path guard comes before the queue, so a refused project starts no composition.
ToolAnswer run_context(CorvaneServer& server, const ContextParams& params) {
    // getenv needs a terminated string, which a string_view does not promise, hence the temporary
    // std::string.
    const char* variable = std::getenv(std::string(context_deadline_variable).c_str());
    const std::uint64_t seconds = context_deadline_secs(variable ? std::optional<std::string_view>(variable) : std::nullopt);
    // The clock starts before the path is resolved, so that time counts against the deadline too.
    // Capping at 3153600000 seconds keeps the sum within a 64-bit nanosecond clock.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(std::min<std::uint64_t>(seconds, longest_deadline_secs));

    auto guarded = resolve_project_path(params.project, params.force_no_git);
    if (auto* refused = std::get_if<GuardError>(&guarded)) return ToolAnswer::failure(error_json(*refused));
    const std::filesystem::path project = std::get<std::filesystem::path>(guarded);
    // The queue key is the text of the resolved path, so requests that resolve to the same path
    // wait for one another. The closure captures the cache handle, params and project by value: it
    // can still run after this function has returned, when references to locals would dangle.
    std::optional<ToolAnswer> answer = compose_within(
        paths::from_native(project),
        [cache = server.shared_snapshots(), params, project] { return compose_context(*cache, params, project); },
        deadline);
    return answer ? std::move(*answer) : ToolAnswer::failure(deadline_document(seconds));
}

}  // namespace corv::mcp
