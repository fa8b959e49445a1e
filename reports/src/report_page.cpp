#include "reports/src/report_page.h"

#include <fmt/format.h>

#include "reports/src/html_text.h"

namespace corv::reports {

std::string render_report_page(const ReportPageInput& input) {
    std::string page =
        "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>corv report</title>\n</head>\n<body>\n"
        "<h1>corv report</h1>\n<p>The interactive report view is not part of this build.</p>\n<ul>\n";
    for (const ReportSection& section : input.sections) {
        page += fmt::format("<li>{}: {} files, {} lines</li>\n", escape_html(section.root), section.files_analyzed,
                            section.total_loc);
    }
    page += "</ul>\n</body>\n</html>\n";
    return page;
}

}  // namespace corv::reports
