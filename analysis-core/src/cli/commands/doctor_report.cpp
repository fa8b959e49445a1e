/*
 * Builds the report in one pass and renders it in two forms. build_doctor_report turns the query
 * into a bucket filter, lists the matching cache entries and, in scope mode, gives each a state
 * from evaluate_scope and a command from fix_command_for. doctor_report_json and
 * doctor_report_text then work on the finished report and judge no state again. The texts that
 * depend on a state come from visitors over the ScopeState variant, so a new alternative has to be
 * considered in fix_command_for, scope_column, hint_of and scope_state_json alike.
 */
#include "cli/commands/doctor_report.h"

#include <fmt/format.h>

#include <chrono>
#include <system_error>

#include "common/json/value_writer.h"
#include "common/paths/paths.h"
#include "output/visible_text.h"
#include "session/reuse_or_rescan.h"
#include "snapshot/cache_layout.h"
#include "snapshot/git_repository.h"
#include "snapshot/git_state.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"
#include "support/fs_utils.h"
#include "output/shell_visible_quote.h"

namespace corv::cli {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Counted in decimal bytes, to agree with the division by 1e9 in doctor_report_text. The warning
// texts there spell out 5GB themselves, so a new limit has to be changed in both places.
constexpr std::uint64_t kCacheWarningBytes = 5'000'000'000ULL;

struct ScopeVerdict {
    ScopeState state;
    std::optional<std::string> fix_command;
};

// Picks the command by the type the variant holds, at compile time. The root passes through
// output::bash_word because the result is a command line meant for a shell.
std::string fix_command_for(const ScopeState& state, const std::string& project_root) {
    const std::string root = output::bash_word(project_root);
    return std::visit(
        [&root](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            // Both states mean the snapshot no longer describes the current files, so they share
            // the command with --fresh.
            if constexpr (std::is_same_v<T, scope_state::StaleCommit> || std::is_same_v<T, scope_state::DirtyWorktree>) {
                return "corv scan --fresh --project " + root;
            } else if constexpr (std::is_same_v<T, scope_state::ScopeMismatch>) {
                return "corv doctor --fix --project " + root;
            } else if constexpr (std::is_same_v<T, scope_state::Corrupt>) {
                // A corrupt entry gets a remark and no command. Code that wants to run fix_command
                // has to expect text that starts with "manual:".
                return "manual: investigate " + root;
            } else {
                // Takes the alternatives left over, NotFound and Fresh. build_doctor_report does
                // not ask for a command when the state is Fresh, so in practice this answers
                // NotFound. A new alternative would also land here without a compile error.
                return "corv scan --project " + root;
            }
        },
        state);
}

// Runs the checks from the most basic to the most detailed, and the first that fails names the
// state: no root, no loadable snapshot, other roots, other commit, changed work tree. Later checks
// rely on earlier ones, since roots and commit can be compared only once a snapshot has loaded.
ScopeState evaluate_scope(const cache_identity::CachedProject& entry, const std::optional<fs::path>& target) {
    // Decided before the target is looked at, so an entry without a recorded root is Corrupt even
    // when the caller named a project.
    if (!entry.canonical_root) return scope_state::Corrupt{"no canonical_root in cached snapshot"};
    // The project the user named takes precedence over the root stored in the cache entry.
    const fs::path root = target ? *target : fs::path(*entry.canonical_root);
    Result<snapshot::Snapshot> loaded = snapshot::load_snapshot(root);
    if (!loaded) {
        // Only the NotFound kind means that there is no snapshot. Other load errors count as
        // damage and keep their message as the reason.
        if (loaded.error().kind == ErrorKind::NotFound) return scope_state::NotFound{};
        return scope_state::Corrupt{"load failed: " + render_display(loaded.error())};
    }
    const fs::path project = snapshot::pick_project_root({root}, false);
    // Both key lists are made by session::root_keys against the same project, which is what makes
    // them comparable. The expected list comes from the single root, the actual one from the roots
    // stored in the snapshot's metadata.
    const std::vector<std::string> expected = session::root_keys({root}, project);
    std::vector<fs::path> recorded;
    for (const std::string& path : loaded->metadata.roots) {
        // Empty recorded roots are left out, so they add no key to the actual list.
        if (!path.empty()) recorded.emplace_back(path);
    }
    const std::vector<std::string> actual = session::root_keys(recorded, project);
    // Vector comparison looks at length and order too: expected [a] against actual [a, b] is a
    // mismatch, and both lists travel with the state so that the output can show them.
    if (expected != actual) return scope_state::ScopeMismatch{expected, actual};
    // Tested before the work tree, so a snapshot that differs from HEAD in a dirty tree is
    // reported as a stale commit. Both states lead to the same command.
    if (snapshot::snapshot_commit_differs_from_head(loaded->metadata, project)) return scope_state::StaleCommit{};
    // Only a definite Dirty counts. Other answers fall through to Fresh.
    if (snapshot::git_worktree_dirty(project) == snapshot::WorktreeState::Dirty) return scope_state::DirtyWorktree{};
    return scope_state::Fresh{};
}

// Cuts the clock to whole seconds and leaves the layout to the formatter used for commit dates.
std::string now_rfc3339() {
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    return snapshot::format_commit_date(seconds);
}

// Puts the separator in front of an item once there is text before it: "a" and "b" with "," give
// "a,b", and no items give an empty string.
std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : std::string(separator)) + item;
    return text;
}

// Returns the cell text, with "-" for an entry that was never evaluated.
std::string scope_column(const std::optional<ScopeState>& state) {
    if (!state) return "-";
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, scope_state::Fresh>) return "fresh";
            if constexpr (std::is_same_v<T, scope_state::StaleCommit>) return "stale-commit";
            if constexpr (std::is_same_v<T, scope_state::DirtyWorktree>) return "dirty-worktree";
            if constexpr (std::is_same_v<T, scope_state::ScopeMismatch>) {
                return "scope-mismatch (expected=[" + joined(value.expected, ",") + "] actual=[" +
                       joined(value.actual, ",") + "])";
            }
            if constexpr (std::is_same_v<T, scope_state::Corrupt>) return "corrupt (" + value.reason + ")";
            if constexpr (std::is_same_v<T, scope_state::NotFound>) return "not-found";
        },
        *state);
}

// An empty result for Fresh is what makes doctor_report_text leave out the hint line. The commands
// named here are general, with <root> as a literal placeholder; the one with the real root is in
// fix_command.
std::optional<std::string> hint_of(const ScopeState& state) {
    return std::visit(
        [](const auto& value) -> std::optional<std::string> {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, scope_state::Fresh>) return std::nullopt;
            if constexpr (std::is_same_v<T, scope_state::StaleCommit>) {
                return "stale-commit \u2014 rerun `corv scan --fresh` to refresh";
            }
            if constexpr (std::is_same_v<T, scope_state::DirtyWorktree>) {
                return "dirty-worktree \u2014 rerun `corv scan --fresh` to refresh";
            }
            if constexpr (std::is_same_v<T, scope_state::ScopeMismatch>) {
                return "scope mismatch \u2014 fix with `corv doctor --fix --project <root>`";
            }
            if constexpr (std::is_same_v<T, scope_state::Corrupt>) {
                return "corrupt cache \u2014 manual investigation needed (" + value.reason + ")";
            }
            if constexpr (std::is_same_v<T, scope_state::NotFound>) {
                return "not-found \u2014 run `corv scan --project <root>` to populate";
            }
        },
        state);
}

// Pretty JSON objects whose members keep the given order (record order,
// not the sorted keys of a JSON value); values come rendered.
using OrderedMembers = std::vector<std::pair<std::string_view, std::string>>;

// Expects each value to be JSON text already and only quotes the names. Nesting works because each
// level indents the text it is given, so an object inside another ends up two spaces deeper
// without knowing its depth.
std::string ordered_object(const OrderedMembers& members) {
    if (members.empty()) return "{}";
    std::string out = "{";
    for (std::size_t i = 0; i < members.size(); ++i) {
        std::string value = members[i].second;
        // Shifts the later lines of a multi-line value by two spaces. The search resumes behind
        // the newline just handled, so it ends. JSON strings write a line break as an escape, so
        // only layout newlines are found.
        for (std::size_t at = value.find('\n'); at != std::string::npos; at = value.find('\n', at + 1)) {
            value.insert(at + 1, "  ");
        }
        out += (i == 0 ? "\n  " : ",\n  ") + json(members[i].first).dump() + ": " + value;
    }
    return out + "\n}";
}

std::string rendered(const json& value) { return corv::json::value_to_text(value); }

// States without data become a plain string such as "Fresh", while states with data become an
// object with one member, such as {"Corrupt": "reason"}. Readers of the JSON have to accept both
// shapes.
std::string scope_state_json(const ScopeState& state) {
    return std::visit(
        [](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, scope_state::Fresh>) return rendered("Fresh");
            if constexpr (std::is_same_v<T, scope_state::StaleCommit>) return rendered("StaleCommit");
            if constexpr (std::is_same_v<T, scope_state::DirtyWorktree>) return rendered("DirtyWorktree");
            if constexpr (std::is_same_v<T, scope_state::NotFound>) return rendered("NotFound");
            if constexpr (std::is_same_v<T, scope_state::Corrupt>) return ordered_object({{"Corrupt", rendered(value.reason)}});
            if constexpr (std::is_same_v<T, scope_state::ScopeMismatch>) {
                return ordered_object({{"ScopeMismatch", ordered_object({{"expected", rendered(value.expected)},
                                                                         {"actual", rendered(value.actual)}})}});
            }
        },
        state);
}

// Turns an absent value into null, so the member stays in the object and entries have the same set
// of names.
template <class T>
json or_null(const std::optional<T>& value) {
    return value ? json(*value) : json(nullptr);
}

}  // namespace

// Only the last component of the cache directory is kept. build_doctor_report uses it both as the
// list filter and as the project_id of an entry it adds itself.
std::string project_bucket_key(const fs::path& path) {
    return snapshot::project_cache_dir(path).filename().string();
}

std::string format_scan_ref(const cache_identity::CachedProject& entry) {
    if (entry.last_scan_branch && entry.last_scan_commit) return *entry.last_scan_branch + "@" + *entry.last_scan_commit;
    if (entry.last_scan_branch) return *entry.last_scan_branch;
    if (entry.last_scan_commit) return *entry.last_scan_commit;
    return "(unknown ref)";
}

// With neither scope nor list set, the report holds just its version and time. A failed listing
// ends the call with an error, while a snapshot that fails to load only becomes the state of its
// own entry.
Result<DoctorReport> build_doctor_report(const DoctorQuery& query) {
    std::optional<std::string> filter;
    std::optional<fs::path> target;
    // Scope mode first resolves the path to a project root, because that root is also loaded and
    // printed. Without scope the path goes into the bucket key as given.
    if (query.project && query.scope) {
        target = snapshot::pick_project_root({fs::path(*query.project)}, false);
        filter = project_bucket_key(*target);
    } else if (query.project) {
        filter = project_bucket_key(fs::path(*query.project));
    }

    DoctorReport report;
    if (query.scope || query.list) {
        Result<std::vector<cache_identity::CachedProject>> listed = cache_identity::list_cache_entries(filter);
        if (!listed) return listed.take_error();
        // Moves the identities out of the list; state and command stay empty unless the scope pass
        // below fills them.
        for (cache_identity::CachedProject& identity : *listed) report.entries.push_back({std::move(identity), {}, {}});
    }
    if (query.scope) {
        for (DoctorEntry& entry : report.entries) {
            ScopeState state = evaluate_scope(entry.identity, target);
            // The "." stands in when neither a target nor a recorded root exists, a case
            // evaluate_scope has already called Corrupt.
            const std::string root = target ? target->string() : entry.identity.canonical_root.value_or(".");
            // Has to come before the move below, since both the test and the command read the
            // state.
            if (!std::holds_alternative<scope_state::Fresh>(state)) entry.fix_command = fix_command_for(state, root);
            entry.scope_state = std::move(state);
        }
        // A named project without a cache bucket still gets a row, marked NotFound with a scan
        // command. In scope mode filter and target are set together, so a present filter makes
        // target valid to dereference here.
        if (filter && report.entries.empty()) {
            DoctorEntry missing;
            missing.identity.project_id = *filter;
            missing.identity.canonical_root = target->string();
            missing.scope_state = scope_state::NotFound{};
            missing.fix_command = fix_command_for(scope_state::NotFound{}, target->string());
            report.entries.push_back(std::move(missing));
        }
    }
    report.generated_at = now_rfc3339();
    return report;
}

std::string doctor_report_json(const DoctorReport& report) {
    // Stays as it is for an empty report, so the member is an empty array and not null.
    std::string entries = "[]";
    if (!report.entries.empty()) {
        entries = "[";
        for (std::size_t i = 0; i < report.entries.size(); ++i) {
            const DoctorEntry& entry = report.entries[i];
            const cache_identity::CachedProject& id = entry.identity;
            std::string object = ordered_object({
                {"project_id", rendered(id.project_id)},
                {"canonical_root", rendered(or_null(id.canonical_root))},
                {"last_scan_branch", rendered(or_null(id.last_scan_branch))},
                {"last_scan_commit", rendered(or_null(id.last_scan_commit))},
                {"last_scan_mtime", rendered(or_null(id.last_scan_mtime))},
                {"cache_size_bytes", rendered(or_null(id.cache_size_bytes))},
                {"scope_state", entry.scope_state ? scope_state_json(*entry.scope_state) : rendered(nullptr)},
                {"fix_command", rendered(or_null(entry.fix_command))},
            });
            // The array is put together by hand, so its elements need their own shift. The outer
            // ordered_object adds another, which places the members of an entry six spaces deep.
            for (std::size_t at = object.find('\n'); at != std::string::npos; at = object.find('\n', at + 1)) {
                object.insert(at + 1, "  ");
            }
            entries += (i == 0 ? "\n  " : ",\n  ") + object;
        }
        entries += "\n]";
    }
    return ordered_object({{"schema_version", rendered(report.schema_version)},
                           {"generated_at", rendered(report.generated_at)},
                           {"entries", entries}}) +
           "\n";
}

std::string doctor_report_text(const DoctorReport& report) {
    using output::visible;
    if (report.entries.empty()) {
        return "No cached projects found at " + visible((fs_utils::cache_base_dir() / "projects").string()) + "\n";
    }
    std::string out = fmt::format("Cached projects ({} total)\n", report.entries.size());
    bool with_scope = false;
    // One evaluated entry is enough to widen the whole table; the header and the rows must agree
    // on the number of columns.
    for (const DoctorEntry& entry : report.entries) with_scope = with_scope || entry.scope_state.has_value();
    out += with_scope ? "project_id | canonical_root | branch@commit | last_scan | scope | fix\n--- | --- | --- | --- | --- | ---\n"
                      : "project_id | canonical_root | branch@commit | last_scan\n--- | --- | --- | ---\n";
    std::uint64_t total = 0;
    for (const DoctorEntry& entry : report.entries) {
        const cache_identity::CachedProject& id = entry.identity;
        // An unknown size counts as zero, so the total can be lower than the real use.
        total += id.cache_size_bytes.value_or(0);
        out += fmt::format("{} | {} | {} | {}", visible(id.project_id), visible(id.canonical_root.value_or("(unknown root)")),
                           visible(format_scan_ref(id)), visible(id.last_scan_mtime.value_or("(unknown time)")));
        if (!with_scope) {
            out += "\n";
            continue;
        }
        out += fmt::format(" | {} | {}\n", visible(scope_column(entry.scope_state)), visible(entry.fix_command.value_or("-")));
        if (!entry.scope_state) continue;
        if (std::optional<std::string> hint = hint_of(*entry.scope_state)) out += "    hint:   " + visible(*hint) + "\n";
    }
    // Strictly greater, so exactly 5'000'000'000 bytes give no warning, while 6'200'000'000 print
    // as 6.2GB.
    if (total > kCacheWarningBytes) {
        out += fmt::format("\nwarning: corvane cache is {:.1f}GB total, above the 5GB warning threshold\n",
                           static_cast<double>(total) / 1e9);
        out += "hint:   run `corv cache list` or `corv cache clean --max-size 5GB --force`\n";
    }
    return out;
}

}  // namespace corv::cli
