// Memory-leak lint of one JavaScript/TypeScript file, by lines and regular
// expressions: module-level maps and sets that only grow, subscriptions never
// unsubscribed, intervals never cleared and event listeners never removed.
// Run on demand by the findings, artifacts and lint commands; never part of
// the scan.
#pragma once

#include <string_view>
#include <vector>

#include "lints/lint_finding.h"

namespace corv::analyzer::lint {

// Never fails. Test-support and service-worker files give no findings.
// Findings come grouped by rule (caches, subscriptions, intervals,
// listeners), each group in line order.
std::vector<MemoryLintFinding> lint_memory_leaks(std::string_view path, std::string_view text);

// Whether the text (lower-cased) shows a bound or eviction for its caches:
// "lru", "maxsize", "max_size", "maxentries", "max_entries", ".delete(" or ".clear(".
bool has_cache_bound_words(std::string_view text);

// Service workers legitimately live for the whole page: the lower-cased path
// ends with "sw.js", "service-worker.js" or "serviceworker.js", or contains
// "/sw/" or "workbox".
bool is_service_worker_path(std::string_view path);

}  // namespace corv::analyzer::lint
