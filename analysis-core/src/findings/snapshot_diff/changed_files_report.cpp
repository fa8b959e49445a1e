/*
 * Renders a list of changed files in three shapes: a text list, one JSON document, or a single
 * JSON line for one entry. The text form prints native paths and cannot fail, while the JSON
 * document converts each path to UTF-8 text first and hands a failed conversion back to the
 * caller. Either side of a change may be absent, and each form deals with that in its own way.
 */
#include "findings/snapshot_diff/changed_files_report.h"

#include <array>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "common/json/writer.h"
#include "common/paths/paths.h"
#include "output/visible_text.h"
#include "snapshot/json_writer.h"
#include "snapshot/utf8_path.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;
using snapshot::ChangedFile;
using snapshot::ChangeStatus;

namespace {

// Indexed by the numeric value of ChangeStatus, so the order must follow the enumerators, and a
// new status needs its letter here.
constexpr std::array<std::string_view, 5> status_letters{"+", "-", "~", "R", "C"};

std::string_view status_letter(ChangeStatus status) { return status_letters[static_cast<std::size_t>(status)]; }

std::string shown(const fs::path& path) { return output::visible(path.native()); }

Result<nlohmann::json> path_json(const std::optional<fs::path>& path) {
    // An absent path becomes null, which keeps both path keys in each entry.
    if (!path) return nlohmann::json(nullptr);
    Result<std::string> text = snapshot::path_to_utf8_text(*path);
    if (!text) return text.take_error();
    return nlohmann::json(std::move(*text));
}

}  // namespace

std::string render_changed_files_text(const std::vector<ChangedFile>& changes, std::string_view since) {
    std::string out = fmt::format("Changed Files ({})\n  From: {}\n  To:   HEAD\n\n", changes.size(), output::visible(since));
    for (const ChangedFile& change : changes) {
        const std::string_view letter = status_letter(change.status);
        if (change.old_path && change.new_path) {
            if (paths::normalize(change.old_path->native()) == paths::normalize(change.new_path->native())) {
                out += fmt::format("  {} {}\n", letter, shown(*change.old_path));
            } else {
                out += fmt::format("  {} {} -> {}\n", letter, shown(*change.old_path), shown(*change.new_path));
            }
        } else if (change.old_path || change.new_path) {
            // With one side present that side is shown; an entry with neither adds no line.
            out += fmt::format("  {} {}\n", letter, shown(change.old_path ? *change.old_path : *change.new_path));
        }
    }
    return out;
}

Result<std::string> render_changed_files_json(const std::vector<ChangedFile>& changes, std::string_view since) {
    nlohmann::json entries = nlohmann::json::array();
    for (const ChangedFile& change : changes) {
        Result<nlohmann::json> old_path = path_json(change.old_path);
        // One path that cannot be converted fails the whole document, so a caller never gets a
        // partial list.
        if (!old_path) return old_path.take_error();
        Result<nlohmann::json> new_path = path_json(change.new_path);
        if (!new_path) return new_path.take_error();
        entries.push_back({{"new_path", std::move(*new_path)},
                           {"old_path", std::move(*old_path)},
                           {"status", snapshot::enum_name(change.status)}});
    }
    // Read before entries is moved into the document, since a moved-from array no longer tells its
    // size.
    const std::size_t total = entries.size();
    const nlohmann::json document = {
        {"changed_files", std::move(entries)}, {"from", since}, {"to", "HEAD"}, {"total", total}};
    return json::value_to_text(document, json::Style::pretty);
}

Result<std::string> render_changed_file_line(const ChangedFile& change) {
    std::string text;
    json::Writer writer(text, json::Style::compact);
    // The writer fills text as it goes, so text is returned only after the write has succeeded.
    if (Result<void> written = snapshot::write_json(change, writer); !written) return written.take_error();
    return text;
}

}  // namespace corv::analyzer::findings
