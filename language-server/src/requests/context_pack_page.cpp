/*
 * Answers one context-pack page as JSON, either by building a new pack and writing its atlas under
 * the project root or by continuing from a cursor over the manifest already there. The root is
 * canonicalised first, then both roads yield the same small value, so the page building need not
 * know which was taken. The first step that fails ends the request, and its error kind is passed
 * on unchanged. The identity block goes in last, on the finished page value.
 */
#include "language-server/src/requests/context_pack_page.h"

#include <system_error>
#include <variant>

#include "artifacts/context_atlas.h"
#include "artifacts/context_pack_paging.h"
#include "artifacts/context_pack_resume.h"
#include "common/paths/paths.h"
#include "findings/context/pack_assembly.h"
#include "language-server/src/backend/project_echo.h"
#include "snapshot/value_view.h"

namespace corv::lsp::requests {

namespace {

namespace fs = std::filesystem;
using analyzer::PackError;
using analyzer::PackErrorKind;

PackError bad_request(std::string message) { return {PackErrorKind::bad_request, std::move(message)}; }
PackError internal(std::string message) { return {PackErrorKind::internal, std::move(message)}; }

std::string os_error_text(const std::error_code& error) { return render_display(Error::from_errno(error.value())); }

// The parent-dir check reads the path as given and has to come before fs::canonical, which would
// resolve such components away and leave nothing to refuse.
analyzer::PackResult<fs::path> canonical_project_root(const fs::path& root) {
    const std::string text = paths::from_native(root);
    if (text.empty()) return bad_request("project path is required");
    if (paths::has_parent_dir_component(text)) {
        return bad_request("project path must not contain parent-dir components");
    }
    std::error_code error;
    fs::path canonical = fs::canonical(root, error);
    if (error) return bad_request("invalid project path " + text + ": " + os_error_text(error));
    // With an error_code the call returns false when the check itself fails, so that case is
    // reported as not a directory too.
    if (!fs::is_directory(canonical, error)) {
        return bad_request("project path is not a directory: " + paths::from_native(canonical));
    }
    return canonical;
}

// Where a page starts, on either road: section 0 and the current time for a fresh pack, the
// position taken from the cursor otherwise.
struct FirstPage {
    std::string fingerprint;
    analyzer::PackPosition position;
};

// Builds, writes, then selects: the cards are chosen from the manifest the write returned, so a
// failed selection comes after the new atlas is on disk.
analyzer::PackResult<FirstPage> rebuild_atlas(const fs::path& root, const backend::LoadedSnapshot& answering,
                                              const ContextPackQuery& query) {
    analyzer::findings::ContextOptions options;
    options.scope = query.scope.value_or(std::vector<std::string>{});
    options.task = query.task;
    options.project = paths::from_native(root);
    options.with_sorrel = query.with_sorrel.value_or(false);
    options.no_sorrel = query.no_sorrel;
    options.full = true;
    auto pack = analyzer::findings::build_context_pack(options, *options.project, *answering.snapshot);
    if (auto* failure = std::get_if<std::string>(&pack)) return internal("failed to compose context pack: " + *failure);
    auto manifest = analyzer::write_context_atlas(root, std::get<analyzer::findings::ContextPack>(pack));
    if (!manifest) return internal("failed to materialize vevazar adara: " + render_display(manifest.error()));
    auto selection = analyzer::select_atlas_cards(manifest->cards, query.cards);
    if (!selection) return selection.take_error();
    return FirstPage{analyzer::atlas_fingerprint(*manifest), {std::move(*selection), 0, analyzer::unix_now_secs()}};
}

// The cursor is checked against the manifest and the root text; the query's cards, scope and task
// play no part on this road.
analyzer::PackResult<FirstPage> resume(const fs::path& root, const std::string& token) {
    auto manifest = analyzer::read_atlas_manifest(root);
    if (!manifest) return manifest.take_error();
    auto position = analyzer::resume_pack_pagination(token, *manifest, analyzer::pack_root_text(root),
                                                     analyzer::CursorCheckOrder::project_expiry_atlas_expiry);
    if (!position) return position.take_error();
    return FirstPage{analyzer::atlas_fingerprint(*manifest), std::move(*position)};
}

}  // namespace

analyzer::PackResult<nlohmann::json> compose_context_pack_page(const fs::path& root,
                                                               const backend::LoadedSnapshot& answering,
                                                               const ContextPackQuery& query) {
    auto canonical = canonical_project_root(root);
    if (!canonical) return canonical.take_error();
    // Presence decides, not content: even an empty cursor string goes to resume and leaves the
    // atlas as it is.
    auto place = query.cursor ? resume(*canonical, *query.cursor) : rebuild_atlas(*canonical, answering, query);
    if (!place) return place.take_error();
    auto page = analyzer::build_pack_page(*canonical, place->fingerprint, place->position.selection,
                                          place->position.section, analyzer::PackFlavour::language_server,
                                          place->position.now);
    if (!page) return page.take_error();
    auto value = snapshot::to_value(*page);
    if (!value) return internal(value.error().message);
    nlohmann::json identity = backend::project_echo(query.project, answering);
    identity["resolved_project"] = analyzer::pack_root_text(*canonical);
    // The atlas fingerprint serves as snapshot_id, not an id of the answering snapshot; both roads
    // take it from the manifest behind the page.
    identity["snapshot_id"] = place->fingerprint;
    (*value)["identity"] = std::move(identity);
    return std::move(*value);
}

}  // namespace corv::lsp::requests
