/*
 * Turns the notes the walk left for each root into warning text. The left-out counts of all roots
 * are added up per extension, unreadable entries are told with their reasons, and unreadable_count
 * supplies the total behind the closing line. Nothing is printed or changed here, so the scan must
 * have filled in its notes before.
 */
#include "scan/walk_warnings.h"

#include <map>

#include "output/visible_text.h"

namespace corv::analyzer {

namespace {

// Unreadable entries named one by one; the rest are counted.
constexpr std::size_t kNamedUnreadable = 20;

}  // namespace

std::string walk_warnings(const ScanResults& scan, const ScanConfig& config) {
    // Keyed by extension, so roots share a line: 3 files in one root and 4 in another give a
    // single count of 7, and the lines come out sorted.
    std::map<std::string, std::size_t> left_out;
    for (const RootScanResult& root : scan.contexts) {
        for (const auto& [extension, count] : root.walk_notes.left_out) left_out[extension] += count;
    }
    std::string text;
    for (const auto& [extension, count] : left_out) {
        text += "[corvane][warn] " + std::to_string(count) + " " + extension + " files left out by the detected stack (" +
                config.detected_stack.value_or("") + "); `corv scan --scan-all` includes them\n";
    }
    std::size_t named = 0;
    for (const RootScanResult& root : scan.contexts) {
        for (const UnreadableEntry& entry : root.walk_notes.unreadable) {
            if (named++ == kNamedUnreadable) break;
            text += "[corvane][warn] skipped unreadable " + output::visible(entry.path) + ": " + entry.reason + "\n";
        }
    }
    if (const std::size_t total = unreadable_count(scan); total > kNamedUnreadable) {
        text += "[corvane][warn] \u2026 and " + std::to_string(total - kNamedUnreadable) + " more\n";
    }
    return text;
}

std::size_t unreadable_count(const ScanResults& scan) {
    std::size_t total = 0;
    for (const RootScanResult& root : scan.contexts) total += root.walk_notes.unreadable.size();
    return total;
}

}  // namespace corv::analyzer
