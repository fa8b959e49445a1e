/*
 * Finds effect hook calls in a parsed script and judges each callback by the words in its body.
 * lint_react_effects filters by extension and by hook name before it pays for a parse, then lets
 * an EffectLinter walk the tree. For each call the walk meets, the linter extracts the callback's
 * body, runs independent text checks on it and appends a finding per failed check. The tree only
 * locates the effects; what happens inside them is decided by substring tests.
 */
#include "lints/react_effect_lint.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>

#include "common/text/matching.h"
#include "common/text/needle.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "lang/js/parse_mode.h"
#include "lang/js/syntax_tree.h"

namespace corv::analyzer::lint {

const std::array<ReactLintRule, 4> REACT_LINT_RULES{{
    {"react/async-effect-no-cleanup", "high", "useEffect with async operation but no cleanup - race condition risk",
     "Add a cleanup function: return () => { cancelled = true; };"},
    {"react/settimeout-no-cleanup", "medium", "useEffect with setTimeout but no clearTimeout in cleanup",
     "Add cleanup: const timer = setTimeout(...); return () => clearTimeout(timer);"},
    {"react/setinterval-no-cleanup", "high", "useEffect with setInterval but no clearInterval in cleanup - memory leak",
     "Add cleanup: const interval = setInterval(...); return () => clearInterval(interval);"},
    {"react/eventlistener-no-cleanup", "medium", "useEffect with addEventListener but no removeEventListener in cleanup",
     "Add cleanup: return () => element.removeEventListener(...);"},
}};

namespace {

using text::contains;
using text::contains_any;

using js::Field;
using js::Node;
using js::NodeKind;

// Positions in REACT_LINT_RULES: reordering the table without this enum would attach the wrong
// texts to a finding. The enum is unscoped so that a value serves directly as an index.
enum RuleIndex : std::size_t { async_rule = 0, timeout_rule = 1, interval_rule = 2, listener_rule = 3 };

// A returned value that could be a cleanup function: not empty and not one of
// the plain constants.
bool returns_cleanup_value(std::string_view line) {
    // The keyword includes its space, so a bare `return;` is no cleanup. `return stop;` leaves
    // "stop" and counts; `return null;` leaves "null" and does not.
    constexpr std::string_view keyword = "return ";
    if (line.size() < keyword.size() || !line.starts_with(keyword)) return false;
    std::string_view value = line.substr(keyword.size());
    while (value.ends_with(';')) value.remove_suffix(1);
    const std::string lowered = text::ascii_lower(text::trim(value));
    if (lowered.empty()) return false;
    return lowered != "false" && lowered != "undefined" && lowered != "0" && lowered != "null" && lowered != "true";
}

// The three phrases count anywhere in the body, as in `if (on) return () => off();`. Any other
// returned value counts only when `return` begins its trimmed line.
bool has_cleanup_return(std::string_view body) {
    if (contains_any(body, {"return ()", "return function", "return async ()"})) return true;
    const std::vector<std::string_view> lines = text::split_lines(body);
    return std::any_of(lines.begin(), lines.end(),
                       [](std::string_view line) { return returns_cleanup_value(text::trim(line)); });
}

// The first argument of a call, comments left out.
Node first_argument(Node call) {
    const Node arguments = call.field(Field::arguments);
    // A call can carry something other than a parenthesised list, such as a template string; it
    // then has no first argument.
    if (!arguments.is(NodeKind::arguments)) return {};
    for (const Node& argument : arguments.named_children()) {
        if (!argument.is(NodeKind::comment)) return argument;
    }
    return {};
}

bool is_effect_callee(Node callee, std::string_view source) {
    // Only a bare name is accepted; in `React.useEffect(...)` the callee is a member access, not
    // an identifier.
    if (!callee.is(NodeKind::identifier)) return false;
    const std::string_view name = callee.text(source);
    return name == "useEffect" || name == "useLayoutEffect";
}

// The callback's body, when the call is an effect hook given a function.
std::optional<Node> effect_body(Node call, std::string_view source) {
    if (!is_effect_callee(call.field(Field::function), source)) return std::nullopt;
    const Node callback = first_argument(call);
    // The function must be written in place: `useEffect(run, [])` passes a name, which has no body
    // to judge here.
    if (!callback.is(NodeKind::arrow_function) && !callback.is(NodeKind::function_expression) &&
        !callback.is(NodeKind::generator_function)) {
        return std::nullopt;
    }
    const Node body = callback.field(Field::body);
    if (body.is_null()) return std::nullopt;
    return body;
}

// 1-based line and byte column of an offset.
std::pair<std::uint64_t, std::uint64_t> line_and_column(std::string_view source, std::size_t offset) {
    // The offset is clamped because substr throws when its start lies past the end, and so that
    // only text before the offset is counted.
    const std::string_view before = source.substr(0, std::min(offset, source.size()));
    const std::uint64_t line = 1 + static_cast<std::uint64_t>(std::count(before.begin(), before.end(), '\n'));
    const std::size_t newline = before.rfind('\n');
    const std::uint64_t column = newline == std::string_view::npos ? offset + 1 : offset - newline;
    return {line, column};
}

// `source` must be the text the tree was parsed from, since node offsets index into it. Both views
// have to outlive the walk; the findings copy what they need.
struct EffectLinter {
    std::string_view source;
    std::string_view finding_path;
    std::vector<ReactLintFinding> findings;

    // The position is the start of the hook call, not of the offending statement, so several
    // findings of one effect share line and column.
    void report_react_finding(std::size_t call_start, RuleIndex index) {
        const ReactLintRule& rule = REACT_LINT_RULES[index];
        const auto [line, column] = line_and_column(source, call_start);
        findings.push_back({std::string(finding_path), line, column, std::string(rule.rule), std::string(rule.severity),
                            std::string(rule.message), std::string(rule.suggestion), std::nullopt});
    }

    void visit_effect_call(Node call) {
        const std::optional<Node> body_node = effect_body(call, source);
        if (!body_node) return;
        // A node reaching past the text yields an empty body, in which no check finds its word.
        const std::string_view body =
            body_node->end() > source.size() ? std::string_view{}
                                             : source.substr(body_node->start(), body_node->end() - body_node->start());
        const bool has_async = contains_any(body, {"async", "await"});
        const bool has_cleanup = has_cleanup_return(body);
        // Words of a flag that the effect tests before using a late result; they excuse the async
        // check only.
        const bool guarded = contains_any(body, {"cancelled", "isMounted", "isMount", "aborted"});
        if (!guarded && has_async && !has_cleanup && !contains(body, "AbortController")) {
            report_react_finding(call.start(), async_rule);
        }
        // Either a clearTimeout or any cleanup return is enough here. The checks do not exclude
        // one another: a body with `await` and `setTimeout` but no cleanup gives two findings,
        // async first.
        if (contains(body, "setTimeout") && !contains(body, "clearTimeout") && !has_cleanup) {
            report_react_finding(call.start(), timeout_rule);
        }
        // A cleanup return alone does not excuse an interval.
        if (contains(body, "setInterval") && !contains(body, "clearInterval")) {
            report_react_finding(call.start(), interval_rule);
        }
        // As with intervals, only the matching removal counts, not a cleanup return by itself.
        if (contains(body, "addEventListener") && !contains(body, "removeEventListener")) {
            report_react_finding(call.start(), listener_rule);
        }
    }

    // Every call expression of the tree, outer calls before the calls nested
    // in them, in source order; iterative so deep nesting cannot overflow.
    void walk(Node root) {
        std::vector<Node> pending{root};
        while (!pending.empty()) {
            // Copied, because pop_back ends the life of the element.
            const Node node = pending.back();
            pending.pop_back();
            // The children of an effect call are walked too, so an effect nested in another is
            // judged by itself, while its text also counts as part of the outer body.
            if (node.is(NodeKind::call_expression)) visit_effect_call(node);
            // A stack hands back the last child first, so source order depends on this object: it
            // must be created before the pushes and live until they are done.
            const js::PopOrder order(pending);
            for (const Node child : node.named_children()) pending.push_back(child);
        }
    }
};

}  // namespace

std::vector<ReactLintFinding> lint_react_effects(std::string_view text, std::string_view path,
                                                 std::string_view finding_path) {
    const std::string_view extension = js::file_extension(path);
    if (extension != "ts" && extension != "js" && extension != "tsx" && extension != "jsx") return {};
    // Parsing is the costly step, so a text that names neither hook ends here.
    if (!text::any_in(text, {text::Needle("useEffect"), text::Needle("useLayoutEffect")})) return {};
    // The program owns the tree and must stay alive until the walk is over.
    const std::unique_ptr<js::Program> program = js::parse(text, js::parse_mode_for_path(path));
    if (!program->diagnostics().empty()) return {};
    EffectLinter linter{program->text(), finding_path, {}};
    linter.walk(program->root());
    return std::move(linter.findings);
}

}  // namespace corv::analyzer::lint
