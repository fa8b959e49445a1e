#include "query/jq_values.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/concurrency/indexed_tasks.h"
#include "common/memory/leave_to_exit.h"
#include "snapshot/value_view.h"

namespace corv::analyzer {

namespace {

// Deeper values than this are refused rather than risking the stack.
constexpr int kMaxDepth = 4096;

int engine_size(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

// Builds engine values. Objects get their members in ascending key order, so
// that the engine lists them in that order too (its objects keep insertion
// order). Member names recur in every record: each is made once and shared.
class JvSink {
public:
    using Value = JvValue;
    using Member = snapshot::ValueMember<JvValue>;

    JvSink() = default;
    ~JvSink() {
        for (auto& [address, name] : names_) jv_free(name.value);
    }
    JvSink(const JvSink&) = delete;
    JvSink& operator=(const JvSink&) = delete;

    Value null() { return Value(jv_null()); }
    Value boolean(bool flag) { return Value(flag ? jv_true() : jv_false()); }
    Value number(std::uint64_t number) { return Value(jv_number(static_cast<double>(number))); }
    Value number(std::int64_t number) { return Value(jv_number(static_cast<double>(number))); }
    Value number(double number) { return Value(jv_number(number)); }

    Value text(std::string_view text) {
        if (text.size() > static_cast<std::size_t>(INT_MAX)) {
            if (!failure_) failure_ = query_error("Filter execution error: string too long");
            return null();
        }
        return Value(jv_string_sized(text.data(), static_cast<int>(text.size())));
    }

    // Sized to the element count: libjq's default array reserves 16 slots,
    // which most snapshot lists (often empty) never use.
    Value array(std::size_t size) { return Value(jv_array_sized(engine_size(size))); }
    void append(Value& array, Value element) { array = Value(jv_array_append(array.release(), element.release())); }

    Value object(std::span<Member> members) {
        jv object = jv_object();
        for (Member& member : members) {
            if (!member.named && member.key.size() > static_cast<std::size_t>(INT_MAX)) {
                text(member.key);  // notes the failure
                continue;
            }
            const jv key = member.named ? name(member.key)
                                        : jv_string_sized(member.key.data(), static_cast<int>(member.key.size()));
            object = jv_object_set(object, key, member.value.release());
        }
        return Value(object);
    }

    // The first text too long for the engine, if any.
    std::optional<Error>& failure() { return failure_; }

private:
    // Member and variant names are texts of the program that a record
    // description hands over: the same text comes at the same address.
    jv name(std::string_view key) {
        const auto found = names_.find(key.data());
        if (found != names_.end() && found->second.text == key) return jv_copy(found->second.value);
        const jv made = jv_string_sized(key.data(), engine_size(key.size()));
        if (found == names_.end()) names_.emplace(key.data(), Name{key, made});
        else jv_free(std::exchange(found->second, Name{key, made}).value);
        return jv_copy(made);
    }

    struct Name {
        std::string_view text;
        jv value;
    };
    std::unordered_map<const char*, Name> names_;
    std::optional<Error> failure_;
};

JvValue json_to_jv(JvSink& sink, std::optional<Error>& failure, const nlohmann::json& value, int depth) {
    if (failure) return sink.null();
    if (depth > kMaxDepth) {
        failure = query_error("Filter execution error: input nested too deeply");
        return sink.null();
    }
    switch (value.type()) {
        case nlohmann::json::value_t::null:
        case nlohmann::json::value_t::discarded:
            return sink.null();
        case nlohmann::json::value_t::boolean:
            return sink.boolean(value.get<bool>());
        case nlohmann::json::value_t::number_integer:
            return sink.number(value.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned:
            return sink.number(value.get<std::uint64_t>());
        case nlohmann::json::value_t::number_float:
            return sink.number(value.get<double>());
        case nlohmann::json::value_t::string:
            return sink.text(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::array: {
            const auto& elements = value.get_ref<const nlohmann::json::array_t&>();
            JvValue array = sink.array(elements.size());
            for (const nlohmann::json& element : elements) sink.append(array, json_to_jv(sink, failure, element, depth + 1));
            return array;
        }
        case nlohmann::json::value_t::object: {
            std::vector<JvSink::Member> members;
            members.reserve(value.size());
            for (const auto& [key, element] : value.get_ref<const nlohmann::json::object_t&>()) {
                members.push_back({key, false, json_to_jv(sink, failure, element, depth + 1)});
            }
            return sink.object(members);
        }
        case nlohmann::json::value_t::binary:
            break;
    }
    failure = query_error("Filter execution error: input holds binary data");
    return sink.null();
}

// Whole numbers within the 64-bit ranges come back as integers.
nlohmann::json number_value(double number) {
    constexpr double two_pow_63 = 9223372036854775808.0;
    constexpr double two_pow_64 = 18446744073709551616.0;
    if (std::isfinite(number) && std::trunc(number) == number) {
        if (number >= 0 && number < two_pow_64) return static_cast<std::uint64_t>(number);
        if (number < 0 && number >= -two_pow_63) return static_cast<std::int64_t>(number);
    }
    return number;
}

Result<nlohmann::json> jv_to_json(jv borrowed, int depth) {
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
                JvValue element(jv_array_get(jv_copy(borrowed), i));
                Result<nlohmann::json> converted = jv_to_json(element.get(), depth + 1);
                if (!converted) return converted.take_error();
                array.push_back(std::move(*converted));
            }
            return array;
        }
        case JV_KIND_OBJECT: {
            nlohmann::json object = nlohmann::json::object();
            for (int it = jv_object_iter(borrowed); jv_object_iter_valid(borrowed, it);
                 it = jv_object_iter_next(borrowed, it)) {
                JvValue key(jv_object_iter_key(borrowed, it));
                JvValue element(jv_object_iter_value(borrowed, it));
                Result<nlohmann::json> converted = jv_to_json(element.get(), depth + 1);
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

// The file records, most of a snapshot, are built on every core, a run of
// records per task with a sink of its own (engine values are not shared
// between tasks until every task is done).
Result<JvValue> file_records_to_jv(std::vector<snapshot::FileAnalysis>& files, std::optional<Error>& note) {
    constexpr std::size_t kRecordsPerTask = 256;
    const std::size_t count = files.size();
    const std::size_t tasks = concurrency::block_count(count, kRecordsPerTask);
    std::vector<JvValue> records(count);
    std::vector<std::optional<Error>> failures(tasks);
    std::vector<std::optional<Error>> notes(tasks);
    concurrency::run_indexed_tasks(tasks, 0, [&](std::size_t task) {
        JvSink sink;
        snapshot::ValueBuilder<JvSink> builder(sink);
        const std::size_t end = std::min(count, (task + 1) * kRecordsPerTask);
        for (std::size_t i = task * kRecordsPerTask; i < end; ++i) {
            Result<JvValue> record = builder.build(files[i]);
            if (!record) {
                failures[task] = record.take_error();
                return false;
            }
            records[i] = std::move(*record);
            files[i] = snapshot::FileAnalysis{};  // its engine value holds all it said
        }
        notes[task] = std::move(sink.failure());
        return true;
    });
    for (std::optional<Error>& failure : failures) {
        if (failure) return std::move(*failure);
    }
    files = {};
    for (std::optional<Error>& task_note : notes) {
        if (!note && task_note) note = std::move(task_note);
    }
    JvSink sink;
    JvValue list = sink.array(count);
    for (JvValue& record : records) sink.append(list, std::move(record));
    return list;
}

}  // namespace

Error query_error(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

// The rest of the document is built around an empty file list whose place
// then takes the built one, so members keep their order. A view of one other
// member leaves the file records alone, to the exit with the rest.
Result<JqInput::Held> snapshot_to_jv(snapshot::Snapshot snapshot, std::optional<std::string_view> only_member) {
    std::optional<Error> files_note;
    const bool with_files = !only_member || *only_member == "files";
    std::optional<JvValue> files;
    if (with_files) {
        Result<JvValue> built = file_records_to_jv(snapshot.files, files_note);
        if (!built) return built.take_error();
        files.emplace(std::move(*built));
    }

    JvSink sink;
    snapshot::ValueBuilder<JvSink> builder(sink);
    Result<JvValue> value = only_member ? builder.build_member(snapshot, *only_member) : builder.build(snapshot);
    if (!value) return value.take_error();
    JvValue document = std::move(*value);
    if (files) document = JvValue(jv_object_set(document.release(), jv_string("files"), files->release()));
    memory::leave_to_exit(std::move(snapshot));

    std::optional<Error> note = std::move(sink.failure());
    if (!note) note = std::move(files_note);
    return JqInput::Held{std::move(document), std::move(note)};
}

Result<JvValue> json_to_jv(const nlohmann::json& value) {
    JvSink sink;
    std::optional<Error> failure;
    JvValue converted = json_to_jv(sink, failure, value, 0);
    if (!failure) failure = std::move(sink.failure());
    if (failure) return std::move(*failure);
    return converted;
}

Result<nlohmann::json> jv_to_json(jv borrowed) { return jv_to_json(borrowed, 0); }

std::string jv_text(jv borrowed) {
    return std::string(jv_string_value(borrowed), static_cast<std::size_t>(jv_string_length_bytes(jv_copy(borrowed))));
}

}  // namespace corv::analyzer
