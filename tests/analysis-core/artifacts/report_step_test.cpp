// The report step: the parent directory it creates, the line it prints in
// each mode, how failures read, and how written paths are shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "artifacts/report_html_writer.h"
#include "artifacts/report_step.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// Fails for one file name only, so a test picks the failure through its output path. std::ofstream
// creates no directories, so a report found in a nested path proves that the step made the parent
// first.
Result<void> write_stub_report(const fs::path& output, const std::vector<reports::ReportSection>&, const fs::path&) {
    if (output.filename() == "refused.html") return Error::custom(ErrorKind::PermissionDenied, "no entry");
    std::ofstream(output) << "<html></html>";
    return success();
}

class ReportStep : public ::testing::Test {
protected:
    // The registered writer lives outside the fixture, so it is set again before each test and
    // does not depend on what ran earlier.
    void SetUp() override { register_report_html_writer(write_stub_report); }
    testing::TempDir dir_;
};

TEST_F(ReportStep, CreatesTheParentAndPrintsTheOkLine) {
    const fs::path output = dir_.path() / "out/reports/r.html";
    ::testing::internal::CaptureStderr();
    const Result<void> written = generate_html_report(output, {}, false, dir_.path());
    // Capturing ends here, before the fatal check, so a failed write cannot return from the test
    // with stderr still captured.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[OK] Report \u2192 " + output.string() + "\n");
    ASSERT_TRUE(written);
    EXPECT_TRUE(fs::exists(output));
}

TEST_F(ReportStep, VerboseModePrintsOnlyTheDebugLine) {
    const fs::path output = dir_.path() / "r.html";
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(generate_html_report(output, {}, true, dir_.path()));
    // The debug line replaces the [OK] line; the comparison is exact, so printing both would fail.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[corvane][debug] wrote HTML to " + output.string() + "\n");
}

TEST_F(ReportStep, WriterFailureKeepsItsKind) {
    const fs::path output = dir_.path() / "refused.html";
    ::testing::internal::CaptureStderr();
    const Result<void> written = generate_html_report(output, {}, false, dir_.path());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().kind, ErrorKind::PermissionDenied);
    // The step puts its own context and the output path before the writer's text but passes the
    // kind through, so callers can still tell a permission error from others.
    EXPECT_EQ(written.error().message, "Failed to write HTML report to " + output.string() + ": no entry");
}

TEST_F(ReportStep, ParentThatIsAFileFails) {
    // A regular file named "out" takes the place of the parent directory, so creating it must
    // fail. The end of the message comes from the system, which is why only the beginning is
    // compared.
    std::ofstream(dir_.path() / "out") << "a file";
    const Result<void> written = generate_html_report(dir_.path() / "out/r.html", {}, false, dir_.path());
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().message.starts_with("Failed to create HTML report parent directory " +
                                                    (dir_.path() / "out").string() + ": "))
        << written.error().message;
}

// The working directory belongs to the whole process, so it is saved and put back for later tests.
// TearDown runs before the members are destroyed, so the process has left the temporary directory
// by the time it is removed.
class CurrentDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = fs::current_path();
        fs::current_path(dir_.path());
    }
    void TearDown() override { fs::current_path(saved_); }
    testing::TempDir dir_;
    testing::TempDir elsewhere_;
    fs::path saved_;
};

TEST_F(CurrentDirectory, ShownPaths) {
    // Read back from the system instead of taken from dir_, since the reported path may have its
    // links resolved and would then not match as a prefix.
    const fs::path here = fs::current_path();
    EXPECT_EQ(display_relative_path(here / "reports/r.html"), "./reports/r.html");
    // The directory itself leaves nothing after the prefix, hence a bare "./". A path that is
    // already relative gets no prefix, and one outside the directory stays absolute.
    EXPECT_EQ(display_relative_path(here), "./");
    EXPECT_EQ(display_relative_path("reports/r.html"), "reports/r.html");
    EXPECT_EQ(display_relative_path(elsewhere_.path() / "r.html"), (elsewhere_.path() / "r.html").string());
}

}  // namespace
}  // namespace corv::analyzer
