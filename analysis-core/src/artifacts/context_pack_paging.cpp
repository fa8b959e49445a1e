/*
 * Serves the atlas one card at a time. The manifest supplies the card list and the fingerprint, a
 * selection fixes which cards are paged and in what order, and a page is the text of the card at
 * one section of that selection. While cards remain, the page carries a signed cursor holding the
 * selected ids and the next section, so a follow-up request can rebuild the same selection. Paths
 * are resolved and checked to lie within their parent before a file is read.
 */
#include "artifacts/context_pack_paging.h"

#include <algorithm>
#include <utility>

#include "artifacts/atlas_file_read.h"
#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "snapshot/reader/record_reader.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

PackError not_found(std::string message) { return PackError{PackErrorKind::not_found, std::move(message)}; }
PackError internal(std::string message) { return PackError{PackErrorKind::internal, std::move(message)}; }

constexpr std::string_view kManifestFileName = "manifest.json";

// An atlas directory that resolves to somewhere outside the root is reported like an absent one,
// as not found.
PackError atlas_directory_leaves_root(const fs::path& atlas_dir) {
    return not_found("vevazar adara directory missing: " + atlas_dir.string());
}

// Exactly one ordinary file-name component.
bool is_single_component(std::string_view name) {
    // A NUL is refused because system calls end a path there, so the name opened would differ from
    // the name checked.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

void feed_u64(hash::Sha256Hasher& hasher, std::uint64_t value) {
    char bytes[8];
    for (char& byte : bytes) {
        byte = static_cast<char>(static_cast<unsigned char>(value & 0xff));
        value >>= 8;
    }
    hasher.update(std::string_view(bytes, sizeof bytes));
}

}  // namespace

// The lossy conversion lets a root that is not valid UTF-8 still be written into the cursor's
// JSON. The text compared with a cursor's project has to be made the same way, or the cursor is
// refused.
std::string pack_root_text(const fs::path& root) { return text::from_utf8_lossy(root.native()); }

PackResult<ContextAtlasManifest> read_atlas_manifest(const fs::path& root) {
    const fs::path atlas_dir = atlas_directory_of(root);
    const fs::path path = atlas_dir / kManifestFileName;
    // Only NotFound becomes not_found; failures such as a denied permission are internal, so that
    // a caller does not take an unreadable atlas for an absent one.
    const auto read_failure = [&](const Error& error) {
        if (error.kind == ErrorKind::NotFound) return not_found("vevazar adara manifest missing: " + path.string());
        return internal("failed to read vevazar adara manifest " + path.string() + ": " + render_display(error));
    };
    Result<fs::path> canonical_dir = canonical_atlas_directory(root);
    if (!canonical_dir) return read_failure(canonical_dir.error());
    // The root is compared as given, not resolved here, so it should already be canonical.
    if (!lies_within(root, *canonical_dir)) return atlas_directory_leaves_root(atlas_dir);
    Result<std::string> text = read_atlas_file(*canonical_dir / kManifestFileName);
    if (!text) return read_failure(text.error());
    ContextAtlasManifest manifest;
    json::ReadError error;
    if (!snapshot::reading::read_document(*text, manifest, error)) {
        return internal("failed to parse vevazar adara manifest " + path.string() + ": " +
                        json::render_read_error(error));
    }
    return manifest;
}

// Hashes the manifest's identity and the id, path and sizes of its cards in order. Reordering
// cards or regenerating the atlas with a new generated_at therefore ends earlier cursors, while a
// change to a title or description alone does not.
std::string atlas_fingerprint(const ContextAtlasManifest& manifest) {
    // The explicit length is needed: built from the literal alone, the view would stop at the NUL
    // and be empty. The separator keeps neighbouring fields apart, so "ab" then "c" hashes
    // differently from "a" then "bc".
    static constexpr std::string_view zero("\0", 1);
    hash::Sha256Hasher hasher;
    hasher.update(manifest.protocol);
    hasher.update(zero);
    hasher.update(manifest.project);
    hasher.update(zero);
    hasher.update(manifest.snapshot);
    hasher.update(zero);
    hasher.update(manifest.generated_at);
    for (const ContextAtlasCard& card : manifest.cards) {
        hasher.update(zero);
        hasher.update(card.id);
        hasher.update(zero);
        hasher.update(card.path);
        hasher.update(zero);
        // The two counts need no separator because each is always fed as exactly 8 bytes.
        feed_u64(hasher, card.lines);
        feed_u64(hasher, card.bytes);
    }
    return hash::encode_hex(hash::digest_bytes(hasher.finish()));
}

PackResult<std::vector<SelectedCard>> select_atlas_cards(const std::vector<ContextAtlasCard>& cards,
                                                         const std::optional<std::vector<std::string>>& ids) {
    std::vector<SelectedCard> selection;
    const auto select = [&](const ContextAtlasCard& card) { selection.push_back({card.id, card.title, card.path}); };
    // No list and an empty list both mean the whole atlas, in manifest order.
    if (!ids || ids->empty()) {
        for (const ContextAtlasCard& card : cards) select(card);
        return selection;
    }
    // The order of the request is kept, and an id given twice yields two sections. One unknown id
    // fails the whole request.
    for (const std::string& id : *ids) {
        const auto found = std::find_if(cards.begin(), cards.end(), [&](const ContextAtlasCard& c) { return c.id == id; });
        if (found == cards.end()) return PackError{PackErrorKind::bad_request, "unknown vevazar adara card: " + id};
        select(*found);
    }
    return selection;
}

std::vector<std::string> split_card_ids(std::string_view text) {
    std::vector<std::string> ids;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        // At the last piece comma is npos and the count is far too large, but substr clamps it to
        // the end. "core, ,runtime" gives "core" and "runtime"; a trailing comma leaves start at
        // the text's size, which substr still accepts.
        const std::string_view piece = text::trim(text.substr(start, comma - start));
        if (!piece.empty()) ids.emplace_back(piece);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return ids;
}

PackResult<PackPage> build_pack_page(const fs::path& root, std::string_view fingerprint,
                                     const std::vector<SelectedCard>& selection, std::uint64_t section,
                                     PackFlavour flavour, std::int64_t now) {
    if (selection.empty()) return not_found("vevazar adara has no matching cards");
    // Sections count from 0, so this check also guards the indexing of selection below.
    if (section >= selection.size()) {
        return PackError{PackErrorKind::gone, "cursor points past the available vevazar adara cards"};
    }
    const fs::path atlas_dir = atlas_directory_of(root);
    Result<fs::path> canonical_dir = canonical_atlas_directory(root);
    if (!canonical_dir) {
        // Any failure to resolve the directory is not_found here; the flavour only decides whether
        // the message shows the error or the plain path.
        return not_found("vevazar adara directory missing: " + (flavour == PackFlavour::language_server
                                                                    ? render_display(canonical_dir.error())
                                                                    : atlas_dir.string()));
    }
    if (!lies_within(root, *canonical_dir)) return atlas_directory_leaves_root(atlas_dir);

    const SelectedCard& card = selection[section];
    // The name comes from the manifest's text, so one like "../notes.md" is refused before the
    // file system is touched.
    if (!is_single_component(card.path)) return not_found("vevazar adara card name must be a single path component");
    const auto missing = [&] { return not_found("vevazar adara card missing: " + card.path); };
    Result<fs::path> card_path = canonical_below(*canonical_dir, card.path);
    if (!card_path) {
        if (card_path.error().kind == ErrorKind::NotFound) return missing();
        return internal("failed to resolve vevazar adara card " + card.path + ": " + render_display(card_path.error()));
    }
    // A single component can still be a link, so the resolved path is checked again.
    if (!lies_within(*canonical_dir, *card_path)) return not_found("vevazar adara card path escapes atlas directory");
    Result<std::string> content = read_atlas_file(*card_path);
    if (!content) {
        // The card can vanish between resolving and reading, hence the second NotFound test.
        if (content.error().kind == ErrorKind::NotFound) return missing();
        return internal("failed to read vevazar adara card " + card.path + ": " + render_display(content.error()));
    }

    PackPage page{section, card.id, card.title, std::move(*content), selection.size(), std::nullopt};
    // With three cards, sections 0 and 1 carry cursors for 1 and 2, and section 2 carries none,
    // which ends the paging.
    if (section + 1 < selection.size()) {
        // The lifetime starts anew from this page's now, so the limit applies to the gap between
        // pages and not to the whole run.
        PackCursorState next{pack_root_text(root), std::string(fingerprint), {}, section + 1,
                             now + kPackCursorLifetimeSecs};
        next.cards.reserve(selection.size());
        for (const SelectedCard& selected : selection) next.cards.push_back(selected.id);
        PackResult<std::string> cursor = encode_pack_cursor(next);
        if (!cursor) return cursor.take_error();
        page.next_cursor = std::move(*cursor);
    }
    return page;
}

}  // namespace corv::analyzer
