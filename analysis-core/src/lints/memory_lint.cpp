/*
 * Looks for likely memory leaks in one script file by comparing what its text opens with what it
 * closes. lint_memory_leaks first rules files out by literal words and by path, then splits the
 * text into lines and runs the checks of one Linter, which append to a shared list of findings.
 * Most checks weigh the text as a whole before they look at single lines, and a line is then
 * excused by what stands in a window of lines around it. React files skip some of the checks.
 */
#include "lints/memory_lint.h"

#include <algorithm>
#include <array>
#include <string>

#include "common/regex/regex.h"
#include "common/text/matching.h"
#include "common/text/needle.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "discover/test_support.h"

namespace corv::analyzer::lint {

namespace {

using text::contains;
using text::contains_any;

// Leading white space a module-level declaration may still have.
constexpr std::size_t max_module_indent = 4;
// The windows reach a few lines back and much further forward, since the closing call usually
// follows the opening one.
constexpr std::size_t window_before = 5;
constexpr std::size_t subscription_window_after = 50;
constexpr std::size_t window_after = 30;

// The fixed texts of one rule; `report` copies them into each finding.
struct Rule {
    std::string_view id;
    std::string_view severity;
    std::string_view message;
    std::string_view suggestion;
    std::string_view column_of;  // the construct whose position is the column
};

constexpr Rule module_cache_rule{"mem/module-cache-unbounded", "medium",
                                 "Module-level Map/Set without size limit can grow unbounded",
                                 "Consider using LRU cache with max size, or implement eviction logic", "new"};
constexpr Rule subscription_rule{"mem/subscription-leak", "high",
                                 "Subscription created without corresponding unsubscribe - potential memory leak",
                                 "Store subscription and call .unsubscribe() when done, or use takeUntil pattern",
                                 ".subscribe"};
constexpr Rule interval_rule{"mem/global-interval", "high", "setInterval in non-React file without cleanup mechanism",
                             "Store interval ID and call clearInterval() in cleanup logic", "setInterval"};
constexpr Rule listener_rule{"mem/global-event-listener", "medium",
                             "addEventListener outside React lifecycle - ensure cleanup exists",
                             "Ensure removeEventListener is called when listener is no longer needed",
                             ".addEventListener"};

// Each pattern below holds a literal that a text without it cannot match:
// "new" for the Map/Set creation, the rules' `column_of` for the openings.
constexpr text::Needle new_literal("new");
// These three literals are the rules' `column_of`, so changing one of those also changes which
// texts are searched at all; it must stay a part of whatever its pattern matches.
constexpr text::Needle subscribe_literal(subscription_rule.column_of);
constexpr text::Needle interval_literal(interval_rule.column_of);
constexpr text::Needle listener_literal(listener_rule.column_of);
constexpr text::Needle effect_literal("useEffect");

// Only an empty creation assigned straight to a plain name matches: `const seen = new Map()` does,
// `const seen = new Map(entries)` does not.
const regex::Regex& map_set_creation() {
    return CORV_STATIC_REGEX(R"((?:const|let|var)\s+\w+\s*=\s*new\s+(?:Map|Set)\s*\(\s*\))");
}
// The dot right before the word keeps `.unsubscribe(` from counting as a subscription.
const regex::Regex& subscribe_call() { return CORV_STATIC_REGEX(R"(\.subscribe\s*\()"); }
const regex::Regex& unsubscribe_call() { return CORV_STATIC_REGEX(R"(\.unsubscribe\s*\()"); }
const regex::Regex& set_interval_call() { return CORV_STATIC_REGEX(R"(\bsetInterval\s*\()"); }
const regex::Regex& clear_interval_call() { return CORV_STATIC_REGEX(R"(\bclearInterval\s*\()"); }
const regex::Regex& add_listener_call() { return CORV_STATIC_REGEX(R"(\.addEventListener\s*\()"); }
const regex::Regex& remove_listener_call() { return CORV_STATIC_REGEX(R"(\.removeEventListener\s*\()"); }
const regex::Regex& effect_hook_call() { return CORV_STATIC_REGEX(R"(\buseEffect\s*\()"); }

// Lines [index - before, index + after) around a line, joined by "\n".
std::string window_around(const std::vector<std::string_view>& lines, std::size_t index, std::size_t after) {
    // Stops at the first line, as the unsigned subtraction would wrap below zero. For index 10 and
    // `after` 30 the window is the indexes 5 to 39; for index 2 it starts at 0.
    const std::size_t first = index > window_before ? index - window_before : 0;
    const std::size_t end = std::min(lines.size(), index + after);
    std::string window;
    for (std::size_t i = first; i < end; ++i) {
        if (i > first) window += '\n';
        window += lines[i];
    }
    return window;
}

// `lines` are views into the caller's text, which must outlive the linter; the findings own their
// strings.
struct Linter {
    std::string file;
    std::vector<std::string_view> lines;
    std::vector<MemoryLintFinding> findings;

    void report(const Rule& rule, std::size_t index) {
        const std::string_view line = lines[index];
        // The column is that of the construct's first occurrence in the line, or 1 when the line
        // lacks it: in "  const a = new Map()" the offset of "new" is 12, so the column is 13.
        const std::size_t at = line.find(rule.column_of);
        findings.push_back({file, index + 1, at == std::string_view::npos ? 1 : at + 1, std::string(rule.id),
                            std::string(rule.severity), std::string(rule.message), std::string(rule.suggestion),
                            std::nullopt});
    }

    void module_caches(std::string_view text) {
        // A single bounding word anywhere in the text silences the rule for all its maps and sets,
        // whichever of them it belongs to.
        if (!new_literal.in(text) || has_cache_bound_words(text)) return;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // Counted in bytes, so a tab weighs as much as a space: four leading spaces still pass
            // as module level, five do not.
            const std::size_t indent = lines[i].size() - text::trim_start(lines[i]).size();
            if (indent <= max_module_indent && new_literal.in(lines[i]) && map_set_creation().is_match(lines[i])) report(module_cache_rule, i);
        }
    }

    void subscriptions(std::string_view text) {
        if (!subscribe_literal.in(text)) return;  // nothing subscribed
        const std::string lowered = text::to_lower(text);
        // A plain unsubscribe call without arguments anywhere in the text, in any letter case,
        // ends the check. The count below therefore still has to deal with forms such as
        // `.unsubscribe(id)`.
        if (contains_any(lowered, {"unsubscribe()", "unsub()", "unsubscribe?.()"}) ||
            contains(text, "useSyncExternalStore")) {
            return;
        }
        const std::size_t subscribed = subscribe_call().find_all(text).size();
        const std::size_t unsubscribed = unsubscribe_call().find_all(text).size();
        // This also keeps the subtraction below from wrapping.
        if (unsubscribed >= subscribed) return;
        // Findings are capped at the surplus: with three subscriptions and one unsubscription at
        // most two lines are reported, the first ones that nothing excuses. Excused lines use up
        // none of the budget.
        const std::size_t budget = subscribed - unsubscribed;
        std::size_t reported = 0;
        for (std::size_t i = 0; i < lines.size() && reported < budget; ++i) {
            const std::string_view line = lines[i];
            // A line naming "unsub" (so also "unsubscribe") handles its own subscription.
            if (!subscribe_call().is_match(line) || contains(line, "unsub")) continue;
            const std::string window = window_around(lines, i, subscription_window_after);
            // Besides a nearby unsubscription, operators that end the stream by themselves excuse
            // the line.
            if (unsubscribe_call().is_match(window) || contains_any(window, {"takeUntil", "take(1)", "first()"})) {
                continue;
            }
            report(subscription_rule, i);
            ++reported;
        }
    }

    // Lines matching `opened` with no `closed` in their window, when the text
    // opens more than it closes.
    void unbalanced(std::string_view text, const text::Needle& opening, const regex::Regex& opened,
                    const regex::Regex& closed, const Rule& rule) {
        if (!opening.in(text)) return;  // nothing opened
        // Equal counts excuse the whole text. Otherwise each opening line is judged by its own
        // window and there is no cap: with two openings and one closing call far from both, both
        // lines are reported.
        if (closed.find_all(text).size() >= opened.find_all(text).size()) return;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (!opened.is_match(lines[i])) continue;
            if (!closed.is_match(window_around(lines, i, window_after))) report(rule, i);
        }
    }
};

}  // namespace

bool has_cache_bound_words(std::string_view text) {
    return contains_any(text::to_lower(text), {"lru", "maxsize", "max_size", "maxentries", "max_entries", ".delete(",
                                               ".clear("});
}

bool is_service_worker_path(std::string_view path) {
    // Kept in a named string because `view` points into it.
    const std::string lowered = text::to_lower(path);
    const std::string_view view = lowered;
    return view.ends_with("sw.js") || view.ends_with("service-worker.js") || view.ends_with("serviceworker.js") ||
           contains_any(view, {"/sw/", "workbox"});
}

std::vector<MemoryLintFinding> lint_memory_leaks(std::string_view path, std::string_view text) {
    // The text's words first: most files have none, and the path's tests lower-case it.
    if (!text::any_in(text, {new_literal, subscribe_literal, interval_literal, listener_literal})) return {};
    if (findings::is_test_support_file(path) || is_service_worker_path(path)) return {};
    // The ending is compared as it is, without lower-casing.
    const bool is_react = path.ends_with(".tsx") || path.ends_with(".jsx");
    const bool has_effect = effect_literal.in(text) && effect_hook_call().is_match(text);

    // The path goes through a lossy conversion because the findings carry it as text, and its
    // bytes need not be valid UTF-8.
    Linter linter{text::from_utf8_lossy(path), text::split_lines(text), {}};
    // The order of these calls is the order of the groups in the result; nothing sorts the
    // findings afterwards.
    linter.module_caches(text);
    linter.subscriptions(text);
    // Intervals in a React file that calls useEffect are left out here, but a React file without
    // that hook is still checked. Listeners are left out for every .tsx or .jsx file.
    if (!(is_react && has_effect)) {
        linter.unbalanced(text, interval_literal, set_interval_call(), clear_interval_call(), interval_rule);
    }
    if (!is_react) linter.unbalanced(text, listener_literal, add_listener_call(), remove_listener_call(), listener_rule);
    // A member of a local object is not moved implicitly, so without std::move the list would be
    // copied.
    return std::move(linter.findings);
}

}  // namespace corv::analyzer::lint
