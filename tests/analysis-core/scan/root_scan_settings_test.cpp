// The root's own scan settings: the detected stack merged where the caller
// left them open (its notices through the sink), the ignore file's patterns
// appended, and the plain scan's configuration.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "scan/root_scan_settings.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

// Checks how a detected stack, an ignore file and the plain scan's defaults end up in the scan
// settings. The first tests pass a hand-built detection straight to the merge, so they need no
// tree on disk; the later ones go through a temporary root. Messages are gathered by a sink that
// appends to a string, which lets a test compare the exact wording or prove silence. The detection
// built here fills extensions, ignore folders, library mode and Python roots at once, so each test
// can see which of them were taken.
DetectedStack python_and_rust() {
    DetectedStack detected;
    detected.extensions = {"py", "rs"};
    detected.ignore_dirs = {"node_modules"};
    detected.library_mode = true;
    detected.python_roots = {"src"};
    detected.summary = "Detected: Python + Rust";
    return detected;
}

// The sink captures this object's address, so the object must stay in place and outlive each call
// of the sink.
struct Notices {
    std::string text;
    NoticeSink sink() {
        return [this](const std::string& line) { text += line; };
    }
};

TEST(DetectedStack, FillsWhatTheCallerLeftOpen) {
    RootScanSettings settings;
    Notices notices;
    // The false argument turns the notices off: all four settings are filled, yet the text stays
    // empty.
    apply_detected_stack(python_and_rust(), settings, false, notices.sink());
    EXPECT_EQ(settings.extensions, (std::set<std::string>{"py", "rs"}));
    EXPECT_EQ(settings.ignore_patterns, std::vector<std::string>{"node_modules"});
    EXPECT_EQ(settings.py_roots, std::vector<std::string>{"src"});
    EXPECT_TRUE(settings.library_mode);
    EXPECT_EQ(notices.text, "");
}

TEST(DetectedStack, CallerSettingsWin) {
    RootScanSettings given;
    given.extensions = std::set<std::string>{"ts"};
    Notices quiet;
    // Extensions given by the caller stop the whole merge, not just that one field: the open
    // ignore list and library mode stay untouched, and even a verbose run prints nothing.
    apply_detected_stack(python_and_rust(), given, true, quiet.sink());
    EXPECT_TRUE(given.ignore_patterns.empty());
    EXPECT_FALSE(given.library_mode);
    EXPECT_EQ(quiet.text, "");

    RootScanSettings own_lists;
    own_lists.ignore_patterns = {"vendor"};
    own_lists.py_roots = {"lib"};
    own_lists.library_mode = true;
    Notices notices;
    // With extensions left open the merge does run, but lists that already have entries are kept
    // whole, not joined. Only the summary is printed, since neither library mode nor the Python
    // roots were taken from the detection.
    apply_detected_stack(python_and_rust(), own_lists, true, notices.sink());
    EXPECT_EQ(notices.text, "[corvane][detect] Detected: Python + Rust\n");
    EXPECT_EQ(own_lists.ignore_patterns, std::vector<std::string>{"vendor"});
    EXPECT_EQ(own_lists.py_roots, std::vector<std::string>{"lib"});
}

TEST(DetectedStack, VerboseSaysWhatItTook) {
    RootScanSettings settings;
    Notices notices;
    apply_detected_stack(python_and_rust(), settings, true, notices.sink());
    EXPECT_EQ(notices.text,
              "[corvane][detect] Detected: Python + Rust\n"
              "[corvane][detect] Detected library/framework project - enabling library mode\n"
              "[corvane][detect] Auto-detected Python roots: src\n");
}

TEST(DetectedStack, NeedsExtensionsOrAPreset) {
    DetectedStack library_only;
    library_only.library_mode = true;
    RootScanSettings unchanged;
    // Library mode alone does not count as a detected stack, so nothing is merged.
    apply_detected_stack(library_only, unchanged, false, [](const std::string&) {});
    EXPECT_FALSE(unchanged.library_mode);

    DetectedStack tauri;
    tauri.preset = "tauri";
    RootScanSettings with_preset;
    apply_detected_stack(tauri, with_preset, false, [](const std::string&) {});
    EXPECT_TRUE(with_preset.preset_tauri);
    EXPECT_FALSE(with_preset.extensions);
}

TEST(RootScanSettings, IgnoreFilePatternsFollowTheDetectedOnes) {
    testing::TempDir root;
    root.write("package.json", "{\"name\":\"x\"}\n");
    root.write(".corvignore", "# comment\nvendor/**\n@corvignore: dead-ok legacy/**\nfixtures\n");
    RootScanSettings settings;
    Notices notices;
    apply_root_scan_settings(root.path().string(), settings, true, notices.sink());
    // Guards the end() - 2 below, which would be undefined on a shorter list. Detection may put
    // its own patterns in front, so only the last two are compared.
    ASSERT_GE(settings.ignore_patterns.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(settings.ignore_patterns.end() - 2, settings.ignore_patterns.end()),
              (std::vector<std::string>{"vendor/**", "fixtures"}));
    // Of the four lines in the ignore file, the comment and the @corvignore line are not counted,
    // which leaves 2.
    EXPECT_TRUE(notices.text.ends_with("[corv] loaded 2 patterns from .corvignore\n")) << notices.text;
}

TEST(PlainScanConfig, RespectsGitIgnoreAndWritesNoArtifacts) {
    testing::TempDir root;
    root.write("package.json", "{\"name\":\"x\"}\n");
    const ScanConfig config = plain_scan_config(root.path().string(), false, [](const std::string&) {});
    EXPECT_EQ(config.roots, std::vector<std::string>{root.path().string()});
    EXPECT_TRUE(config.respect_git_ignore);
    EXPECT_FALSE(config.write_artifacts);
    EXPECT_FALSE(config.verbose);
    EXPECT_TRUE(config.extensions.has_value());
}

}  // namespace
}  // namespace corv::analyzer
