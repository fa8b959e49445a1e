// What the command-line parser makes of the arguments: one command with its
// options, the global flags, and the notice for a rewritten former global flag.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli/color_mode.h"
#include "cli/parse/cache_command.h"
#include "cli/parse/env_truth_command.h"
#include "cli/parse/find_commands.h"
#include "cli/parse/follow_command.h"
#include "cli/parse/graph_commands.h"
#include "cli/parse/help_command.h"
#include "cli/parse/history_commands.h"
#include "cli/parse/impact_commands.h"
#include "cli/parse/jq_command.h"
#include "cli/parse/layoutmap_command.h"
#include "cli/parse/maintenance_commands.h"
#include "cli/parse/plan_command.h"
#include "cli/parse/prism_command.h"
#include "cli/parse/prune_command.h"
#include "cli/parse/query_commands.h"
#include "cli/parse/scan_commands.h"
#include "cli/parse/smell_commands.h"
#include "cli/parse/summary_commands.h"
#include "cli/parse/suppress_commands.h"
#include "cli/parse/view_commands.h"

namespace corv::cli {

// The options of the subcommand interface that may stand anywhere on the line.
struct GlobalFlags {
    std::vector<std::string> py_roots;
    bool json = false;
    bool quiet = false;
    bool verbose = false;
    bool library_mode = false;
    bool python_library = false;
    bool fresh = false;
    bool no_scan = false;
    bool fail_stale = false;
    ColorMode color = ColorMode::Auto;
};

using CliCommand =
    std::variant<AutoCommand, ScanCommand, WatchCommand, TreeCommand, SliceCommand, ContextCommand, RepoViewCommand,
                 FindCommand, OccurrencesCommand, FindingsCommand, DeadCommand, CyclesCommand, TraceCommand,
                 CommandsCommand, RoutesCommand, EventsCommand, PipelinesCommand, InsightsCommand, ManifestsCommand,
                 InfoCommand, LintCommand, ReportCommand, PrismCommand, HelpCommand, VersionCommand, QueryCommand,
                 BodyCommand, DiffCommand, CrowdCommand, TagmapCommand, TwinsCommand, SuppressCommand,
                 SuppressionsCommand, DistCommand, CoverageCommand, SniffCommand, JqCommand, ImpactCommand,
                 FocusCommand, HotspotsCommand, FollowCommand, LayoutmapCommand, ZombieCommand, HealthCommand,
                 AuditCommand, DoctorCommand, PlanCommand, CacheCommand, EnvTruthCommand, PruneOldArtifactsCommand>;

// Present when `--findings` or a bare `--summary` was turned into `findings`.
struct AliasNotice {
    std::string old_usage;
    std::string new_usage;
};

struct ParsedCommand {
    CliCommand command;
    GlobalFlags globals;
    std::optional<AliasNotice> alias_notice;
};

}  // namespace corv::cli
