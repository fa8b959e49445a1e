/*
 * Picks what runs for a parsed command by C++ overload resolution. `dispatch_command` visits the
 * command variant and calls the `dispatch_one` overload for the type it holds; the template at the
 * end takes types that have none. An overload either runs a handler and passes its outcome back,
 * or returns a value such as `RunClassic` or `ShowVersion` that the caller must act on. `follow`
 * fills in records of other commands and sends them through the same overloads, so a check placed
 * in an overload holds for both routes.
 */
#include "cli/dispatch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/commands/audit.h"
#include "cli/commands/body.h"
#include "cli/commands/cache.h"
#include "cli/commands/commands.h"
#include "cli/commands/coverage.h"
#include "cli/commands/context.h"
#include "cli/commands/crowd.h"
#include "cli/commands/cycles.h"
#include "cli/commands/dead.h"
#include "cli/commands/diff.h"
#include "cli/commands/dist.h"
#include "cli/commands/doctor.h"
#include "cli/commands/env_truth.h"
#include "cli/commands/events.h"
#include "cli/commands/focus.h"
#include "cli/commands/health.h"
#include "cli/commands/help.h"
#include "cli/commands/hotspots.h"
#include "cli/commands/impact.h"
#include "cli/commands/insights.h"
#include "cli/commands/jq.h"
#include "cli/commands/layoutmap.h"
#include "cli/commands/lint.h"
#include "cli/commands/literal_find.h"
#include "cli/commands/manifests.h"
#include "cli/commands/occurrences.h"
#include "cli/commands/pipelines.h"
#include "cli/commands/plan.h"
#include "cli/commands/prism.h"
#include "cli/commands/prune_old_artifacts.h"
#include "cli/commands/query.h"
#include "cli/commands/repo_view.h"
#include "cli/commands/routes.h"
#include "cli/commands/sniff.h"
#include "cli/commands/suppress.h"
#include "cli/commands/suppressions.h"
#include "cli/commands/tagmap.h"
#include "cli/commands/trace.h"
#include "cli/commands/twins.h"
#include "cli/commands/unavailable.h"
#include "cli/commands/watch.h"
#include "cli/commands/zombie.h"
#include "cli/options_from_command.h"
#include "cli/path_checks.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// Commands without a handler of their own run on the classic path.
template <class Command>
DispatchOutcome classic(const Command& command, const GlobalFlags& globals) {
    // Nothing runs here: the options travel back inside the outcome, and the caller starts the
    // classic path after the parsed command has been released.
    return RunClassic{options_from_command(command, globals)};
}

// These one-line overloads are needed even though they look alike: without one, the command would
// fall to the template at the end and be answered as not available.
DispatchOutcome dispatch_one(const AutoCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const TreeCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const SliceCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const RepoViewCommand& command, const GlobalFlags& globals) {
    return run_repo_view_command(command, globals);
}
DispatchOutcome dispatch_one(const FindingsCommand& command, const GlobalFlags& globals) {
    return classic(command, globals);
}
DispatchOutcome dispatch_one(const InfoCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const ReportCommand& command, const GlobalFlags& globals) {
    return classic(command, globals);
}

DispatchOutcome dispatch_one(const ScanCommand& command, const GlobalFlags& globals) {
    // Only the watching form has a handler here; a plain scan is turned into classic options like
    // the commands above.
    if (command.watch) return run_scan_watch(command, globals);
    return classic(command, globals);
}

DispatchOutcome dispatch_one(const WatchCommand& command, const GlobalFlags& globals) {
    return run_watch_command(command, globals);
}

DispatchOutcome dispatch_one(const FindCommand& command, const GlobalFlags& globals) {
    // The literal search is a separate handler, so this flag decides between two implementations
    // and not just between two output forms.
    if (command.literal) return run_literal_find(command, globals);
    return classic(command, globals);
}

DispatchOutcome dispatch_one(const OccurrencesCommand& command, const GlobalFlags& globals) {
    return run_occurrences_command(command, globals);
}

DispatchOutcome dispatch_one(const HelpCommand& command, const GlobalFlags&) { return run_help_command(command); }
// Only a marker is returned, because the version line needs the program name, which is held by the
// entry configuration and is not known here.
DispatchOutcome dispatch_one(const VersionCommand&, const GlobalFlags&) { return ShowVersion{}; }
DispatchOutcome dispatch_one(const JqCommand& command, const GlobalFlags& globals) {
    return run_jq_query(command, globals);
}
DispatchOutcome dispatch_one(const RoutesCommand& command, const GlobalFlags& globals) {
    return run_routes_command(command, globals);
}
DispatchOutcome dispatch_one(const ManifestsCommand& command, const GlobalFlags& globals) {
    return run_manifests_command(command, globals);
}
DispatchOutcome dispatch_one(const InsightsCommand& command, const GlobalFlags& globals) {
    return run_insights_command(command, globals);
}
DispatchOutcome dispatch_one(const SuppressCommand& command, const GlobalFlags& globals) {
    // Only the JSON flag is handed on; a handler that needs another global flag, such as quiet,
    // must first get a wider signature. The cache command below works the same way.
    return run_suppress_command(command, globals.json);
}
DispatchOutcome dispatch_one(const SuppressionsCommand& command, const GlobalFlags& globals) {
    return run_suppressions_command(command, globals);
}
DispatchOutcome dispatch_one(const DistCommand& command, const GlobalFlags& globals) {
    return run_dist_command(command, globals);
}
DispatchOutcome dispatch_one(const EnvTruthCommand& command, const GlobalFlags& globals) {
    return run_env_truth_command(command, globals);
}
DispatchOutcome dispatch_one(const CacheCommand& command, const GlobalFlags& globals) {
    return run_cache_command(command, globals.json);
}
DispatchOutcome dispatch_one(const PruneOldArtifactsCommand& command, const GlobalFlags&) {
    return run_prune_old_artifacts(command);
}
// The paths a command reads its snapshot for must exist: a mistyped one (or
// the empty word) is named before any scan, not met as a failed load.
std::optional<Exit> refuse_missing_path(const std::vector<std::string>& paths) {
    // Stops at the first path that does not exist, so one run names one path at most. An empty
    // list passes, which leaves the choice of a default to the command.
    for (const std::string& path : paths) {
        if (path_exists(path)) continue;
        // An empty word would show as two bare quotes, so it is spelled `<empty>`; other paths go
        // through `visible` because they are echoed as typed.
        platform::write_stderr("[corv][error] Path '" + (path.empty() ? std::string("<empty>") : output::visible(path)) +
                               "' does not exist. Provide a valid file or directory.\n");
        return Exit{1};
    }
    return std::nullopt;
}

DispatchOutcome dispatch_one(const DeadCommand& command, const GlobalFlags& globals) {
    // The check sits in the overload and not in the handler, so `follow` with the scope `dead`
    // goes through it too.
    if (auto refused = refuse_missing_path(command.paths)) return *refused;
    return run_dead_command(command, globals);
}
// From here down to `follow_scope`, each overload passes its record and the global flags on
// unchanged and returns the handler's outcome as its own.
DispatchOutcome dispatch_one(const CyclesCommand& command, const GlobalFlags& globals) {
    return run_cycles_command(command, globals);
}
DispatchOutcome dispatch_one(const LayoutmapCommand& command, const GlobalFlags& globals) {
    return run_layoutmap_command(command, globals);
}
DispatchOutcome dispatch_one(const CrowdCommand& command, const GlobalFlags& globals) {
    return run_crowd_command(command, globals);
}
DispatchOutcome dispatch_one(const CoverageCommand& command, const GlobalFlags& globals) {
    return run_coverage_command(command, globals);
}
DispatchOutcome dispatch_one(const DiffCommand& command, const GlobalFlags& globals) {
    return run_diff_command(command, globals);
}
DispatchOutcome dispatch_one(const TraceCommand& command, const GlobalFlags& globals) {
    return run_trace_command(command, globals);
}
DispatchOutcome dispatch_one(const CommandsCommand& command, const GlobalFlags& globals) {
    return run_commands_command(command, globals);
}
DispatchOutcome dispatch_one(const EventsCommand& command, const GlobalFlags& globals) {
    return run_events_command(command, globals);
}
DispatchOutcome dispatch_one(const PipelinesCommand& command, const GlobalFlags& globals) {
    return run_pipelines_command(command, globals);
}
// Also reached from `follow`, with a record in which only `path` was set; the other fields then
// hold the defaults of `TwinsCommand`.
DispatchOutcome dispatch_one(const TwinsCommand& command, const GlobalFlags& globals) {
    return run_twins_command(command, globals);
}
DispatchOutcome dispatch_one(const TagmapCommand& command, const GlobalFlags& globals) {
    return run_tagmap_command(command, globals);
}
DispatchOutcome dispatch_one(const SniffCommand& command, const GlobalFlags& globals) {
    return run_sniff_command(command, globals);
}
DispatchOutcome dispatch_one(const LintCommand& command, const GlobalFlags& globals) {
    return run_lint_command(command, globals);
}
DispatchOutcome dispatch_one(const ImpactCommand& command, const GlobalFlags& globals) {
    return run_impact_command(command, globals);
}
DispatchOutcome dispatch_one(const FocusCommand& command, const GlobalFlags& globals) {
    return run_focus_command(command, globals);
}
// `follow` comes through here as well, with `limit` and `root` set and the rest left at its
// defaults.
DispatchOutcome dispatch_one(const HotspotsCommand& command, const GlobalFlags& globals) {
    return run_hotspots_command(command, globals);
}
DispatchOutcome dispatch_one(const QueryCommand& command, const GlobalFlags& globals) {
    return run_query_command(command, globals);
}
DispatchOutcome dispatch_one(const BodyCommand& command, const GlobalFlags& globals) {
    return run_body_command(command, globals);
}
// The handler returns a plain `Exit`, which the return statement converts into the outcome
// variant; its code later becomes the process status.
DispatchOutcome dispatch_one(const ZombieCommand& command, const GlobalFlags& globals) {
    return run_zombie_command(command, globals);
}
DispatchOutcome dispatch_one(const HealthCommand& command, const GlobalFlags& globals) {
    return run_health_command(command, globals);
}
DispatchOutcome dispatch_one(const AuditCommand& command, const GlobalFlags& globals) {
    return run_audit_command(command, globals);
}
DispatchOutcome dispatch_one(const PlanCommand& command, const GlobalFlags& globals) {
    return run_plan_command(command, globals);
}
DispatchOutcome dispatch_one(const ContextCommand& command, const GlobalFlags& globals) {
    return run_context_command(command, globals);
}
DispatchOutcome dispatch_one(const PrismCommand& command, const GlobalFlags& globals) {
    return run_prism_command(command, globals);
}
DispatchOutcome dispatch_one(const DoctorCommand& command, const GlobalFlags& globals) {
    return run_doctor_command(command, globals);
}

// One scope of `corv follow`: the scope's own command with the record its
// parser would give for the named fields alone (paths, a limit, a handler),
// so that each scope answers exactly as that command does.
DispatchOutcome follow_scope(std::string_view scope, const FollowCommand& command, std::optional<std::uint64_t> limit,
                             const GlobalFlags& globals) {
    // Never empty after this line, which is what makes the `paths.front()` calls below valid.
    const std::vector<std::string> paths = command.paths.empty() ? std::vector<std::string>{"."} : command.paths;
    if (scope == "dead") {
        // The overloads called with a concrete record type must be declared above this function,
        // since a call that does not depend on a template parameter is resolved where it is
        // written.
        DeadCommand dead;
        // An absent limit is passed on as absent, so the command applies its own default as if the
        // option had not been typed.
        dead.top = limit;
        dead.paths = paths;
        // Calls the overload and not the handler, so a path that does not exist is refused here
        // with status 1, just as for the command itself.
        return dispatch_one(dead, globals);
    }
    if (scope == "twins") {
        TwinsCommand twins;
        // This record takes a single path: for the paths `a b` the scope looks at `a`. The limit
        // has no field to go to and is not used.
        twins.path = paths.front();
        return dispatch_one(twins, globals);
    }
    if (scope == "hotspots") {
        HotspotsCommand hotspots;
        hotspots.limit = limit;
        // As with twins, the first path alone is used, but here the limit is carried over.
        hotspots.root = paths.front();
        return dispatch_one(hotspots, globals);
    }
    if (scope == "trace") {
        TraceCommand trace;
        // A missing handler name becomes the empty string, and the trace command decides how to
        // answer that.
        trace.handler = command.handler.value_or("");
        trace.roots = paths;
        return dispatch_one(trace, globals);
    }
    if (scope == "commands") {
        CommandsCommand commands;
        commands.limit = limit;
        commands.paths = paths;
        return dispatch_one(commands, globals);
    }
    // The scopes that take the paths alone.
    const auto with_paths = [&paths, &globals](auto record) {
        // Works for any record with a `paths` member. The record is a copy owned by the lambda,
        // and the captured references stay valid because it is called only inside this function.
        record.paths = paths;
        return dispatch_one(record, globals);
    };
    if (scope == "cycles") return with_paths(CyclesCommand{});
    if (scope == "events") return with_paths(EventsCommand{});
    // This is the fallback for every scope not matched above, not just for `pipelines`. A new
    // scope needs its own test before this line, or it would silently run the pipelines command.
    return with_paths(PipelinesCommand{});
}

DispatchOutcome dispatch_one(const FollowCommand& command, const GlobalFlags& globals) {
    // A single scope gets the limit exactly as given, possibly absent; the default of 3 further
    // down applies to `all` alone.
    if (command.scope != "all") return follow_scope(command.scope, command, command.limit, globals);
    // Refused before any section has written: the plain headers between the sections would keep
    // stdout from being one JSON document.
    if (globals.json) {
        platform::write_stderr(
            "[corv][error] `corv follow all --json` is not available yet; run individual scopes with --json\n");
        return Exit{1};
    }
    // Reaches `dead` and `hotspots`; the other two sections take no limit, so `--limit`-style
    // shortening does not affect them.
    const std::uint64_t limit = command.limit.value_or(3);
    // The table order is the output order. Each name must be one that `follow_scope` tests for,
    // since an unknown name would run the pipelines command under the wrong header. Only the first
    // header lacks a leading blank line.
    const std::pair<std::string_view, std::string_view> sections[] = {
        {"dead", "=== follow: dead ===\n"},
        {"cycles", "\n=== follow: cycles ===\n"},
        {"twins", "\n=== follow: twins ===\n"},
        {"hotspots", "\n=== follow: hotspots ===\n"},
    };
    for (const auto& [scope, header] : sections) {
        // Written before the section runs, so a failing section still has its header on stdout.
        platform::write_stdout(header);
        // A section that fails ends the run with its outcome.
        DispatchOutcome outcome = follow_scope(scope, command, limit, globals);
        // A null pointer means the outcome is not an `Exit` at all, for example a `RunClassic`; it
        // is returned so the caller can act on it. If `twins` exits with 2, `hotspots` is never
        // started and the whole run ends with 2.
        const Exit* exit = std::get_if<Exit>(&outcome);
        if (exit == nullptr || exit->code != 0) return outcome;
    }
    return Exit{0};
}

// Every other command has a handler of its own, which comes with the
// subsystem that does its work; each gains an overload here when it lands.
template <class Command>
DispatchOutcome dispatch_one(const Command&, const GlobalFlags&) {
    // C++ prefers a non-template overload when both match equally well, so only types without one
    // of their own arrive here. Such a type must have a static `word`, or the visit in
    // `dispatch_command` does not compile.
    return answer_not_available(Command::word);
}

}  // namespace

DispatchOutcome dispatch_command(const ParsedCommand& parsed) {
    // Only quiet suppresses this notice. JSON output does not need to, because the text goes to
    // stderr, and it is written before the command starts.
    if (parsed.alias_notice && !parsed.globals.quiet) {
        platform::write_stderr("[corv][deprecated] '" + parsed.alias_notice->old_usage + "' -> '" +
                               parsed.alias_notice->new_usage + "'. This alias will be removed in v1.0.\n");
    }
    // The visitor is instantiated for every type in the variant, so a command type that no
    // overload accepts is a compile error and not a failure at run time.
    return std::visit([&parsed](const auto& command) { return dispatch_one(command, parsed.globals); },
                      parsed.command);
}

}  // namespace corv::cli
