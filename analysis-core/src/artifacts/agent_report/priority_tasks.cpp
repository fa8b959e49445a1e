/*
 * Turns the head of the quick-win list into priority tasks. Most fields are copied over; the win's
 * kind is looked up in a constant table that gives the risk level and the way to verify, and the
 * command text is then built from the win's target or taken from its own trace command.
 */
#include "artifacts/agent_report/priority_tasks.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "output/shell_visible_quote.h"

namespace corv::analyzer {

namespace {

constexpr std::size_t kPriorityTasks = 10;

enum class Verify { trace, where_symbol, cycles, own_trace };

struct KindRule {
    std::string_view kind;
    std::string_view risk;
    Verify verify;
};

// Kinds are compared as exact text with those set in quick_wins.cpp, so a kind renamed there but
// not here falls through to kOtherKind without an error.
constexpr KindRule kKindRules[] = {
    {"missing_handler", "high", Verify::trace},       {"unregistered_handler", "high", Verify::trace},
    {"unused_handler", "low", Verify::trace},         {"dead_export", "low", Verify::where_symbol},
    {"opaque_passthrough", "medium", Verify::where_symbol}, {"circular_import", "medium", Verify::cycles},
};
constexpr KindRule kOtherKind{"", "medium", Verify::own_trace};

const KindRule& rule_for(std::string_view kind) {
    const auto* rule = std::find_if(std::begin(kKindRules), std::end(kKindRules),
                                    [&](const KindRule& candidate) { return candidate.kind == kind; });
    // The table and the fallback both have static storage, so the returned reference outlives the
    // call.
    return rule != std::end(kKindRules) ? *rule : kOtherKind;
}

std::string verify_command(Verify verify, const QuickWin& win) {
    switch (verify) {
        case Verify::trace: return "corv trace " + output::bash_word(win.target);
        case Verify::where_symbol: return "corv query where-symbol " + output::bash_word(win.target);
        case Verify::cycles: return "corv cycles --explain";
        case Verify::own_trace: break;
    }
    // Reached only through own_trace; a win that carries no trace command gets the health command
    // instead.
    return win.trace_cmd.value_or("corv health");
}

}  // namespace

std::vector<reports::PriorityTask> build_priority_tasks(const std::vector<QuickWin>& quick_wins) {
    std::vector<reports::PriorityTask> tasks;
    for (std::size_t i = 0; i < quick_wins.size() && i < kPriorityTasks; ++i) {
        const QuickWin& win = quick_wins[i];
        const KindRule& rule = rule_for(win.kind);
        tasks.push_back({.priority = win.priority,
                         .kind = win.kind,
                         .target = win.target,
                         .location = win.location,
                         .why = win.why,
                         .risk = std::string(rule.risk),
                         .fix_hint = win.fix_hint,
                         .verify_cmd = verify_command(rule.verify, win)});
    }
    return tasks;
}

}  // namespace corv::analyzer
