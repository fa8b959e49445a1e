// The doctor's table from hand-made reports: scan references, the columns
// without scope states, and the 5 GB warning's strict threshold.
#include <gtest/gtest.h>

#include <string>

#include "cli/commands/doctor_report.h"

namespace corv::cli {
namespace {

// Fills in just the id and the size. The root, commit, branch and scan time stay unset, which is
// why the table below shows its (unknown ...) placeholders.
cache_identity::CachedProject project(std::string id, std::optional<std::uint64_t> size) {
    cache_identity::CachedProject entry;
    entry.project_id = std::move(id);
    entry.cache_size_bytes = size;
    return entry;
}

// One entry is changed step by step through the four combinations: neither value, commit alone,
// both joined with @, and branch alone after the commit is reset.
TEST(DoctorReport, ScanReference) {
    cache_identity::CachedProject entry;
    EXPECT_EQ(format_scan_ref(entry), "(unknown ref)");
    entry.last_scan_commit = "abc";
    EXPECT_EQ(format_scan_ref(entry), "abc");
    entry.last_scan_branch = "main";
    EXPECT_EQ(format_scan_ref(entry), "main@abc");
    entry.last_scan_commit.reset();
    EXPECT_EQ(format_scan_ref(entry), "main");
}

// The sizes of the entries are added up before the comparison. 2.5 and 2.5 billion bytes give
// exactly 5 billion and no warning; 5,000,000,001 bytes, one more than the limit, do warn. An
// entry of unknown size adds nothing to the sum and does not suppress the warning.
TEST(DoctorReport, WarnsOnlyAboveFiveGigabytes) {
    struct Case {
        std::uint64_t first;
        std::optional<std::uint64_t> second;
        bool warns;
    };
    for (const Case& test : {Case{2'500'000'000, 2'500'000'000, false}, Case{2'500'000'000, 2'800'000'001, true},
                             Case{5'000'000'001, std::nullopt, true}}) {
        DoctorReport report;
        report.entries = {{project("a", test.first), {}, {}}, {project("b", test.second), {}, {}}};
        const std::string text = doctor_report_text(report);
        EXPECT_TRUE(text.starts_with("Cached projects (2 total)\nproject_id | canonical_root | branch@commit | last_scan\n"
                                     "--- | --- | --- | ---\na | (unknown root) | (unknown ref) | (unknown time)\n"))
            << text;
        EXPECT_EQ(text.find("warning: corvane cache is") != std::string::npos, test.warns) << text;
    }
    // Pins the unit of the message: 5,300,000,000 bytes print as 5.3GB in decimal units, where
    // binary ones would give 4.9.
    DoctorReport big;
    big.entries = {{project("a", 5'300'000'000), {}, {}}};
    EXPECT_NE(doctor_report_text(big).find("\nwarning: corvane cache is 5.3GB total, above the 5GB warning threshold\n"
                                           "hint:   run `corv cache list` or `corv cache clean --max-size 5GB --force`\n"),
              std::string::npos);
}

}  // namespace
}  // namespace corv::cli
