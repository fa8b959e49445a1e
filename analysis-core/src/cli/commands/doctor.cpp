/*
 * Answers the cache side of the command: it turns the options into a query, builds a report from
 * it and prints that to stdout, with prompts and messages on stderr. run_doctor_command() chooses
 * between the diagnostics, an automatic query and an explicit one. With --fix, run_report() builds
 * the report, purges the mismatched entries, then builds it again from the same query, so what is
 * printed is the state after the purge. Exit 1 means a failure or a purge without effect, exit 2
 * that nobody could be asked.
 */
#include "cli/commands/doctor.h"

#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <set>
#include <string>
#include <system_error>

#include "cli/commands/doctor_diagnostics.h"
#include "cli/commands/doctor_report.h"
#include "output/visible_text.h"
#include "platform/stdio.h"
#include "snapshot/snapshot_store.h"

namespace corv::cli {

namespace fs = std::filesystem;
using output::visible;

namespace {

// Adds the prefix but no newline; callers end their own lines, which lets confirm() leave the
// cursor behind its prompt.
void say(const std::string& line) { platform::write_stderr("[corv][doctor] " + line); }

// No bucket filter: the project's snapshot root when one is found near the
// current directory, else the whole listing.
DoctorQuery automatic_query() {
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    if (error) {
        say("could not resolve cwd (" + error.message() + "); falling back to --list\n");
        return {.project = std::nullopt, .scope = false, .list = true};
    }
    if (std::optional<fs::path> root = snapshot::find_snapshot_root(cwd)) {
        return {.project = root->string(), .scope = true};
    }
    // The text holds its own second prefix because say() marks only the first line.
    say("no snapshot found near " + visible(cwd.string()) +
        ".\n[corv][doctor] hint: run `corv scan` to enable the per-project diagnostic, or use `corv doctor --list` for "
        "the global cache, `corv doctor --scope --project <PATH>` for an explicit project.\n");
    return {.project = std::nullopt, .scope = false, .list = true};
}

std::string entry_label(const DoctorEntry& entry) {
    return visible(entry.identity.project_id) + " (" + visible(entry.identity.canonical_root.value_or("?")) + ")";
}

// An entry without a scope state is not a mismatch, so --fix leaves it alone.
bool is_mismatch(const DoctorEntry& entry) {
    return entry.scope_state && std::holds_alternative<scope_state::ScopeMismatch>(*entry.scope_state);
}

// Asks on stderr and reads one answer; end of input is an empty answer.
Result<bool> confirm(const DoctorEntry& entry) {
    say("purge scope-mismatched cache for " + entry_label(entry) + "? [y/N]: ");
    std::string answer;
    // End of input sets the fail and eof bits but not the bad bit, so only a real read error is
    // reported and a closed stdin counts as a refusal.
    if (!std::getline(std::cin, answer) && std::cin.bad()) {
        return Error::custom(ErrorKind::Other, "read confirmation from stdin failed");
    }
    const std::size_t first = answer.find_first_not_of(" \t\r\n");
    const std::size_t last = answer.find_last_not_of(" \t\r\n");
    // A blank line has no first character to keep, and substr would throw on npos. " y\r" is
    // trimmed to "y" and accepted; "yes" is not.
    const std::string trimmed = first == std::string::npos ? "" : answer.substr(first, last - first + 1);
    return trimmed == "y" || trimmed == "Y";
}

// The purge of the mismatched entries; the ids purged, or the exit status
// when the flow stops.
std::variant<std::set<std::string>, Exit> purge_mismatched(const DoctorReport& report, bool yes) {
    // The pointers refer into report.entries, so the report must stay unchanged while the purge
    // runs.
    std::vector<const DoctorEntry*> mismatched;
    for (const DoctorEntry& entry : report.entries) {
        if (is_mismatch(entry)) mismatched.push_back(&entry);
    }
    std::set<std::string> purged;
    if (mismatched.empty()) {
        say("no scope-mismatched cache entries to fix.\n");
        return purged;
    }
    // Checked after the empty case, so --fix with nothing to purge succeeds without a terminal,
    // and before the first purge, so this exit leaves the cache as it was.
    if (!yes && ::isatty(STDIN_FILENO) == 0) {
        say("--fix requires either a TTY or --yes flag for non-interactive use\n");
        return Exit{2};
    }
    if (yes) {
        std::string listing = "about to purge " + std::to_string(mismatched.size()) + " scope-mismatched cache entr" +
                              (mismatched.size() == 1 ? "y" : "ies") + ":\n";
        for (const DoctorEntry* entry : mismatched) listing += "  " + entry_label(*entry) + "\n";
        say(listing + "(--yes given; proceeding without per-entry prompt.)\n");
    }
    for (const DoctorEntry* entry : mismatched) {
        if (!yes) {
            Result<bool> accepted = confirm(*entry);
            if (!accepted) {
                say(render_display(accepted.error()) + "\n");
                // Stopping here does not bring back entries purged in earlier rounds of the loop.
                return Exit{1};
            }
            if (!*accepted) {
                platform::write_stderr("  skipped.\n");
                continue;
            }
        }
        if (Result<void> done = cache_identity::purge_cached_snapshot(entry->identity.project_id); !done) {
            say(visible(render_display(done.error())) + "\n");
            return Exit{1};
        }
        purged.insert(entry->identity.project_id);
        platform::write_stderr(yes ? "  purged " + visible(entry->identity.project_id) + "\n" : "  purged.\n");
    }
    return purged;
}

void render(const DoctorReport& report, bool json) {
    platform::write_stdout(json ? doctor_report_json(report) : doctor_report_text(report));
}

Exit run_report(const DoctorQuery& query, bool fix, bool yes, bool json) {
    Result<DoctorReport> report = build_doctor_report(query);
    if (!report) {
        say(visible(render_display(report.error())) + "\n");
        return Exit{1};
    }
    if (!fix) {
        render(*report, json);
        return Exit{0};
    }
    auto purged = purge_mismatched(*report, yes);
    if (Exit* stopped = std::get_if<Exit>(&purged)) return *stopped;
    Result<DoctorReport> rebuilt = build_doctor_report(query);
    if (!rebuilt) {
        say("post-fix rebuild failed: " + visible(render_display(rebuilt.error())) + "\n");
        return Exit{1};
    }
    render(*rebuilt, json);
    // A purge that left the mismatch in place must not pass for a fix.
    std::uint32_t status = 0;
    for (const DoctorEntry& entry : rebuilt->entries) {
        // std::get cannot throw, as the Exit case returned above. Entries the user declined are
        // not in the set, so they may stay mismatched without changing the status; an id that was
        // purged and is still mismatched sets it to 1.
        if (!is_mismatch(entry) || std::get<std::set<std::string>>(purged).count(entry.identity.project_id) == 0) continue;
        say("purge of " + visible(entry.identity.project_id) + " had no effect\n");
        status = 1;
    }
    return Exit{status};
}

}  // namespace

Exit run_doctor_command(const DoctorCommand& command, const GlobalFlags& flags) {
    // --json changes only the form of the answer, never what is listed.
    const bool report_options =
        command.cache || command.scope || command.list || command.fix || command.project.has_value();
    const bool diagnostics = command.include_tests || command.apply_suppressions || !command.roots.empty();
    // --yes, --json or any report option keeps the command on the cache report, even when findings
    // options are given too.
    if (!report_options && !command.yes && !flags.json && diagnostics) return run_doctor_diagnostics(command, flags);
    if (!report_options && command.roots.empty()) return run_report(automatic_query(), false, command.yes, flags.json);
    // --fix switches scope on because the purge picks its entries by scope state; --cache and
    // --list ask for the same listing.
    const DoctorQuery query{.project = command.project,
                            .scope = command.scope || command.fix,
                            .list = command.list || command.cache};
    return run_report(query, command.fix, command.yes, flags.json);
}

}  // namespace corv::cli
