/*
 * Edits a suppressions list in memory and writes it back as TOML. Adding and removing touch just
 * the vector the caller passes in; nothing reaches the disk until the list is saved, which renders
 * the whole text and replaces the file. Since the text is built from the list alone, a caller must
 * load the present entries first, and comments typed into the file by hand are not carried over.
 */
#include "findings/suppressions/suppressions_store.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <system_error>

#include <fmt/format.h>

#include "common/paths/paths.h"
#include "support/fs_utils.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kHeader =
    "# Corvane suppressions - findings marked as reviewed/OK\n"
    "# Edit manually or use: corv suppress <type> <symbol>\n"
    "# Clear all: corv suppress --clear\n"
    "\n";

// The system clock counts from the epoch in UTC, so flooring to whole days gives the UTC date
// whatever the local time zone is.
std::string today_utc() {
    const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
    return fmt::format("{:04}-{:02}-{:02}", static_cast<int>(today.year()), static_cast<unsigned>(today.month()),
                       static_cast<unsigned>(today.day()));
}

// A TOML basic string: quotes, backslashes and control characters escaped.
std::string toml_string(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Plain `char` may be signed, which would make the bytes of non-ASCII UTF-8 negative and
        // so less than 0x20. As unsigned values they are 0x80 or more and are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\t': out += "\\t"; break;
            case '\r': out += "\\r"; break;
            default:
                if (byte < 0x20 || byte == 0x7f) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// An entry for one file does not cover a request for all files. With `foo` listed for `a.ts`,
// adding `foo` for `a.ts` changes nothing, but adding `foo` without a file appends a second, wider
// entry.
bool covers(const Suppression& entry, SuppressionType type, const std::string& symbol,
            const std::optional<std::string>& file) {
    if (entry.type != type || entry.symbol != symbol) return false;
    if (!file) return !entry.file;
    return !entry.file || *entry.file == *file;
}

}  // namespace

void add_suppression(std::vector<Suppression>& list, SuppressionType type, const std::string& symbol,
                     const std::optional<std::string>& file, const std::optional<std::string>& reason) {
    // When an entry already covers the request it keeps its old reason and date; the new reason is
    // dropped.
    if (std::ranges::any_of(list, [&](const Suppression& entry) { return covers(entry, type, symbol, file); })) return;
    list.push_back({.type = type, .symbol = symbol, .file = file, .reason = reason, .added = today_utc()});
}

bool remove_suppression(std::vector<Suppression>& list, SuppressionType type, const std::string& symbol) {
    const std::size_t removed = std::erase_if(
        list, [&](const Suppression& entry) { return entry.type == type && entry.symbol == symbol; });
    return removed > 0;
}

std::string render_suppressions_file(const std::vector<Suppression>& list) {
    std::string text(kHeader);
    // The empty array and the `[[suppress]]` tables exclude each other: TOML does not allow tables
    // to be appended to an array written as a value.
    if (list.empty()) return text + "suppress = []\n";
    for (std::size_t i = 0; i < list.size(); ++i) {
        const Suppression& entry = list[i];
        if (i > 0) text += "\n";
        text += "[[suppress]]\n";
        text += "type = " + toml_string(name_of(entry.type)) + "\n";
        text += "symbol = " + toml_string(entry.symbol) + "\n";
        // An absent optional leaves its key out, so it reads back as absent and not as an empty
        // string.
        if (entry.file) text += "file = " + toml_string(*entry.file) + "\n";
        if (entry.reason) text += "reason = " + toml_string(*entry.reason) + "\n";
        text += "added = " + toml_string(entry.added) + "\n";
    }
    return text;
}

fs::path suppressions_file_path(const fs::path& dir) { return dir / ".corvane" / "suppressions.toml"; }

Result<void> save_suppressions(const fs::path& dir, const std::vector<Suppression>& list) {
    const fs::path folder = dir / ".corvane";
    std::error_code error;
    // `symlink_status` looks at the link itself, where `status` would follow it. The test must
    // precede `create_directories`, which accepts a link to an existing directory as a directory.
    // A folder that does not exist yet is no link and passes.
    if (fs::is_symlink(fs::symlink_status(folder, error))) {
        return Error::custom(ErrorKind::PermissionDenied,
                             paths::from_native(folder) + " is a symbolic link; refusing to write through it");
    }
    fs::create_directories(folder, error);
    if (error) {
        return Error::custom(ErrorKind::Other, "cannot create " + paths::from_native(folder) + ": " + error.message());
    }
    const fs::path path = suppressions_file_path(dir);
    // The original error kind is kept, so callers can still branch on it, and the path is added to
    // the message.
    if (Result<void> written = fs_utils::write_file_atomic(path, render_suppressions_file(list), fs_utils::FileMode::for_people()); !written) {
        return Error::custom(written.error().kind,
                             "cannot write " + paths::from_native(path) + ": " + render_display(written.error()));
    }
    return {};
}

}  // namespace corv::analyzer::findings
