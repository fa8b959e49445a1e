// What the scan of the roots passed over, told once per scan: the files of
// languages the detected stack leaves out, counted per extension, and the
// entries that could not be read.
#pragma once

#include <cstddef>
#include <string>

#include "scan/parallel_roots.h"
#include "scan/scan_config.h"

namespace corv::analyzer {

// The warning lines (each ended by "\n"), or nothing.
std::string walk_warnings(const ScanResults& scan, const ScanConfig& config);

// How many entries of all roots could not be read.
std::size_t unreadable_count(const ScanResults& scan);

}  // namespace corv::analyzer
