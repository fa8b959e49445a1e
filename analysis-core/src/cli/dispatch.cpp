#include "cli/dispatch.h"

#include "cli/commands/cache.h"
#include "cli/commands/cycles.h"
#include "cli/commands/dead.h"
#include "cli/commands/help.h"
#include "cli/commands/jq.h"
#include "cli/commands/manifests.h"
#include "cli/commands/prune_old_artifacts.h"
#include "cli/commands/routes.h"
#include "cli/commands/unavailable.h"
#include "cli/options_from_command.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

// Commands without a handler of their own run on the classic path.
template <class Command>
DispatchOutcome classic(const Command& command, const GlobalFlags& globals) {
    return RunClassic{options_from_command(command, globals)};
}

DispatchOutcome dispatch_one(const AutoCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const TreeCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const SliceCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const RepoViewCommand& command, const GlobalFlags& globals) {
    return classic(command, globals);
}
DispatchOutcome dispatch_one(const FindingsCommand& command, const GlobalFlags& globals) {
    return classic(command, globals);
}
DispatchOutcome dispatch_one(const InfoCommand& command, const GlobalFlags& globals) { return classic(command, globals); }
DispatchOutcome dispatch_one(const ReportCommand& command, const GlobalFlags& globals) {
    return classic(command, globals);
}

DispatchOutcome dispatch_one(const ScanCommand& command, const GlobalFlags& globals) {
    if (command.watch) return answer_not_available("scan --watch");
    return classic(command, globals);
}

DispatchOutcome dispatch_one(const FindCommand& command, const GlobalFlags& globals) {
    if (command.literal) return answer_not_available("find --literal");
    return classic(command, globals);
}

DispatchOutcome dispatch_one(const HelpCommand& command, const GlobalFlags&) { return run_help_command(command); }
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
DispatchOutcome dispatch_one(const CacheCommand& command, const GlobalFlags&) { return run_cache_command(command); }
DispatchOutcome dispatch_one(const PruneOldArtifactsCommand& command, const GlobalFlags&) {
    return run_prune_old_artifacts(command);
}
DispatchOutcome dispatch_one(const DeadCommand& command, const GlobalFlags& globals) {
    return run_dead_command(command, globals);
}
DispatchOutcome dispatch_one(const CyclesCommand& command, const GlobalFlags& globals) {
    return run_cycles_command(command, globals);
}

// Every other command has a handler of its own, which comes with the
// subsystem that does its work; each gains an overload here when it lands.
template <class Command>
DispatchOutcome dispatch_one(const Command&, const GlobalFlags&) {
    return answer_not_available(Command::word);
}

}  // namespace

DispatchOutcome dispatch_command(const ParsedCommand& parsed) {
    if (parsed.alias_notice && !parsed.globals.quiet) {
        platform::write_stderr("[corv][deprecated] '" + parsed.alias_notice->old_usage + "' -> '" +
                               parsed.alias_notice->new_usage + "'. This alias will be removed in v1.0.\n");
    }
    return std::visit([&parsed](const auto& command) { return dispatch_one(command, parsed.globals); },
                      parsed.command);
}

}  // namespace corv::cli
