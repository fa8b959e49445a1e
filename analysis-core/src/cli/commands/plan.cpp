/*
 * Builds a refactor plan for each target from one snapshot of the enclosing project, then hands
 * the plans to one output form. Targets are first rewritten to project-relative paths, since the
 * snapshot names files that way. Those without a plan are set aside, and if none has one the run
 * ends early with success. The output helpers thus rely on a list with at least one plan: exactly
 * one takes the single-plan layout, more take the multi-target layout.
 */
#include "cli/commands/plan.h"

#include <fmt/format.h>

#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "cli/commands/snapshot_frame.h"
#include "common/error/result.h"
#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "findings/refactor_plan/plan_builder.h"
#include "findings/refactor_plan/plan_markdown.h"
#include "findings/refactor_plan/plan_script.h"
#include "output/visible_text.h"
#include "platform/open_file.h"
#include "platform/stdio.h"
#include "snapshot/project_root.h"
#include "snapshot/snapshot_store.h"
#include "support/fs_utils.h"

namespace corv::cli {

namespace fs = std::filesystem;
namespace plan = analyzer::findings;

namespace {

using Plans = std::vector<plan::RefactorPlan>;

// `what` names the form that failed, so the three writers share one wording.
void write_error(std::string_view what, const Error& error) {
    platform::write_stderr("[corv][error] Failed to write " + std::string(what) + ": " + render_display(error) + "\n");
}

Result<void> write_markdown(const Plans& plans, const fs::path& path) {
    return plans.size() == 1 ? plan::write_refactor_plan_markdown(plans.front(), path)
                             : plan::write_multi_target_markdown(plans, path);
}

Result<void> write_script(const Plans& plans, const fs::path& path) {
    return plans.size() == 1 ? plan::write_refactor_plan_script(plans.front(), path)
                             : plan::write_multi_target_refactor_script(plans, path);
}

// Returns rendering failures as a Result, so that --all can report them like a failed write; the
// plain --json path calls the variants that return no Result.
Result<std::string> plans_json(const Plans& plans) {
    return plans.size() == 1 ? plan::try_refactor_plan_to_pretty_json(plans.front())
                             : plan::try_refactor_plans_to_pretty_json(plans);
}

// Replaces an existing suffix instead of adding to it: `refactor-plan` becomes `refactor-plan.md`,
// but `plan.v2` becomes `plan.md`. The base is taken by value, so the caller can derive several
// names from it.
fs::path with_extension(fs::path base, std::string_view extension) {
    base.replace_extension(extension);
    return base;
}

// Writes Markdown, JSON and script in that order and stops at the first failure. Files written
// before it stay on disk, so an exit code of 1 can leave part of the set behind.
Exit write_all_forms(const Plans& plans, const PlanCommand& command, const GlobalFlags& flags) {
    const fs::path base = command.output.value_or("refactor-plan");
    const fs::path markdown = with_extension(base, "md");
    const fs::path json = with_extension(base, "json");
    const fs::path script = with_extension(base, "sh");
    if (auto written = write_markdown(plans, markdown); !written) {
        write_error("markdown", written.error());
        return Exit{1};
    }
    Result<std::string> document = plans_json(plans);
    // A rendering error is carried over into the write result, so the single check below covers
    // both steps and no JSON file is written from a failed rendering.
    Result<void> json_written = document ? fs_utils::write_file_atomic(json, *document, fs_utils::FileMode::for_people())
                                         : Result<void>(document.take_error());
    if (!json_written) {
        write_error("JSON", json_written.error());
        return Exit{1};
    }
    if (auto written = write_script(plans, script); !written) {
        write_error("script", written.error());
        return Exit{1};
    }
    if (!flags.quiet) {
        platform::write_stdout("Generated:\n  " + markdown.string() + " (markdown)\n  " + json.string() +
                               " (json)\n  " + script.string() + " (script)\n");
    }
    // Only the Markdown file is opened. The result is dropped on purpose: the files exist by now,
    // so a viewer that does not start must not fail the run. --quiet does not prevent the opening,
    // only `no_open` does.
    if (!command.no_open) (void)platform::open_with_default_application(markdown.string());
    return Exit{0};
}

// Without an output path the script itself goes to stdout, and --quiet does not hide it. With one,
// the path is used as typed and no extension is forced on it, unlike in the --all form.
Exit print_or_write_script(const Plans& plans, const PlanCommand& command, const GlobalFlags& flags) {
    if (!command.output) {
        platform::write_stdout(plans.size() == 1 ? plan::render_refactor_plan_script(plans.front())
                                                 : plan::render_multi_target_refactor_script(plans));
        return Exit{0};
    }
    if (auto written = write_script(plans, *command.output); !written) {
        write_error("script", written.error());
        return Exit{1};
    }
    if (!flags.quiet) platform::write_stdout("Script written to: " + *command.output + "\n");
    return Exit{0};
}

// Follows the same split between stdout and file as the script form, but a written report is also
// opened unless `no_open` is set.
Exit print_or_write_markdown(const Plans& plans, const PlanCommand& command, const GlobalFlags& flags) {
    if (!command.output) {
        platform::write_stdout((plans.size() == 1 ? plan::render_refactor_plan_markdown(plans.front())
                                                  : plan::render_multi_target_markdown(plans)) +
                               "\n");
        return Exit{0};
    }
    if (auto written = write_markdown(plans, *command.output); !written) {
        write_error("markdown", written.error());
        return Exit{1};
    }
    if (!flags.quiet) platform::write_stdout("Report written to: " + *command.output + "\n");
    if (!command.no_open) (void)platform::open_with_default_application(*command.output);
    return Exit{0};
}

// Uses the spinner when there is one, else a plain line on stdout unless quiet. Since a run has at
// least one target, a single entry means there was just one, which is then named: `No files need
// reorganization in src`.
void report_no_plan(HandlerProgress& progress, const std::vector<std::string>& without_plan, const GlobalFlags& flags) {
    if (progress.spinner) {
        finish_handler_progress(progress, "No files need reorganization");
    } else if (!flags.quiet) {
        platform::write_stdout(without_plan.size() == 1
                                   ? "No files need reorganization in " + without_plan.front() + "\n"
                                   : std::string("No files need reorganization in any target\n"));
    }
}

// The project of the current directory: the project that holds it (a
// folder of a project never gets a snapshot or `.corvane/` of its own), else
// the one whose snapshot lies at or above it, else the directory itself. A
// target directory is never a project of its own.
fs::path project_of_current_directory() {
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    // When the current directory cannot be read, `.` stands in for it.
    if (error) return snapshot::pick_project_root({fs::path(".")}, false);
    const fs::path enclosing = snapshot::enclosing_project_root(cwd);
    // Compared with the canonical form, so a current directory reached through a symlink does not
    // look like a different one. An equal result does not settle the matter, and the search for a
    // snapshot goes on.
    if (enclosing != fs_utils::canonical_or_given(cwd)) return enclosing;
    if (std::optional<fs::path> found = snapshot::find_snapshot_root(cwd)) return *found;
    return snapshot::pick_project_root({cwd}, false);
}

// The target as the snapshot names paths, relative to `project`; typed
// unchanged when the current directory is the project's or the target
// lies outside it.
std::string target_in_project(const std::string& typed, const fs::path& project) {
    std::error_code error;
    const fs::path cwd = fs::current_path(error);
    if (error || fs::equivalent(cwd, project, error)) return typed;
    // With project `/work/app` and current directory `/work/app/src`, a typed `ui` becomes
    // `/work/app/src/ui` and then `src/ui`. The weak form is used because the target need not
    // exist on disk.
    const fs::path relative = fs::weakly_canonical(cwd / paths::to_native(typed), error)
                                  .lexically_relative(fs::weakly_canonical(project, error));
    // A target outside the project is caught by its leading `..`: in the same setting
    // `../../other` gives `../other`, so the typed text is returned. An empty result means that no
    // relative path could be formed.
    if (error || relative.empty() || paths::from_native(relative).starts_with("..")) return typed;
    return paths::from_native(relative);
}

}  // namespace

Exit run_plan_command(const PlanCommand& command, const GlobalFlags& flags) {
    HandlerProgress progress = start_handler_progress(flags, "Generating refactor plan...");
    const std::vector<std::string> targets = command.targets.empty() ? std::vector<std::string>{"."} : command.targets;
    const fs::path project = project_of_current_directory();
    // The snapshot belongs to the project, not to a target, so one load serves every target.
    Result<snapshot::Snapshot> snapshot = resolve_snapshot_for_root(paths::from_native(project), flags);
    if (!snapshot) {
        report_snapshot_failure(progress, snapshot.error());
        return Exit{1};
    }
    std::optional<plan::TargetLayout> layout;
    // Left empty when the option is absent, and the plan builder is then called without a layout.
    // A layout that does not parse exits with 2, apart from the 1 used for load and write
    // failures.
    if (command.target_layout) {
        Result<plan::TargetLayout> parsed = plan::parse_target_layout(*command.target_layout);
        if (!parsed) {
            if (progress.spinner) {
                finish_handler_progress_with_error(progress, parsed.error().message);
            } else {
                platform::write_stderr("[corv][error] " + parsed.error().message + "\n");
            }
            return Exit{2};
        }
        layout = std::move(*parsed);
    }
    Plans plans;
    std::vector<std::string> without_plan;
    for (const std::string& target : targets) {
        // A target that is not valid UTF-8 is replaced by `.`, that is, the current directory.
        const std::string typed = target_in_project(text::is_valid_utf8(target) ? target : std::string("."), project);
        plan::PlanBuild built = plan::build_refactor_plan(*snapshot, typed, layout);
        // Files that have to stay are reported on stderr even when the target yields no plan, and
        // --quiet does not silence them.
        for (const plan::PlanSkip& skip : built.skipped) {
            platform::write_stderr("[corv][warning] " + output::visible(skip.source) + " stays: " + skip.reason +
                                   " at " + output::visible(skip.target) + "\n");
        }
        if (built.plan) {
            plans.push_back(std::move(*built.plan));
        } else {
            without_plan.push_back(typed);
        }
    }
    // The last use of the snapshot; the plans and the names in `without_plan` are all that the
    // rest needs.
    memory::leave_to_exit(std::move(*snapshot));
    // Comes before any output flag is looked at, so without a plan no file is written and no JSON
    // is printed, even with --all or --json.
    if (plans.empty()) {
        report_no_plan(progress, without_plan, flags);
        return Exit{0};
    }
    // Totals over all plans: one with 3 moves and 1 shim plus one with 2 moves and none reads `2
    // target(s), 5 moves, 1 shims`.
    std::uint64_t moves = 0;
    std::uint64_t shims = 0;
    for (const plan::RefactorPlan& built : plans) {
        moves += built.stats.files_to_move;
        shims += built.stats.shims_needed;
    }
    finish_handler_progress(
        progress, fmt::format("Generated plan(s): {} target(s), {} moves, {} shims", plans.size(), moves, shims));
    // The order of these checks sets the precedence: --all beats --json, which beats --script, and
    // Markdown is the default. The --json branch prints to stdout and does not consult the output
    // path.
    if (command.all) return write_all_forms(plans, command, flags);
    if (flags.json) {
        platform::write_stdout((plans.size() == 1 ? plan::refactor_plan_to_pretty_json(plans.front())
                                                  : plan::refactor_plans_to_pretty_json(plans)) +
                               "\n");
        return Exit{0};
    }
    if (command.script) return print_or_write_script(plans, command, flags);
    return print_or_write_markdown(plans, command, flags);
}

}  // namespace corv::cli
