#include "query/jq_query.h"

extern "C" {
#include <jq.h>
#include <unistd.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "common/json/writer.h"
#include "platform/budgeted_child.h"
#include "platform/stdio.h"
#include "query/jq_budget.h"
#include "query/jq_input_scope.h"
#include "query/jq_values.h"

namespace corv::analyzer {

namespace {

constexpr std::string_view kFileName = "<inline>";

// A value as compact JSON text, or nothing when it cannot be written.
std::optional<std::string> compact_text(jv borrowed) {
    std::string text;
    json::Writer writer(text, json::Style::compact);
    if (!write_jv(writer, borrowed)) return std::nullopt;
    return text;
}

// A message or error value as text: strings bare, anything else as JSON.
std::string describe_jv(jv borrowed) {
    if (jv_get_kind(borrowed) == JV_KIND_STRING) return jv_text(borrowed);
    return compact_text(borrowed).value_or("(unprintable value)");
}

// Problems libjq reports while compiling, without its "jq: error: " prefix;
// its closing "jq: N compile error(s)" count is dropped.
struct CompileProblems {
    std::vector<std::string> messages;
};

void collect_compile_problem(void* data, jv message) {
    JvValue owned(message);
    std::string text = describe_jv(owned.get());
    constexpr std::string_view prefix = "jq: error: ";
    if (text.starts_with("jq: ") && text.find(" compile error") != std::string::npos && !text.starts_with(prefix)) {
        return;
    }
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    static_cast<CompileProblems*>(data)->messages.push_back(std::move(text));
}

// `debug` writes ["DEBUG:",<value>] on stderr, as jq does.
void write_debug_line(void*, jv message) {
    JvValue owned(message);
    const std::optional<std::string> value = compact_text(owned.get());
    if (!value) return;
    platform::write_stderr("[\"DEBUG:\"," + *value + "]\n");
}

// The snapshot is the only input: `input` and `inputs` find no more. Without
// a callback libjq 1.6 calls through a null pointer.
jv no_more_inputs(jq_state*, void*) { return jv_invalid(); }

// One problem as a list item; its further lines (libjq echoes the program
// line) are indented under it.
std::string problem_item(std::string_view problem) {
    std::string item = "  - ";
    for (char c : problem) {
        item += c;
        if (c == '\n') item += "    ";
    }
    return item;
}

// Syntax problems are one block each; unresolved names share one block.
std::string render_compile_problems(const std::vector<std::string>& problems) {
    const std::string header = "In " + std::string(kFileName) + ":\n";
    std::vector<std::string> blocks;
    std::string unresolved;
    for (const std::string& problem : problems) {
        const bool name_problem = problem.find(" is not defined") != std::string::npos;
        if (name_problem) {
            unresolved += (unresolved.empty() ? "" : "\n") + problem_item(problem);
        } else {
            blocks.push_back(header + problem_item(problem));
        }
    }
    if (!unresolved.empty()) blocks.push_back(header + unresolved);
    if (blocks.empty()) blocks.push_back(header + problem_item("the filter could not be compiled"));
    std::string text;
    for (std::size_t i = 0; i < blocks.size(); ++i) text += (i ? "\n" : "") + blocks[i];
    return text;
}

bool identifier_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The word the program starts with, after white space and comments. libjq
// accepts module directives (module, import, include) only there.
std::string leading_word(std::string_view filter) {
    const std::size_t at = next_token_at(filter, 0);
    std::size_t end = at;
    while (end < filter.size()) {
        if (identifier_char(filter[end])) {
            ++end;
        } else if (filter.substr(end, 2) == "::" && end + 2 < filter.size() && identifier_char(filter[end + 2])) {
            end += 2;
        } else {
            break;
        }
    }
    return std::string(filter.substr(at, end - at));
}

// libjq 1.6 adds `import "" as ...` of $HOME/.jq to every program it
// compiles; hiding HOME meanwhile keeps a user's file out of the query.
class HomeHidden {
public:
    HomeHidden() {
        if (const char* home = std::getenv("HOME")) {
            saved_ = home;
            ::unsetenv("HOME");
        }
    }
    ~HomeHidden() {
        if (saved_) ::setenv("HOME", saved_->c_str(), 1);
    }
    HomeHidden(const HomeHidden&) = delete;
    HomeHidden& operator=(const HomeHidden&) = delete;

private:
    std::optional<std::string> saved_;
};

// libjq aborts when an allocation fails; the run is in a budgeted child,
// which tells its watcher instead.
[[noreturn]] void exit_out_of_memory(void*) { ::_exit(platform::out_of_memory_exit); }

// The outcome of a run as the child hands it to its watcher: "P", then "1"
// when an output is truthy (else "0"), then the printed text; or "E" and the
// error's kind and message (MessagePack). The text, which can be large,
// goes as it is.
constexpr char kPrinted = 'P';
constexpr char kFailed = 'E';

std::string encode_outcome(const Result<JqPrinted>& outcome) {
    if (outcome) return std::string{kPrinted, outcome->any_truthy ? '1' : '0'} + outcome->text;
    const nlohmann::json message = {{"kind", static_cast<int>(outcome.error().kind)},
                                    {"message", outcome.error().message}};
    const std::vector<std::uint8_t> bytes = nlohmann::json::to_msgpack(message);
    return kFailed + std::string(bytes.begin(), bytes.end());
}

Result<JqPrinted> decode_outcome(std::string bytes) {
    const Error abnormal = query_error("Filter execution error: the jq run ended abnormally");
    if (bytes.size() >= 2 && bytes[0] == kPrinted) {
        const bool any_truthy = bytes[1] == '1';
        bytes.erase(0, 2);
        return JqPrinted{std::move(bytes), any_truthy};
    }
    if (bytes.empty() || bytes[0] != kFailed) return abnormal;
    const nlohmann::json message = nlohmann::json::from_msgpack(bytes.begin() + 1, bytes.end(), true, false);
    if (message.is_discarded() || !message.is_object()) return abnormal;
    return Error::custom(static_cast<ErrorKind>(message.value("kind", static_cast<int>(ErrorKind::Other))),
                         message.value("message", std::string()));
}

// Runs `run` in a child watched against the environment's budget.
Result<JqPrinted> run_within_budget(const std::function<Result<JqPrinted>()>& run) {
    const JqBudget budget = jq_budget_from_environment();
    const platform::ChildBudget limits{.time = budget.time, .memory_bytes = budget.memory_mib << 20};
    Result<platform::ChildOutcome> outcome =
        platform::run_in_budgeted_child(limits, [&] { return encode_outcome(run()); });
    if (!outcome) return query_error("Filter execution error: the jq run could not start: " + outcome.error().message);
    switch (outcome->ending) {
        case platform::ChildEnding::Answered:
            return decode_outcome(std::move(outcome->answer));
        case platform::ChildEnding::OutOfTime:
            return Error::custom(ErrorKind::TimedOut, time_budget_exceeded(budget));
        case platform::ChildEnding::OutOfMemory:
            return Error::custom(ErrorKind::OutOfMemory, memory_budget_exceeded(budget));
        case platform::ChildEnding::Crashed:
            break;
    }
    return query_error("Filter execution error: the jq run ended abnormally (status " +
                       std::to_string(outcome->status) + ")");
}

struct JqStateDeleter {
    void operator()(jq_state* state) const { jq_teardown(&state); }
};

// The variables as one object (name -> value), and the first JSON text that
// does not parse. Unparsable texts are bound to null so that compile
// problems are still found first.
struct BoundVariables {
    jv object;
    std::optional<std::string> invalid_json;
};

BoundVariables bind_variables(const JqVariables& string_args, const JqVariables& json_args) {
    BoundVariables bound{jv_object(), std::nullopt};
    auto text_jv = [](const std::string& text) {
        return jv_string_sized(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
    };
    for (const auto& [name, value] : string_args)
        bound.object = jv_object_set(bound.object, text_jv(name), text_jv(value));
    for (const auto& [name, text] : json_args) {
        jv parsed = jv_parse_sized(text.data(), static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX)));
        if (!jv_is_valid(parsed)) {
            JvValue message(jv_invalid_get_msg(parsed));
            if (!bound.invalid_json) {
                bound.invalid_json = jv_get_kind(message.get()) == JV_KIND_STRING ? jv_text(message.get())
                                                                                  : std::string("not a JSON text");
            }
            parsed = jv_null();
        }
        bound.object = jv_object_set(bound.object, text_jv(name), parsed);
    }
    return bound;
}

// Appends one output as `print` says, and a line feed.
Result<void> print_output(std::string& text, jv borrowed, JqPrint print) {
    const jv_kind kind = jv_get_kind(borrowed);
    if (print.raw && kind == JV_KIND_STRING) {
        text += jv_text(borrowed);
    } else if (!print.raw || kind != JV_KIND_NULL) {
        json::Writer writer(text, print.compact ? json::Style::compact : json::Style::pretty);
        if (Result<void> written = write_jv(writer, borrowed); !written) return written;
    }
    text += '\n';
    return success();
}

// Compiles the filter, then takes the input from `make_input` (so that
// compile problems are reported before conversion problems) and runs.
Result<JqPrinted> run_filter(std::string_view filter, const JqVariables& string_args, const JqVariables& json_args,
                             JqPrint print, const std::function<Result<JvValue>()>& make_input) {
    // Guards the process-wide HOME juggling and libjq's global handlers.
    static std::mutex jq_mutex;
    std::lock_guard hold(jq_mutex);

    if (const std::string word = leading_word(filter); word == "import" || word == "include" || word == "module") {
        return query_error(
            render_compile_problems({"'" + word + "' directives are not supported: filters cannot load modules"}));
    }

    std::unique_ptr<jq_state, JqStateDeleter> jq(jq_init());
    if (!jq) return query_error("Filter execution error: the jq engine could not start");
    CompileProblems problems;
    jq_set_error_cb(jq.get(), collect_compile_problem, &problems);
    jq_set_debug_cb(jq.get(), write_debug_line, nullptr);
    jq_set_input_cb(jq.get(), no_more_inputs, nullptr);
    jq_set_nomem_handler(jq.get(), exit_out_of_memory, nullptr);
    // No library directories: `modulemeta` and friends find nothing on disk.
    jq_set_attr(jq.get(), jv_string("JQ_LIBRARY_PATH"), jv_array());

    BoundVariables variables = bind_variables(string_args, json_args);
    const std::string program(filter);
    bool compiled = false;
    {
        HomeHidden hidden;
        compiled = jq_compile_args(jq.get(), program.c_str(), variables.object) != 0;
    }
    if (!compiled) return query_error(render_compile_problems(problems.messages));
    if (variables.invalid_json) return query_error("Invalid JSON in variable: " + *variables.invalid_json);

    Result<JvValue> converted_input = make_input();
    if (!converted_input) return converted_input.take_error();
    jq_start(jq.get(), converted_input->release(), 0);

    JqPrinted outputs;
    while (true) {
        JvValue next(jq_next(jq.get()));
        if (!jv_is_valid(next.get())) {
            if (jv_invalid_has_msg(next.copy())) {
                JvValue message(jv_invalid_get_msg(next.copy()));
                return query_error("Filter execution error: " + describe_jv(message.get()));
            }
            if (jq_halted(jq.get())) {
                JvValue message(jq_get_error_message(jq.get()));
                if (jv_is_valid(message.get()) && jv_get_kind(message.get()) != JV_KIND_NULL) {
                    return query_error("Filter execution error: " + describe_jv(message.get()));
                }
            }
            break;
        }
        if (Result<void> printed = print_output(outputs.text, next.get(), print); !printed) return printed.take_error();
        const jv_kind kind = jv_get_kind(next.get());
        outputs.any_truthy = outputs.any_truthy || (kind != JV_KIND_NULL && kind != JV_KIND_FALSE);
    }
    return outputs;
}

}  // namespace

JqInput::JqInput(std::unique_ptr<Held> held) : held_(std::move(held)) {}
JqInput::JqInput(JqInput&&) noexcept = default;
JqInput& JqInput::operator=(JqInput&&) noexcept = default;
JqInput::~JqInput() = default;

Result<JqInput> snapshot_jq_input(snapshot::Snapshot snapshot, std::string_view filter) {
    Result<JqInput::Held> held = snapshot_to_jv(std::move(snapshot), input_scope(filter));
    if (!held) return held.take_error();
    return JqInput(std::make_unique<JqInput::Held>(std::move(*held)));
}

Result<JqPrinted> run_jq_command(std::string_view filter, const nlohmann::json& input, const JqVariables& string_args,
                                 const JqVariables& json_args, JqPrint print) {
    return run_within_budget(
        [&] { return run_filter(filter, string_args, json_args, print, [&] { return json_to_jv(input); }); });
}

Result<JqPrinted> run_jq_command(std::string_view filter, const JqInput& input, const JqVariables& string_args,
                                 const JqVariables& json_args, JqPrint print) {
    return run_within_budget([&] {
        return run_filter(filter, string_args, json_args, print, [&]() -> Result<JvValue> {
            if (input.held().deferred) return Error(*input.held().deferred);
            return JvValue(input.held().value.copy());
        });
    });
}

}  // namespace corv::analyzer
