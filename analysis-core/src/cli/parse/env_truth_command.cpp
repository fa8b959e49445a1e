/*
 * Describes the options of `env-truth` as a table that binds each flag to a field, and lets the
 * shared word parser fill the command from it.
 */
#include "cli/parse/env_truth_command.h"

#include <limits>

#include "cli/parse/flag_table.h"

namespace corv::cli {

using namespace flags;

Result<EnvTruthCommand> parse_env_truth_args(std::span<const std::string> words) {
    // Built once, on the first call, and reused. `--no-orphans` and `--include-orphans` write the
    // same field, which starts as true, so the second restates the default. The threshold's upper
    // bound is 4294967295, the largest value its 32-bit field can hold.
    static const Table<EnvTruthCommand> table{
        .rows =
            {
                set({"--md", "--markdown"}, &EnvTruthCommand::markdown),
                text({"--name"}, &EnvTruthCommand::name, "--name requires a value"),
                comma_list({"--paths"}, &EnvTruthCommand::paths, "--paths requires a comma-separated list"),
                repeated({"--fail-on"}, &EnvTruthCommand::fail_on, "--fail-on requires a kind"),
                set({"--no-orphans"}, &EnvTruthCommand::include_orphans, false),
                set({"--include-orphans"}, &EnvTruthCommand::include_orphans),
                number({"--stale-threshold-days"}, &EnvTruthCommand::stale_threshold_days,
                       {.missing = "--stale-threshold-days requires a numeric value",
                        .bad = "--stale-threshold-days must be a non-negative integer"},
                       std::numeric_limits<std::uint32_t>::max()),
            },
        .positional = append_to(&EnvTruthCommand::roots),
        .option_prefix = "--",
    };
    return parse_words(words, table);
}

}  // namespace corv::cli
