/*
 * Writes the HTML report and tells the user about it on stderr. The page is prepared before the
 * output directory is made; the shared second half then creates the directory, runs the write step
 * it was handed and prints where the report went. Errors keep their kind and gain the path
 * concerned.
 */
#include "artifacts/report_step.h"

#include <optional>
#include <system_error>

#include <fmt/format.h>

#include "artifacts/report_html_writer.h"
#include "common/paths/paths.h"
#include "output/status_line.h"
#include "platform/stdio.h"
#include "platform/terminal.h"
#include "support/progress.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

Result<void> generate_html_report(const fs::path& output, const std::vector<reports::ReportSection>& sections,
                                  bool verbose, const fs::path& project_root) {
    // The prepared step may refer to these arguments, so it is run before this function returns.
    // Its gate succeeds at once, as there is no other work to wait for here.
    const PreparedReportHtmlWrite write = prepare_report_html_file(output, sections, project_root);
    return write_prepared_html_report(output, [&] { return write([] { return success(); }); }, verbose);
}

Result<void> write_prepared_html_report(const fs::path& output, const std::function<Result<void>()>& write,
                                        bool verbose) {
    const fs::path parent = output.parent_path();
    // A bare file name such as `report.html` has an empty parent, and there is nothing to create.
    if (!parent.empty()) {
        std::error_code error;
        fs::create_directories(parent, error);
        if (error) {
            const Error cause = Error::from_errno(error.value());
            return Error::custom(cause.kind, fmt::format("Failed to create HTML report parent directory {}: {}",
                                                         paths::from_native(parent), render_display(cause)));
        }
    }
    std::optional<progress::Spinner> spinner;
    if (!verbose) spinner.emplace(progress::start_spinner("Generating HTML report..."));
    Result<void> written = write();
    // The spinner is cleared before the result is looked at, so neither an error nor the closing
    // line is printed over it.
    if (spinner) spinner->finish_and_clear();
    if (!written) {
        return Error::custom(written.error().kind, fmt::format("Failed to write HTML report to {}: {}",
                                                               paths::from_native(output),
                                                               render_display(written.error())));
    }
    const std::string shown = display_relative_path(output);
    if (verbose) platform::write_stderr("[corvane][debug] wrote HTML to " + shown + "\n");
    else print_ok_line("Report \u2192 " + shown);
    return success();
}

void print_ok_line(std::string_view message) {
    platform::write_stderr(
        output::render_status_line(output::StatusMark::Ok, message, platform::colors_enabled(platform::Stream::Stdout)));
}

std::string display_relative_path(const fs::path& path) {
    std::error_code error;
    const fs::path current = fs::current_path(error);
    if (!error) {
        // When stripping leaves `out/report.html`, the path is shown as `./out/report.html`. A
        // path outside the current directory, or a current directory that cannot be read, gives
        // the path as it came.
        if (const auto below = paths::strip_prefix(path.native(), current.native())) {
            return "./" + paths::from_native(fs::path(std::string(*below)));
        }
    }
    return paths::from_native(path);
}

}  // namespace corv::analyzer
