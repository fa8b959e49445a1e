// The changed-file summary's three forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/snapshot_diff/changed_files_report.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;
using snapshot::ChangedFile;
using snapshot::ChangeStatus;

// Pins the exact output of the changed-file summary as plain text, as an indented JSON report and
// as one compact JSON line per change. The tests share one list of changes, built with this
// helper, which leaves a path unset when it is given nullopt.
ChangedFile entry(ChangeStatus status, std::optional<std::string> old_path, std::optional<std::string> new_path) {
    ChangedFile change;
    change.status = status;
    if (old_path) change.old_path = fs::path(*old_path);
    if (new_path) change.new_path = fs::path(*new_path);
    return change;
}

// Tests pick entries by position, [1] for the deletion and [3] for the rename, so new ones belong
// at the end.
const std::vector<ChangedFile> kChanges = {
    entry(ChangeStatus::Added, "b.txt", "b.txt"),
    entry(ChangeStatus::Deleted, "gone.ts", std::nullopt),
    entry(ChangeStatus::Modified, "src//a.ts", "src/a.ts"),
    entry(ChangeStatus::Renamed, "old.ts", "new.ts"),
    entry(ChangeStatus::Copied, std::nullopt, "copy.ts"),
    entry(ChangeStatus::Modified, std::nullopt, std::nullopt),
};

TEST(ChangedFilesReport, Text) {
    // The last change has neither path: it counts towards the 6 but gets no line. A modified file
    // shows its old path as stored, double slash included.
    EXPECT_EQ(render_changed_files_text(kChanges, "HEAD~1"),
              "Changed Files (6)\n  From: HEAD~1\n  To:   HEAD\n\n"
              "  + b.txt\n  - gone.ts\n  ~ src//a.ts\n  R old.ts -> new.ts\n  C copy.ts\n");
    EXPECT_EQ(render_changed_files_text({}, "HEAD"), "Changed Files (0)\n  From: HEAD\n  To:   HEAD\n\n");
}

TEST(ChangedFilesReport, Json) {
    EXPECT_EQ(render_changed_files_json({}, "HEAD").value(),
              "{\n  \"changed_files\": [],\n  \"from\": \"HEAD\",\n  \"to\": \"HEAD\",\n  \"total\": 0\n}");
    EXPECT_EQ(render_changed_files_json({kChanges[1]}, "v1").value(),
              "{\n  \"changed_files\": [\n    {\n      \"new_path\": null,\n      \"old_path\": \"gone.ts\",\n"
              "      \"status\": \"Deleted\"\n    }\n  ],\n  \"from\": \"v1\",\n  \"to\": \"HEAD\",\n  \"total\": 1\n}");
    // The compact line puts old_path first, whereas the report above sorts its keys by name.
    EXPECT_EQ(render_changed_file_line(kChanges[3]).value(),
              "{\"old_path\":\"old.ts\",\"new_path\":\"new.ts\",\"status\":\"Renamed\"}");

    // The byte 0xFF never occurs in valid UTF-8, so both JSON forms must return an error instead
    // of altering the path.
    const ChangedFile bad = entry(ChangeStatus::Added, "x\xff", "x\xff");
    EXPECT_EQ(render_changed_files_json({bad}, "v1").error().message, "path contains invalid UTF-8 characters");
    EXPECT_EQ(render_changed_file_line(bad).error().message, "path contains invalid UTF-8 characters");
}

}  // namespace
}  // namespace corv::analyzer::findings
