/*
 * Lists, adds, removes or clears the suppression entries stored for one directory. One mode runs
 * per call: it checks its arguments, loads the stored list, changes it in memory and writes the
 * whole list back through `save`. Results go to stdout through `answer` or directly, while errors,
 * warnings and the note about saving go to stderr, which keeps --json output a single document.
 * Failures return 1 after their message has been written.
 */
#include "cli/commands/suppress.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "common/paths/paths.h"
#include "findings/suppressions/suppressions_file.h"
#include "findings/suppressions/suppressions_store.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

namespace fs = std::filesystem;
using analyzer::findings::Suppression;
using analyzer::findings::SuppressionType;

// Returns the exit value so that a mode can write `return fail(...)`. `known_type` and `save` use
// it for its message alone and leave the exit to their caller.
Exit fail(const std::string& line) {
    platform::write_stderr("[corv][error] " + line + "\n");
    return Exit{1};
}

// Nothing comes back for an unknown type, and the error line is already out by then, so callers
// just return 1 without a message of their own.
std::optional<SuppressionType> known_type(const std::string& text) {
    auto type = analyzer::findings::parse_suppression_type(text);
    if (!type) fail("Unknown suppression type '" + text + "'. Valid: twins, dead_parrot, dead_export, circular");
    return type;
}

std::string file_of(const fs::path& dir) {
    return paths::from_native(analyzer::findings::suppressions_file_path(dir));
}

nlohmann::json entry_json(const Suppression& entry) {
    nlohmann::json out = {{"type", name_of(entry.type)}, {"symbol", entry.symbol}, {"added", entry.added}};
    // `file` and `reason` are present in every entry, as null when not set, so a reader of the
    // JSON need not test for missing keys.
    out["file"] = entry.file ? nlohmann::json(*entry.file) : nlohmann::json(nullptr);
    out["reason"] = entry.reason ? nlohmann::json(*entry.reason) : nlohmann::json(nullptr);
    return out;
}

// Under --json the answer is one JSON document on stdout; the text lines are
// left out (messages stay on stderr).
Exit answer(bool json, const nlohmann::json& document, const std::string& text) {
    platform::write_stdout(json ? json::value_to_text(document) + "\n" : text);
    return Exit{0};
}

// Saves; false (after the error line) when it failed.
bool save(const fs::path& dir, const std::vector<Suppression>& list) {
    if (Result<void> saved = analyzer::findings::save_suppressions(dir, list); !saved) {
        fail("Failed to save suppressions: " + render_display(saved.error()));
        return false;
    }
    platform::write_stderr("[corvane] Saved suppressions to " + file_of(dir) + "\n");
    return true;
}

Exit clear(const fs::path& dir, bool json) {
    (void)analyzer::findings::load_suppressions(dir);  // reports a broken file, as every mode does
    // The empty list is written whatever the load gave, so clearing does not depend on the old
    // file being readable.
    if (!save(dir, {})) return Exit{1};
    return answer(json, {{"file", file_of(dir)}, {"cleared", true}}, "All suppressions cleared.\n");
}

Exit list(const fs::path& dir, bool json) {
    const std::vector<Suppression> entries = analyzer::findings::load_suppressions(dir);
    // JSON is answered before the test for an empty list: with no entries it gives an empty
    // `suppressions` array, not the tip.
    if (json) {
        nlohmann::json listed = nlohmann::json::array();
        for (const Suppression& entry : entries) listed.push_back(entry_json(entry));
        return answer(true, {{"file", file_of(dir)}, {"suppressions", listed}}, "");
    }
    if (entries.empty()) {
        platform::write_stdout(
            "No suppressions configured.\nTip: Use `corv suppress twins <symbol>` to suppress false positives.\n");
        return Exit{0};
    }
    std::string text = "Current suppressions (" + std::to_string(entries.size()) + "):\n\n";
    for (const Suppression& entry : entries) {
        // Hand-edited text: shown with control characters made visible.
        text += "  " + std::string(name_of(entry.type)) + " " + output::visible(entry.symbol) +
                (entry.file ? " @ " + output::visible(*entry.file) : "") +
                (entry.reason ? " - " + output::visible(*entry.reason) : "") + "  (" + output::visible(entry.added) +
                ")\n";
    }
    platform::write_stdout(text);
    return Exit{0};
}

// The type and symbol are checked before anything is loaded, so a badly formed request never
// touches the stored list.
Exit remove(const fs::path& dir, const SuppressCommand& command, bool json) {
    if (!command.kind) return fail("--remove requires a type and symbol");
    const std::optional<SuppressionType> type = known_type(*command.kind);
    if (!type) return Exit{1};
    if (!command.symbol) return fail("--remove requires a symbol name");
    std::vector<Suppression> entries = analyzer::findings::load_suppressions(dir);
    const nlohmann::json named = {{"type", name_of(*type)}, {"symbol", *command.symbol}};
    // The entry is looked up by type and symbol; a --file given with --remove is not consulted.
    // Finding no match is not a failure: the exit status is 0, nothing is saved, and the JSON has
    // a null `removed` with the request echoed under `requested`.
    if (!analyzer::findings::remove_suppression(entries, *type, *command.symbol)) {
        return answer(json, {{"file", file_of(dir)}, {"removed", nullptr}, {"requested", named}},
                      "No matching suppression found.\n");
    }
    if (!save(dir, entries)) return Exit{1};
    return answer(json, {{"file", file_of(dir)}, {"removed", named}},
                  "Removed suppression for " + *command.kind + " '" + *command.symbol + "'\n");
}

// Whether some command hides findings by this entry: the twins command
// reads twins entries only without a file, and nothing reads circular ones.
bool applied_by_some_command(SuppressionType type, bool with_file) {
    // Gives false for circular entries and for twins entries with a file, and true for twins
    // without a file and for the other types. It must change together with `unapplied_warning`,
    // which words these same two cases.
    if (type == SuppressionType::Circular) return false;
    return type != SuppressionType::Twins || !with_file;
}

std::string unapplied_warning(SuppressionType type) {
    // Called only for entries that are not applied, so a type other than circular can here only be
    // twins with a file.
    return type == SuppressionType::Circular
               ? "[corv][warning] no command applies this suppression yet (circular suppressions are stored only)\n"
               : "[corv][warning] no command applies this suppression yet (twins suppressions hide a group only "
                 "without --file)\n";
}

// A --file that names nothing in the project is kept, and said.
void warn_when_no_such_file(const fs::path& dir, const std::string& file) {
    std::error_code error;
    const fs::path named = paths::to_native(file);
    // A relative name is looked up under `dir`, not under the current directory. `symlink_status`
    // does not follow a final link, so a link whose target is gone still counts as a file that
    // exists. With `error` passed, a failed lookup does not throw.
    if (fs::exists(fs::symlink_status(named.is_absolute() ? named : dir / named, error))) return;
    platform::write_stderr("[corv][warning] --file " + output::visible(file) + " names no file under " +
                           output::visible(paths::from_native(dir)) + "\n");
}

Exit add(const fs::path& dir, const SuppressCommand& command, bool json) {
    if (!command.kind) {
        return fail("Usage: corv suppress <type> <symbol>\n       corv suppress --list\n       corv suppress --clear");
    }
    const std::optional<SuppressionType> type = known_type(*command.kind);
    if (!type) return Exit{1};
    if (!command.symbol) return fail("Symbol name required. Usage: corv suppress " + *command.kind + " <symbol>");
    // The checked loader is needed because it tells an unusable file from an empty list, which
    // matters before the list is written back.
    analyzer::findings::LoadedSuppressions loaded = analyzer::findings::load_suppressions_checked(dir);
    // Saving now would replace the user's unreadable list with this one entry.
    if (loaded.unusable) {
        return fail("Failed to save suppressions: " +
                    paths::from_native(analyzer::findings::suppressions_file_path(dir)) +
                    " could not be read; fix or remove it first (it was left as it is)");
    }
    if (command.file) warn_when_no_such_file(dir, *command.file);
    analyzer::findings::add_suppression(loaded.list, *type, *command.symbol, command.file, command.reason);
    if (!save(dir, loaded.list)) return Exit{1};
    // An entry that no command applies is still saved and the exit status is still 0. The user
    // learns of it from the warning, from `applied` being false in the JSON, and from the text
    // leaving out the promise that the finding will be hidden.
    const bool applied = applied_by_some_command(*type, command.file.has_value());
    if (!applied) platform::write_stderr(unapplied_warning(*type));
    nlohmann::json added = {{"type", name_of(*type)}, {"symbol", *command.symbol}};
    // The JSON repeats the request's own values, with null for an option that was not given.
    added["file"] = command.file ? nlohmann::json(*command.file) : nlohmann::json(nullptr);
    added["reason"] = command.reason ? nlohmann::json(*command.reason) : nlohmann::json(nullptr);
    return answer(json, {{"file", file_of(dir)}, {"added", added}, {"applied", applied}},
                  "Added suppression: " + *command.kind + " '" + *command.symbol + "'" +
                      (command.file ? " in " + *command.file : "") + "\n" +
                      (applied ? "This finding will be hidden from future runs.\n" : "") +
                      "Use --include-suppressed to show suppressed items.\n");
}

}  // namespace

Exit run_suppress_command(const SuppressCommand& command, bool json) {
    const fs::path dir = paths::to_native(command.path.value_or("."));
    // The order decides when several mode flags are set: clear comes before list, and list before
    // remove. With --clear and --list together, the entries are cleared and not listed. Adding is
    // what remains when no mode flag is set.
    if (command.clear) return clear(dir, json);
    if (command.list) return list(dir, json);
    if (command.remove) return remove(dir, command, json);
    return add(dir, command, json);
}

}  // namespace corv::cli
