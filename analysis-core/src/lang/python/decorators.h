// Decorator lines of the Python analyser and what they hand to the next
// function: framework and desktop-menu marks (the function becomes a used
// name), web routes (`routes`), pytest fixtures (`pytest_fixtures`), names in
// decorator arguments; and the entry-point passes after the line pass
// (script markers, route frameworks, application objects). Not here: the
// function line itself (declarations).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lang/python/usages.h"
#include "snapshot/file_analysis.h"

namespace corv::lang::python {

// What decorator lines announce to the next function line.
struct DecoratorState {
    bool framework = false;
    bool desktop_menu = false;
    bool fixture = false;
    std::vector<snapshot::RouteInfo> pending_routes;
    std::string registering;  // the first registering decorator's name ("app.get"), empty when none
};

// `statement` starts with "@"; `line` is its 1-based line.
void read_decorator_line(std::string_view statement, std::uint64_t line, DecoratorState& state, UsedNames& uses);

// A function line with an identifier name takes the pending state; `line`
// is its 1-based line.
void hand_over_to_function(std::string_view name, std::uint64_t line, DecoratorState& state,
                           snapshot::FileAnalysis& record, UsedNames& uses);

// A class line takes the registering decorator (the other marks wait for
// the class's first method).
void hand_over_to_class(std::uint64_t line, DecoratorState& state, snapshot::FileAnalysis& record);

// A plain statement line drops the routes and the framework mark; the other
// marks wait for the next function line.
void end_decorators_at_statement(DecoratorState& state);

// `path` is the file's path as the scan gives it.
void add_script_entry_points(std::string_view text, std::string_view path, snapshot::FileAnalysis& record,
                             UsedNames& uses);
void add_route_entry_points(snapshot::FileAnalysis& record);
void add_application_entry_points(std::string_view text, snapshot::FileAnalysis& record);

}  // namespace corv::lang::python
