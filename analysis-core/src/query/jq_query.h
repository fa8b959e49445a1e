// The jq query engine behind `corv '<filter>'`: compiles a jq filter with
// libjq, binds the --arg/--argjson variables, runs it over one JSON value
// and prints every output as the query mode shows it.
//
// Filters cannot load modules: import/include directives are refused and
// ~/.jq is never read. Numbers inside jq are doubles, so integers above 2^53
// lose precision on the way through a filter; outputs that are whole numbers
// come back as integers.
#pragma once

#include <nlohmann/json.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/error/result.h"

namespace corv::snapshot {
struct Snapshot;
}

namespace corv::analyzer {

using JqVariables = std::vector<std::pair<std::string, std::string>>;

// A query input already in the engine's own form. Runs share it: each takes
// its own reference, so it outlives them until dropped.
class JqInput {
public:
    struct Held;  // the engine value (jq_values.h)

    explicit JqInput(std::unique_ptr<Held> held);
    JqInput(JqInput&&) noexcept;
    JqInput& operator=(JqInput&&) noexcept;
    ~JqInput();

    const Held& held() const { return *held_; }

private:
    std::unique_ptr<Held> held_;
};

// The snapshot view of snapshot_to_value, built straight into engine values
// (no generic JSON tree in between); fails as snapshot_to_value does. When
// `filter` can read only one top-level member (jq_input_scope.h), only that
// member is built, and when it reads only a length, no file record is: the
// filter's outputs are the same. The snapshot may be dropped once this
// returns.
Result<JqInput> snapshot_jq_input(snapshot::Snapshot snapshot, std::string_view filter = ".");

// How each output is printed: with `raw`, a string bare and null as "";
// otherwise JSON, on one line with `compact`, else indented by two spaces.
// Object members come out in byte order of their keys.
struct JqPrint {
    bool raw = false;
    bool compact = false;
};

// The outputs of a run, each printed and followed by a line feed, and
// whether any of them is neither null nor false.
struct JqPrinted {
    std::string text;
    bool any_truthy = false;
};

// The outputs of `filter` over `input`, in order. `string_args` bind $name
// to a string, `json_args` to the parsed JSON text. A failure is an
// InvalidInput error whose message is the whole text to show:
//   compile problems  "In <inline>:\n  - <engine description>" blocks,
//   a bad JSON text   "Invalid JSON in variable: <parser message>",
//   a run error       "Filter execution error: <engine description>"
// (outputs produced before a run error are dropped). The run happens in a
// child watched against jq_budget_from_environment(), which prints the
// outputs from the engine's own values: past its time or memory the error
// is TimedOut or OutOfMemory with the jq_budget.h text.
// libjq reads HOME while compiling, so this hides HOME for that moment: call
// it where no other thread reads the environment (the command-line program).
Result<JqPrinted> run_jq_command(std::string_view filter, const nlohmann::json& input, const JqVariables& string_args,
                                 const JqVariables& json_args, JqPrint print = {});
// The same over an input already converted.
Result<JqPrinted> run_jq_command(std::string_view filter, const JqInput& input, const JqVariables& string_args,
                                 const JqVariables& json_args, JqPrint print = {});

}  // namespace corv::analyzer
