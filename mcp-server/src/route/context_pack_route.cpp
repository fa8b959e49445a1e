/*
 * Answers one request by turning the query into a canonical project root, checking that root
 * against the allow-list, making sure the atlas exists and then building a single page from it. A
 * cursor continues an earlier pagination; without one a new position is made from the requested
 * cards. A step that fails returns at once with a plain-text answer, whose status comes from the
 * PackError kind where there is one; only a complete page is sent as JSON.
 */
#include "mcp-server/src/route/context_pack_route.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "artifacts/context_pack_paging.h"
#include "artifacts/context_pack_resume.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "mcp-server/src/entry/default_project.h"
#include "mcp-server/src/guard/project_guard.h"
#include "mcp-server/src/route/atlas_materialization.h"
#include "mcp-server/src/route/context_pack_query.h"
#include "snapshot/json_writer.h"

namespace corv::mcp {
namespace {

namespace fs = std::filesystem;
using analyzer::PackError;
using analyzer::PackErrorKind;

constexpr std::string_view text_plain = "text/plain; charset=utf-8";

RouteAnswer plain(unsigned status, std::string body) { return RouteAnswer{status, std::string(text_plain), std::move(body)}; }

unsigned status_of(PackErrorKind kind) {
    switch (kind) {
        case PackErrorKind::bad_request: return 400;
        case PackErrorKind::not_found: return 404;
        case PackErrorKind::gone: return 410;
        case PackErrorKind::internal: return 500;
    }
    // Reached only by a value outside the enumerators listed above.
    return 500;
}

RouteAnswer failure(const PackError& error) { return plain(status_of(error.kind), error.message); }

std::string os_error_text(const std::error_code& error) { return render_display(Error::from_errno(error.value())); }

// The canonical project directory the query names.
std::variant<fs::path, RouteAnswer> resolve_root(std::string_view project) {
    const std::string_view trimmed = text::trim(project);
    if (trimmed.empty()) return plain(400, "project path is required");
    // A NUL would end the path early in the system calls, so the path opened would differ from the
    // text checked.
    if (trimmed.find('\0') != std::string_view::npos) return plain(400, "project path contains a NUL byte");
    if (paths::has_parent_dir_component(trimmed)) return plain(400, "project path must not contain parent-dir components");
    fs::path path(trimmed);
    if (!trimmed.starts_with('/')) {
        std::error_code error;
        const fs::path current = fs::current_path(error);
        if (error) return plain(500, "failed to read cwd: " + os_error_text(error));
        path = current / path;
    }
    std::error_code error;
    // Canonicalising needs an existing path and resolves symlinks, so the allow-list check in
    // answer_context_pack compares the real location, not a link's name.
    const fs::path canonical = fs::canonical(path, error);
    if (error) return plain(400, "invalid project path " + paths::from_native(path) + ": " + os_error_text(error));
    // On a failed status query this overload returns false instead of throwing, so that case gets
    // the same answer.
    if (!fs::is_directory(canonical, error)) {
        return plain(400, "project path is not a directory: " + paths::from_native(canonical));
    }
    return canonical;
}

}  // namespace

RouteAnswer answer_context_pack(std::string_view query_text) {
    auto decoded = decode_context_pack_query(query_text);
    if (auto* message = std::get_if<std::string>(&decoded)) {
        return plain(400, "Failed to deserialize query string: " + *message);
    }
    const ContextPackQuery& query = std::get<ContextPackQuery>(decoded);

    // Without `project` the route serves the root the server was pinned to.
    const std::optional<std::string> project = query.project ? query.project : pinned_default_root();
    // Missing here means neither the query nor a pinned root gave a project; an empty "project="
    // counts as given and is refused by resolve_root.
    if (!project) return plain(400, "Failed to deserialize query string: missing field `project`");
    auto resolved = resolve_root(*project);
    if (auto* refused = std::get_if<RouteAnswer>(&resolved)) return *refused;
    const fs::path& root = std::get<fs::path>(resolved);
    // Must precede materialisation, which may scan and write inside root. When read_allowed_roots
    // yields nothing, no root is refused here.
    if (const auto allowed = read_allowed_roots(); allowed && !lies_within_roots(root, *allowed)) {
        return plain(403, "project path is outside the configured allowed roots");
    }

    if (auto materialized = materialize_atlas_if_missing(root); !materialized) return failure(materialized.error());
    auto manifest = analyzer::read_atlas_manifest(root);
    if (!manifest) return failure(manifest.error());
    const std::string fingerprint = analyzer::atlas_fingerprint(*manifest);

    analyzer::PackPosition position;
    // With a cursor, `cards` is ignored: the whole position, selection included, comes from the
    // resumed cursor.
    if (query.cursor) {
        auto resumed = analyzer::resume_pack_pagination(*query.cursor, *manifest, analyzer::pack_root_text(root),
                                                        analyzer::CursorCheckOrder::project_atlas_expiry);
        if (!resumed) return failure(resumed.error());
        position = std::move(*resumed);
    } else {
        auto selection = analyzer::select_atlas_cards(
            manifest->cards, query.cards ? std::optional(analyzer::split_card_ids(*query.cards)) : std::nullopt);
        if (!selection) return failure(selection.error());
        // A new pagination starts at section 0 and is stamped with the current time.
        position = {std::move(*selection), 0, analyzer::unix_now_secs()};
    }
    auto page = analyzer::build_pack_page(root, fingerprint, position.selection, position.section,
                                          analyzer::PackFlavour::mcp, position.now);
    if (!page) return failure(page.error());

    std::string body;
    json::Writer writer(body, json::Style::compact);
    // The writer fills a local body, so a failure part-way discards the partial JSON and sends a
    // 500.
    if (auto written = snapshot::write_json(*page, writer); !written) return plain(500, written.error().message);
    return RouteAnswer{200, "application/json", std::move(body)};
}

}  // namespace corv::mcp
