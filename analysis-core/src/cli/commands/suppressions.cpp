/*
 * Checks the root, turns the requested kinds into a filter, collects the silencers that pass it
 * and prints them in one of three shapes. Both checks run before the collection, so a bad root or
 * kind ends with status 2 and nothing on stdout. Finding silencers, or finding none, ends with
 * status 0 either way.
 */
#include "cli/commands/suppressions.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "common/paths/paths.h"
#include "findings/silencers/silencer_inventory.h"
#include "findings/silencers/silencer_kind_tokens.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace fs = std::filesystem;
using analyzer::findings::SilencerFilter;

Exit run_suppressions_command(const SuppressionsCommand& command, const GlobalFlags& flags) {
    const std::string root = command.root.value_or(".");
    const fs::path native_root = paths::to_native(root);
    std::error_code error;
    (void)fs::status(native_root, error);
    if (error) {
        platform::write_stderr("[corv][suppressions] root '" + output::visible(root) + "' does not exist\n");
        return Exit{2};
    }
    SilencerFilter filter;
    if (std::optional<std::string> unknown = analyzer::findings::build_silencer_filter(command.kinds, filter)) {
        platform::write_stderr("[corv][suppressions] unknown --type token '" + output::visible(*unknown) +
                               "'. Valid: " +
                               analyzer::findings::valid_silencer_kinds(analyzer::findings::SilencerKindOrder::display) + "\n");
        return Exit{2};
    }
    // With fixtures included the pattern list is simply empty; otherwise the patterns loaded for
    // this root go to the collector.
    const std::vector<std::string> patterns =
        command.include_fixtures ? std::vector<std::string>{} : analyzer::findings::load_semgrepignore(native_root);
    const analyzer::findings::SilencerInventory inventory =
        analyzer::findings::collect_silencers(native_root, filter, patterns);
    // JSON wins over the summary, whether asked for on the command or globally. Without any kind
    // the filter is empty and the summary is printed even if it was not requested, so the plain
    // list needs at least one kind.
    if (command.json || flags.json) {
        platform::write_stdout(analyzer::findings::silencers_to_json(inventory.records) + "\n");
    } else if (command.summary || filter.empty()) {
        platform::write_stdout(output::visible_lines(
            analyzer::findings::silencer_summary_text(inventory, root, !command.include_fixtures)));
    } else {
        platform::write_stdout(output::visible_lines(analyzer::findings::silencer_list_text(inventory.records)));
    }
    return Exit{0};
}

}  // namespace corv::cli
