/*
 * Turns a cursor token back into a position through a chain of checks that stops at the first
 * failure and hands its error on. The cards are chosen last, so an unknown id is reported only for
 * a cursor that has passed the other checks.
 */
#include "artifacts/context_pack_resume.h"

namespace corv::analyzer {

PackResult<PackPosition> resume_pack_pagination(std::string_view token, const ContextAtlasManifest& manifest,
                                                std::string_view root_text, CursorCheckOrder order) {
    auto state = verify_pack_cursor(token);
    if (!state) return state.take_error();
    if (auto checked = check_cursor_project(*state, root_text); !checked) return checked.take_error();
    std::int64_t now = unix_now_secs();
    if (order == CursorCheckOrder::project_expiry_atlas_expiry) {
        if (auto checked = check_cursor_expiry(*state, now); !checked) return checked.take_error();
    }
    if (auto checked = check_cursor_atlas(*state, atlas_fingerprint(manifest)); !checked) {
        return checked.take_error();
    }
    // Computing the fingerprint takes time, so this order reads the clock again; the last expiry
    // check and the returned `now` share one reading either way.
    if (order == CursorCheckOrder::project_expiry_atlas_expiry) now = unix_now_secs();
    if (auto checked = check_cursor_expiry(*state, now); !checked) return checked.take_error();
    auto selection = select_atlas_cards(manifest.cards, state->cards);
    if (!selection) return selection.take_error();
    return PackPosition{std::move(*selection), state->section, now};
}

}  // namespace corv::analyzer
