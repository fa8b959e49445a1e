/*
 * Merges a detected project stack into the options in place, filling gaps and leaving given values
 * alone. One function detects and then calls the other, which can also be used alone with a stack
 * detected elsewhere. Both test the same condition first, so chosen extensions or the Tauri preset
 * switch off the whole merge, not just the extension part.
 */
#include "cli/classic/autodetect.h"

#include "platform/stdio.h"

namespace corv::cli {

namespace {

bool wants_project_autodetect(const CliOptions& options) { return !options.extensions && !options.preset_tauri; }

}  // namespace

void apply_project_autodetect(const std::string& root, CliOptions& options) {
    // Checked before detection so that no project is examined when the result would be dropped.
    if (!wants_project_autodetect(options)) return;
    apply_detected_stack(analyzer::detect_project_stack(root), options);
}

void apply_detected_stack(const analyzer::DetectedStack& detected, CliOptions& options) {
    if (!wants_project_autodetect(options) || (detected.extensions.empty() && !detected.preset)) return;
    if (options.verbose && !detected.summary.empty()) {
        platform::write_stderr("[corvane][detect] " + detected.summary + "\n");
    }
    // --scan-all takes every language the analysers know, whatever the stack.
    if (!detected.extensions.empty() && !options.scan_all) {
        options.extensions = detected.extensions;
        options.detected_stack = detected.labels;
    }
    // The list is taken whole or not at all: a single ignore path from the user keeps out every
    // detected one.
    if (options.ignore_paths.empty()) options.ignore_paths = detected.ignore_dirs;
    if (detected.preset == "tauri") options.preset_tauri = true;
    if (detected.library_mode && !options.library_mode) {
        options.library_mode = true;
        if (options.verbose) {
            platform::write_stderr("[corvane][detect] Detected library/framework project - enabling library mode\n");
        }
    }
    if (options.py_roots.empty() && !detected.python_roots.empty()) {
        options.py_roots = detected.python_roots;
        if (options.verbose) {
            std::string roots;
            for (const std::string& root : detected.python_roots) {
                if (!roots.empty()) roots += ", ";
                roots += root;
            }
            platform::write_stderr("[corvane][detect] Auto-detected Python roots: " + roots + "\n");
        }
    }
}

}  // namespace corv::cli
