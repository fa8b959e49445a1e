/*
 * Fills in the scan settings a caller left open from the root itself, and builds the configuration
 * of a plain scan from them. Control runs from `plain_scan_config` through
 * `apply_root_scan_settings` to `apply_detected_stack`, all working on one `RootScanSettings`
 * passed by reference. The order matters: detected ignore directories are taken only while the
 * pattern list is empty, so the ignore file's patterns must be appended after the merge.
 */
#include "scan/root_scan_settings.h"

#include "discover/ignore_rules.h"

namespace corv::analyzer {

namespace {

// An engaged but empty extension set counts as chosen too, and turns detection off.
bool wants_detection(const RootScanSettings& settings) { return !settings.extensions && !settings.preset_tauri; }

// The per-root analysis limit a plain command line has (its --limit default).
constexpr std::uint64_t kPlainAnalyzeLimit = 8;

}  // namespace

void apply_detected_stack(const DetectedStack& detected, RootScanSettings& settings, bool verbose,
                          const NoticeSink& notices) {
    // Python roots or library mode found without an extension or a preset are dropped here as
    // well.
    if (!wants_detection(settings) || (detected.extensions.empty() && !detected.preset)) return;
    if (verbose && !detected.summary.empty()) notices("[corvane][detect] " + detected.summary + "\n");
    // The labels are set only together with the set they describe; with `scan_all` both stay
    // unset.
    if (!detected.extensions.empty() && !settings.scan_all) {
        settings.extensions = detected.extensions;
        settings.detected_stack = detected.labels;
    }
    // Replaces, never merges: one pattern from the caller keeps out all the detected directories.
    if (settings.ignore_patterns.empty()) settings.ignore_patterns = detected.ignore_dirs;
    if (detected.preset == "tauri") settings.preset_tauri = true;
    if (detected.library_mode && !settings.library_mode) {
        settings.library_mode = true;
        if (verbose) notices("[corvane][detect] Detected library/framework project - enabling library mode\n");
    }
    if (settings.py_roots.empty() && !detected.python_roots.empty()) {
        settings.py_roots = detected.python_roots;
        if (verbose) {
            std::string roots;
            for (const std::string& root : detected.python_roots) {
                if (!roots.empty()) roots += ", ";
                roots += root;
            }
            notices("[corvane][detect] Auto-detected Python roots: " + roots + "\n");
        }
    }
}

void apply_root_scan_settings(const std::string& root, RootScanSettings& settings, bool verbose,
                              const NoticeSink& notices) {
    if (wants_detection(settings)) apply_detected_stack(detect_project_stack(root), settings, verbose, notices);
    // Reached even when detection was skipped, so the caller's own extensions do not switch off
    // the ignore file.
    std::vector<std::string> patterns = load_ignore_patterns(root).patterns;
    if (patterns.empty()) return;
    if (verbose) notices("[corv] loaded " + std::to_string(patterns.size()) + " patterns from .corvignore\n");
    settings.ignore_patterns.insert(settings.ignore_patterns.end(), patterns.begin(), patterns.end());
}

ScanConfig plain_scan_config(const std::string& root, bool verbose, const NoticeSink& notices) {
    RootScanSettings settings;
    apply_root_scan_settings(root, settings, verbose, notices);
    ScanConfig config;
    config.roots = {root};
    config.ignore_patterns = std::move(settings.ignore_patterns);
    config.extensions = std::move(settings.extensions);
    config.detected_stack = std::move(settings.detected_stack);
    config.py_roots = std::move(settings.py_roots);
    config.respect_git_ignore = true;
    config.verbose = verbose;
    config.write_artifacts = false;
    config.library_mode = settings.library_mode;
    config.artifacts.analyze_limit = kPlainAnalyzeLimit;
    return config;
}

}  // namespace corv::analyzer
