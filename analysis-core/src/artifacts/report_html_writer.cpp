/*
 * Keeps the two registered function pointers and sends report writing through them. Preparing
 * prefers the preparer and otherwise falls back on a step that calls the plain writer, so a
 * program that registers only a writer can use both entry points. The pointers are atomic, so
 * registering and reading them may happen on different threads.
 */
#include "artifacts/report_html_writer.h"

#include <atomic>

namespace corv::analyzer {

namespace {

std::atomic<ReportHtmlWriter> registered_report_html_writer{nullptr};
std::atomic<ReportHtmlPreparer> registered_report_html_preparer{nullptr};

}  // namespace

void register_report_html_writer(ReportHtmlWriter writer) { registered_report_html_writer.store(writer); }

void register_report_html_preparer(ReportHtmlPreparer preparer) { registered_report_html_preparer.store(preparer); }

PreparedReportHtmlWrite prepare_report_html_file(const std::filesystem::path& output,
                                                 const std::vector<reports::ReportSection>& sections,
                                                 const std::filesystem::path& project_root) {
    if (ReportHtmlPreparer preparer = registered_report_html_preparer.load()) {
        return preparer(output, sections, project_root);
    }
    return [&output, &sections, &project_root](const fs_utils::NamingGate& turn) -> Result<void> {
        // The turn comes first: if it fails, its error is the step's result and the writer is
        // never called, so the output stays untouched.
        if (Result<void> go = turn(); !go) return go;
        return write_report_html_file(output, sections, project_root);
    };
}

Result<void> write_report_html_file(const std::filesystem::path& output,
                                    const std::vector<reports::ReportSection>& sections,
                                    const std::filesystem::path& project_root) {
    if (ReportHtmlWriter writer = registered_report_html_writer.load()) return writer(output, sections, project_root);
    return Error::custom(ErrorKind::Unsupported, "the HTML report writer is not part of this program");
}

}  // namespace corv::analyzer
