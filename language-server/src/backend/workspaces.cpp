/*
 * Builds the workspace listing by reading each slot under its own lock and pairing the result with
 * the modification time of the snapshot file on disk. The two sources are independent, so an entry
 * can show an age while its slot holds no snapshot. The cancel flag goes into each lock wait; a
 * raised flag drops the partial list, and the guards release their locks on the way out.
 */
#include "language-server/src/backend/workspaces.h"

#include <algorithm>
#include <chrono>
#include <system_error>
#include <vector>

#include "common/paths/paths.h"
#include "snapshot/cache_layout.h"
#include "support/fs_utils.h"

namespace corv::lsp::backend {

namespace fs = std::filesystem;

namespace {

jsonrpc::ResponseError cancelled() { return {jsonrpc::kRequestCancelled, "Request cancelled", std::nullopt}; }

// Uses the overload that reports through an error code, so a missing or unreadable file gives no
// time instead of an exception.
std::optional<fs::file_time_type> modified_at(const fs::path& file) {
    std::error_code error;
    const fs::file_time_type time = fs::last_write_time(file, error);
    if (error) return std::nullopt;
    return time;
}

// The legacy snapshot file first, else the one at the top of the cache bucket.
nlohmann::json snapshot_age_seconds(const fs::path& root) {
    auto modified = modified_at(root / ".corvane" / "snapshot.json");
    if (!modified) modified = modified_at(snapshot::project_cache_dir(root) / "snapshot.json");
    if (!modified) return nullptr;
    const auto age = fs::file_time_type::clock::now() - *modified;
    if (age.count() < 0) return nullptr;  // dated in the future: no age to tell
    // Rounds down to whole seconds: 90.7 s gives 90. The conversion to unsigned relies on the
    // negative case having returned above.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::seconds>(age).count());
}

}  // namespace

std::optional<nlohmann::json> workspace_entry(const fs::path& root, const SnapshotSlot& slot, bool is_root,
                                              const concurrency::CancelFlag& cancel) {
    // Both the reported root text and the age lookup use this one form of the path.
    const fs::path entry_root = fs_utils::canonical_or_given(root);
    // The defaults describe a slot without a snapshot; they stand unless the block below finds one
    // loaded.
    nlohmann::json entry = {{"root", paths::from_native(entry_root)},
                            {"is_root", is_root},
                            {"has_snapshot", false},
                            {"files", 0},
                            {"languages", nlohmann::json::array()},
                            {"snapshot_age_seconds", snapshot_age_seconds(entry_root)}};
    auto state = read_backend_state(slot, &cancel);
    if (std::holds_alternative<Cancelled>(state)) return std::nullopt;
    // `held` stays alive through the block, so the snapshot is read while the access to the slot
    // is still held.
    if (const auto& held = std::get<0>(state)) {
        const snapshot::Snapshot& loaded = *(**held)->snapshot;
        entry["has_snapshot"] = true;
        entry["files"] = loaded.files.size();
        // A set: already in ascending byte order.
        entry["languages"] = std::vector<std::string>(loaded.metadata.languages.begin(), loaded.metadata.languages.end());
    }
    return entry;
}

Result<nlohmann::json, jsonrpc::ResponseError> list_workspaces(const Backend& backend,
                                                               const concurrency::CancelFlag& cancel) {
    nlohmann::json list = nlohmann::json::array();
    auto root = workspace_root(backend, &cancel);
    if (std::holds_alternative<Cancelled>(root)) return cancelled();
    if (const auto& known = std::get<0>(root)) {
        auto entry = workspace_entry(*known, *backend.snapshot, true, cancel);
        if (!entry) return cancelled();
        list.push_back(std::move(*entry));
    }
    // Collected apart from `list` so that the sort cannot move the root's entry from the front.
    std::vector<nlohmann::json> subs;
    {
        // Held while the entries are built: a refresh adding sub-workspaces waits.
        auto extras = backend.extras.read(&cancel);
        if (!extras) return cancelled();
        for (const auto& [path, slot] : **extras) {
            auto entry = workspace_entry(path, *slot, false, cancel);
            if (!entry) return cancelled();
            subs.push_back(std::move(*entry));
        }
    }
    // Sorts by the bytes of the root text, which makes the answer independent of the map's order.
    // `get_ref` compares the stored strings without copying them.
    std::sort(subs.begin(), subs.end(), [](const nlohmann::json& a, const nlohmann::json& b) {
        return a["root"].get_ref<const std::string&>() < b["root"].get_ref<const std::string&>();
    });
    for (auto& entry : subs) list.push_back(std::move(entry));
    return nlohmann::json{{"workspaces", std::move(list)}};
}

}  // namespace corv::lsp::backend
