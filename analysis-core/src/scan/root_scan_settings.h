// The settings a scan of a root takes from the root itself: the detected
// stack's settings the caller left open, and the patterns of the root's
// ignore file. Every front end applies them, so that a snapshot in the shared
// cache does not depend on which program wrote it.
//
// Trap: `ScanConfig{}` is not the command line's defaults: its
// `respect_git_ignore` is false, while a plain `corv` scan respects
// .gitignore. Build a plain scan's configuration with `plain_scan_config`.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "discover/stack_detection.h"
#include "scan/scan_config.h"
#include "support/notice_sink.h"

namespace corv::analyzer {

// The five settings the detection and the ignore file may fill.
struct RootScanSettings {
    std::optional<std::set<std::string>> extensions;  // none: not chosen
    std::vector<std::string> ignore_patterns;
    std::vector<std::string> py_roots;
    bool library_mode = false;
    bool preset_tauri = false;
    // --scan-all: every language the analysers know, whatever the stack.
    bool scan_all = false;
    // The labels of the detected stack ("A + B") when `extensions` is its set.
    std::optional<std::string> detected_stack;
};

// The merge of a detected stack: nothing when the caller chose extensions or
// the Tauri preset; the caller's own lists and switches win. With `verbose`
// it says what it took ("[corvane][detect] ...").
void apply_detected_stack(const DetectedStack& detected, RootScanSettings& settings, bool verbose,
                          const NoticeSink& notices);

// Detects the stack of `root` (the first root as typed) and merges it, then
// appends the patterns of the root's ignore file ("[corv] loaded N patterns
// from .corvignore" with `verbose`).
void apply_root_scan_settings(const std::string& root, RootScanSettings& settings, bool verbose,
                              const NoticeSink& notices);

// The configuration of a plain scan of `root`: every option at the command
// line's default but `verbose`, the root's own settings applied, .gitignore
// respected and no artifacts written. The stack detection is part of it, as
// in every rescan a query triggers.
ScanConfig plain_scan_config(const std::string& root, bool verbose, const NoticeSink& notices);

}  // namespace corv::analyzer
