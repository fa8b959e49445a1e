/*
 * Runs a jq filter over one JSON value by converting it to libjq's own values, compiling and
 * executing the program, and converting each result back. A call first refuses module directives,
 * then binds variables, compiles, and reports problems in a fixed order: compile problems,
 * unparsable variables, input conversion, execution. libjq values are reference counted by hand,
 * so each helper either borrows its argument or takes over a reference, and JvRef releases those
 * held across early returns. One mutex covers the whole call, because the home directory variable
 * is altered for the process during compilation.
 */
#include "analyzer/jq_query.h"

extern "C" {
#include <jq.h>
#include <jv.h>
}

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>

#include "common/json/value_writer.h"
#include "platform/stdio.h"

namespace corv::analyzer {

namespace {

constexpr std::string_view kFileName = "<inline>";
// Deeper values than this are refused rather than risking the stack.
constexpr int kMaxDepth = 4096;

// Owns one reference to a jv; libjq functions that take a jv consume it.
class JvRef {
public:
    // Takes over the caller's reference, which must not be freed or passed to a consuming call
    // afterwards. Copying the class is disabled because two owners would free the same reference
    // twice.
    explicit JvRef(jv value) : value_(value) {}
    ~JvRef() { jv_free(value_); }
    JvRef(const JvRef&) = delete;
    JvRef& operator=(const JvRef&) = delete;

    // A new reference for a consuming call.
    jv copy() const { return jv_copy(value_); }
    // Borrowed, for the libjq calls that do not consume.
    jv get() const { return value_; }

private:
    jv value_;
};

// Every failure in this code carries the InvalidInput kind, so callers tell them apart by message
// only.
Error query_error(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

// On success the caller owns the returned value and must free it or pass it to a consuming call.
// Callers start at depth 0; values at depth 4096 are still converted, and 4097 is refused.
Result<jv> to_jv(const nlohmann::json& value, int depth) {
    if (depth > kMaxDepth) return query_error("Filter execution error: input nested too deeply");
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return jv_null();
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? jv_true() : jv_false();
        case nlohmann::json::value_t::number_integer:
            // Numbers are handed over as doubles, so integers beyond 2^53 may be rounded:
            // 9007199254740993 becomes 9007199254740992.
            return jv_number(static_cast<double>(value.get<std::int64_t>()));
        case nlohmann::json::value_t::number_unsigned:
            return jv_number(static_cast<double>(value.get<std::uint64_t>()));
        case nlohmann::json::value_t::number_float:
            return jv_number(value.get<double>());
        case nlohmann::json::value_t::string: {
            const auto& text = value.get_ref<const std::string&>();
            // libjq takes the length as an int, so a longer string would not survive the cast
            // below.
            if (text.size() > static_cast<std::size_t>(INT_MAX))
                return query_error("Filter execution error: string too long");
            return jv_string_sized(text.data(), static_cast<int>(text.size()));
        }
        case nlohmann::json::value_t::array: {
            jv array = jv_array();
            for (const nlohmann::json& element : value) {
                Result<jv> converted = to_jv(element, depth + 1);
                if (!converted) {
                    // The partly built array is a plain jv with no owner object, so it has to be
                    // freed by hand before leaving.
                    jv_free(array);
                    return converted.take_error();
                }
                // The append consumes both the array and the element and returns the array to use
                // from now on; the old handle must not be touched again.
                array = jv_array_append(array, *converted);
            }
            return array;
        }
        case nlohmann::json::value_t::object: {
            jv object = jv_object();
            for (const auto& [key, element] : value.items()) {
                Result<jv> converted = to_jv(element, depth + 1);
                if (!converted) {
                    jv_free(object);
                    return converted.take_error();
                }
                // The set call consumes the object, the key and the value, so nothing is left to
                // free here.
                object = jv_object_set(object, jv_string_sized(key.data(), static_cast<int>(key.size())), *converted);
            }
            return object;
        }
        case nlohmann::json::value_t::binary:
            break;
    }
    return query_error("Filter execution error: input holds binary data");
}

// Whole numbers within the 64-bit ranges come back as integers.
nlohmann::json number_value(double number) {
    constexpr double two_pow_63 = 9223372036854775808.0;
    constexpr double two_pow_64 = 18446744073709551616.0;
    // For example 3.0 becomes the integer 3, -2.0 becomes -2, and 2.5 or 1e30 stay floating point.
    // The upper bound is exclusive because 2^64 itself does not fit the unsigned type and the cast
    // would be undefined. Infinity and NaN fail the first test.
    if (std::isfinite(number) && std::trunc(number) == number) {
        if (number >= 0 && number < two_pow_64) return static_cast<std::uint64_t>(number);
        if (number < 0 && number >= -two_pow_63) return static_cast<std::int64_t>(number);
    }
    return number;
}

// The length is taken in bytes instead of relying on a terminator, so strings with embedded zero
// bytes come through whole. The length call consumes its argument, hence the copy; the value call
// only borrows.
std::string jv_text(jv borrowed) {
    return std::string(jv_string_value(borrowed), static_cast<std::size_t>(jv_string_length_bytes(jv_copy(borrowed))));
}

// Leaves the caller's reference alone. Calls that consume their argument therefore get a copy,
// while the kind, number and iterator calls borrow it.
Result<nlohmann::json> from_jv(jv borrowed, int depth) {
    if (depth > kMaxDepth) return query_error("Filter execution error: output nested too deeply");
    switch (jv_get_kind(borrowed)) {
        case JV_KIND_NULL:
            return nlohmann::json(nullptr);
        case JV_KIND_TRUE:
            return nlohmann::json(true);
        case JV_KIND_FALSE:
            return nlohmann::json(false);
        case JV_KIND_NUMBER:
            return number_value(jv_number_value(borrowed));
        case JV_KIND_STRING:
            return nlohmann::json(jv_text(borrowed));
        case JV_KIND_ARRAY: {
            nlohmann::json array = nlohmann::json::array();
            const int length = jv_array_length(jv_copy(borrowed));
            for (int i = 0; i < length; ++i) {
                // The getter returns a new reference; holding it in JvRef releases it on the error
                // return as well as at the end of each round.
                JvRef element(jv_array_get(jv_copy(borrowed), i));
                Result<nlohmann::json> converted = from_jv(element.get(), depth + 1);
                if (!converted) return converted.take_error();
                array.push_back(std::move(*converted));
            }
            return array;
        }
        case JV_KIND_OBJECT: {
            nlohmann::json object = nlohmann::json::object();
            for (int it = jv_object_iter(borrowed); jv_object_iter_valid(borrowed, it);
                 it = jv_object_iter_next(borrowed, it)) {
                JvRef key(jv_object_iter_key(borrowed, it));
                JvRef element(jv_object_iter_value(borrowed, it));
                Result<nlohmann::json> converted = from_jv(element.get(), depth + 1);
                if (!converted) return converted.take_error();
                object[jv_text(key.get())] = std::move(*converted);
            }
            return object;
        }
        case JV_KIND_INVALID:
            break;
    }
    return query_error("Filter execution error: invalid value");
}

// A message or error value as text: strings bare, anything else as JSON.
std::string describe_jv(jv borrowed) {
    if (jv_get_kind(borrowed) == JV_KIND_STRING) return jv_text(borrowed);
    Result<nlohmann::json> value = from_jv(borrowed, 0);
    return value ? json::value_to_text(*value, json::Style::compact) : std::string("(unprintable value)");
}

// Problems libjq reports while compiling, without its "jq: error: " prefix;
// its closing "jq: N compile error(s)" count is dropped.
struct CompileProblems {
    std::vector<std::string> messages;
};

void collect_compile_problem(void* data, jv message) {
    // The callback receives its own reference to the message and has to release it, including on
    // the early return.
    JvRef owned(message);
    std::string text = describe_jv(owned.get());
    constexpr std::string_view prefix = "jq: error: ";
    // A closing line such as "jq: 2 compile errors" is dropped here. A real problem starting with
    // "jq: error: " is kept even if its text mentions a compile error.
    if (text.starts_with("jq: ") && text.find(" compile error") != std::string::npos && !text.starts_with(prefix)) {
        return;
    }
    if (text.starts_with(prefix)) text.erase(0, prefix.size());
    while (!text.empty() && text.back() == '\n') text.pop_back();
    // The data pointer is the one given to jq_set_error_cb, so the CompileProblems object has to
    // stay alive for as long as the engine may report.
    static_cast<CompileProblems*>(data)->messages.push_back(std::move(text));
}

// `debug` writes ["DEBUG:",<value>] on stderr, as jq does.
void write_debug_line(void*, jv message) {
    JvRef owned(message);
    Result<nlohmann::json> value = from_jv(owned.get(), 0);
    // A value that cannot be converted is left out silently, since debug output must not stop the
    // filter.
    if (!value) return;
    platform::write_stderr("[\"DEBUG:\"," + json::value_to_text(*value, json::Style::compact) + "]\n");
}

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
        // Given one syntax problem and two undefined names, the result is two blocks: the syntax
        // problem under its own header, then both names under a shared one. The names come last
        // whatever order libjq reported them in.
        const bool name_problem = problem.find(" is not defined") != std::string::npos;
        if (name_problem) {
            unresolved += (unresolved.empty() ? "" : "\n") + problem_item(problem);
        } else {
            blocks.push_back(header + problem_item(problem));
        }
    }
    if (!unresolved.empty()) blocks.push_back(header + unresolved);
    // Covers a failed compilation for which no message was collected, so the error text is never
    // just empty.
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
    std::size_t at = 0;
    while (at < filter.size()) {
        const char c = filter[at];
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++at;
        } else if (c == '#') {
            while (at < filter.size() && filter[at] != '\n') ++at;
        } else {
            break;
        }
    }
    std::size_t end = at;
    while (end < filter.size()) {
        if (identifier_char(filter[end])) {
            // A qualified name counts as one word: "import::x" comes back whole and so does
            // "import_x", and neither is mistaken for the directive.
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
        // An unset variable leaves saved_ empty and is not created on the way out, while one set
        // to an empty string is saved and restored as such. The value is copied, since the pointer
        // from getenv need not stay valid after unsetenv.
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

struct JqStateDeleter {
    // jq_teardown wants the address of the pointer because it clears it; the parameter is a local
    // copy, so that has no effect on the unique_ptr.
    void operator()(jq_state* state) const { jq_teardown(&state); }
};

// The variables as one object (name -> value), and the first JSON text that
// does not parse. Unparsable texts are bound to null so that compile
// problems are still found first.
struct BoundVariables {
    // A raw owned reference with no destructor behind it; whoever receives the struct must pass it
    // to a consuming call or free it.
    jv object;
    std::optional<std::string> invalid_json;
};

// Strings are bound first and JSON variables second, so when a name occurs in both, the JSON value
// replaces the string.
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
            // Fetching the message consumes the invalid value, so parsed must be given a new value
            // before it is used again. The first failure is the one kept, and a fixed text stands
            // in when the parser supplies no string message.
            JvRef message(jv_invalid_get_msg(parsed));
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

}  // namespace

Result<std::vector<nlohmann::json>> run_jq_command(std::string_view filter, const nlohmann::json& input,
                                                   const JqVariables& string_args, const JqVariables& json_args) {
    // Guards the process-wide HOME juggling and libjq's global handlers.
    static std::mutex jq_mutex;
    // Held until the function returns, so filters run one at a time across threads, execution
    // included.
    std::lock_guard hold(jq_mutex);

    // Checked before the engine starts. Since the whole leading word is compared, a filter such as
    // "important" passes.
    if (const std::string word = leading_word(filter); word == "import" || word == "include" || word == "module") {
        return query_error(
            render_compile_problems({"'" + word + "' directives are not supported: filters cannot load modules"}));
    }

    std::unique_ptr<jq_state, JqStateDeleter> jq(jq_init());
    if (!jq) return query_error("Filter execution error: the jq engine could not start");
    CompileProblems problems;
    // Both callbacks must be in place before compiling; otherwise the problems would not reach the
    // list rendered below.
    jq_set_error_cb(jq.get(), collect_compile_problem, &problems);
    jq_set_debug_cb(jq.get(), write_debug_line, nullptr);
    // No library directories: `modulemeta` and friends find nothing on disk.
    jq_set_attr(jq.get(), jv_string("JQ_LIBRARY_PATH"), jv_array());

    BoundVariables variables = bind_variables(string_args, json_args);
    // libjq wants a zero-terminated program, which a string_view does not promise.
    const std::string program(filter);
    bool compiled = false;
    {
        // The inner scope brings HOME back right after compilation, before the filter runs. The
        // compile call consumes variables.object, so it must not be used or freed afterwards.
        HomeHidden hidden;
        compiled = jq_compile_args(jq.get(), program.c_str(), variables.object) != 0;
    }
    if (!compiled) return query_error(render_compile_problems(problems.messages));
    if (variables.invalid_json) return query_error("Invalid JSON in variable: " + *variables.invalid_json);

    // The input is converted only after the program has compiled, so a bad filter is reported
    // ahead of bad input. jq_start then consumes the converted value.
    Result<jv> converted_input = to_jv(input, 0);
    if (!converted_input) return converted_input.take_error();
    jq_start(jq.get(), *converted_input, 0);

    std::vector<nlohmann::json> outputs;
    // The filter is a generator: each valid value is one output, and an invalid value ends the
    // run. If that value carries a message the filter failed, and outputs collected so far are
    // dropped in favour of the error.
    while (true) {
        JvRef next(jq_next(jq.get()));
        if (!jv_is_valid(next.get())) {
            if (jv_invalid_has_msg(next.copy())) {
                JvRef message(jv_invalid_get_msg(next.copy()));
                return query_error("Filter execution error: " + describe_jv(message.get()));
            }
            // A filter can also stop itself through the halt functions. A halt with a non-null
            // message is reported as an error; one without ends the run normally and the outputs
            // are kept.
            if (jq_halted(jq.get())) {
                JvRef message(jq_get_error_message(jq.get()));
                if (jv_is_valid(message.get()) && jv_get_kind(message.get()) != JV_KIND_NULL) {
                    return query_error("Filter execution error: " + describe_jv(message.get()));
                }
            }
            break;
        }
        Result<nlohmann::json> output = from_jv(next.get(), 0);
        if (!output) return output.take_error();
        outputs.push_back(std::move(*output));
    }
    return outputs;
}

// Raw mode affects only a top-level string or null: the string "a" prints without quotes and null
// prints as nothing, while ["a"] is still written as JSON. No trailing newline is added for these
// two raw cases.
std::string format_jq_output(const nlohmann::json& value, bool raw, bool compact) {
    if (raw && value.is_string()) return value.get<std::string>();
    if (raw && value.is_null()) return "";
    return json::value_to_text(value, compact ? json::Style::compact : json::Style::pretty);
}

}  // namespace corv::analyzer
