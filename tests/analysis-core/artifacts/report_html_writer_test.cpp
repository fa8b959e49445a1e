// The report step reaches the HTML report writer only when the program
// registered one; otherwise it fails plainly.
#include <gtest/gtest.h>

#include "artifacts/report_html_writer.h"

namespace corv::analyzer {
namespace {

TEST(ReportHtmlWriter, FailsPlainlyWhenTheProgramRegisteredNone) {
    const Result<void> result = write_report_html_file("out/report.html", {}, "/");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::Unsupported);
    EXPECT_EQ(result.error().message, "the HTML report writer is not part of this program");
}

TEST(ReportHtmlWriter, HandsTheSectionsToTheRegisteredWriter) {
    static std::size_t sections_seen = 0;
    register_report_html_writer([](const std::filesystem::path&, const std::vector<reports::ReportSection>& sections,
                                   const std::filesystem::path&) -> Result<void> {
        sections_seen = sections.size();
        return success();
    });
    EXPECT_TRUE(write_report_html_file("out/report.html", std::vector<reports::ReportSection>(2), "/"));
    EXPECT_EQ(sections_seen, 2U);
}

}  // namespace
}  // namespace corv::analyzer
