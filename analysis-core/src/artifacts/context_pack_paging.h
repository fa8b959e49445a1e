// Paging through the context atlas one card at a time, for the language
// server's context-pack request and the MCP server's context-pack route:
// reading the atlas manifest strictly, its fingerprint, choosing the cards
// and building one page with the cursor to the next (context_pack_cursor.h).
// Nothing here writes; building the pack and rewriting the atlas for a
// first page are the callers'.
//
// `root` is always the canonical project root. The atlas directory is
// `<root>/.corvane/context-atlas`: it may be a link, but its canonical form
// must lie inside the root, and its manifest and cards are read only as
// regular files of at most 8 MiB.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "artifacts/context_atlas.h"
#include "artifacts/context_pack_cursor.h"
#include "artifacts/context_pack_error.h"
#include "findings/report_rules.h"

namespace corv::analyzer {

// The manifest of the atlas under `root`: not found when it is missing (or
// the atlas directory leaves the root), internal when it cannot be read or
// does not parse as a ContextAtlasManifest.
PackResult<ContextAtlasManifest> read_atlas_manifest(const std::filesystem::path& root);

// SHA-256 in lower-case hex over what identifies one generation of the atlas:
// protocol, project, snapshot, generated_at, then each card's id, path, lines
// and bytes, in card order.
std::string atlas_fingerprint(const ContextAtlasManifest& manifest);

struct SelectedCard {
    std::string id;
    std::string title;
    std::string path;
    bool operator==(const SelectedCard&) const = default;
};

// No ids (none or empty): every card in manifest order. Otherwise the first
// card of each id, in the ids' order, an id given twice giving two sections;
// the first unknown id is a bad request.
PackResult<std::vector<SelectedCard>> select_atlas_cards(const std::vector<ContextAtlasCard>& cards,
                                                         const std::optional<std::vector<std::string>>& ids);

// The MCP route's ids from one text: split at ",", trimmed, empty pieces
// dropped, order and repeats kept.
std::vector<std::string> split_card_ids(std::string_view text);

// The two servers word one failure differently: the language server names
// the system error of an atlas directory that cannot be resolved, the MCP
// route its path.
enum class PackFlavour { language_server, mcp };

// One section: a whole card file. Members in the MCP route's written order;
// the language server adds its identity block and writes them sorted.
struct PackPage {
    static constexpr std::string_view record_name = "PackPage";
    std::uint64_t section = 0;
    std::string card;
    std::string title;
    std::string content;
    std::uint64_t total_sections = 0;
    std::optional<std::string> next_cursor;  // none on the last section
    bool operator==(const PackPage&) const = default;
};

template <class V>
void describe(V& v, PackPage& r) {
    using reports::rules::required;
    using reports::rules::nullable;
    v("section", r.section, required);
    v("card", r.card, required);
    v("title", r.title, required);
    v("content", r.content, required);
    v("total_sections", r.total_sections, required);
    v("next_cursor", r.next_cursor, nullable);
}

// The page of `section` of `selection`, with a cursor to the next section
// (expiring kPackCursorLifetimeSecs after `now`) unless it is the last.
PackResult<PackPage> build_pack_page(const std::filesystem::path& root, std::string_view fingerprint,
                                     const std::vector<SelectedCard>& selection, std::uint64_t section,
                                     PackFlavour flavour, std::int64_t now);

// The root as the cursor carries it: its text, bytes that are not UTF-8
// replaced by U+FFFD.
std::string pack_root_text(const std::filesystem::path& root);

}  // namespace corv::analyzer
