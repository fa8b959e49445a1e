#include "query/jq_values.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/concurrency/indexed_tasks.h"
#include "common/memory/leave_to_exit.h"
#include "query/jq_shared_texts.h"
#include "snapshot/value_view.h"

namespace corv::analyzer {

namespace {

// Deeper values than this are refused rather than risking the stack.
constexpr int kMaxDepth = 4096;

// Longer texts (whole code lines and more) rarely repeat.
constexpr std::size_t kSharedTextMax = 256;

int engine_size(std::size_t size) { return static_cast<int>(std::min<std::size_t>(size, INT_MAX)); }

// Builds engine values. Objects get their members in ascending key order, so
// that the engine lists them in that order too (its objects keep insertion
// order). Member names recur in every record: each is made once and shared.
// So are the empty list and the empty object, which most records hold many
// of: the engine copies a shared value before changing it, so sharing never
// shows.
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
        if (text.size() <= kSharedTextMax) return Value(texts_.shared(text));
        return Value(jv_string_sized(text.data(), static_cast<int>(text.size())));
    }

    // Sized to the element count: libjq's default array reserves 16 slots,
    // which most snapshot lists (often empty) never use.
    Value array(std::size_t size) {
        if (size == 0) return Value(jv_copy(empty_array_.get()));
        return Value(jv_array_sized(engine_size(size)));
    }
    void append(Value& array, Value element) { array = Value(jv_array_append(array.release(), element.release())); }

    Value object(std::span<Member> members) {
        if (members.empty()) return Value(jv_copy(empty_object_.get()));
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

    // The first text too long for the engine since the last call, if any.
    std::optional<Error> take_failure() { return std::exchange(failure_, std::nullopt); }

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
    SharedTexts texts_;
    JvValue empty_array_{jv_array_sized(0)};
    JvValue empty_object_{jv_object()};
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

// Whole numbers within the 64-bit ranges are written as integers.
void write_number(json::Writer& writer, double number) {
    constexpr double two_pow_63 = 9223372036854775808.0;
    constexpr double two_pow_64 = 18446744073709551616.0;
    if (std::isfinite(number) && std::trunc(number) == number) {
        if (number >= 0 && number < two_pow_64) return writer.u64(static_cast<std::uint64_t>(number));
        if (number < 0 && number >= -two_pow_63) return writer.i64(static_cast<std::int64_t>(number));
    }
    writer.f64(number);
}

std::string_view jv_view(jv borrowed) {
    return {jv_string_value(borrowed), static_cast<std::size_t>(jv_string_length_bytes(jv_copy(borrowed)))};
}

Result<void> write_jv(json::Writer& writer, jv borrowed, int depth) {
    if (depth > kMaxDepth) return query_error("Filter execution error: output nested too deeply");
    switch (jv_get_kind(borrowed)) {
        case JV_KIND_NULL:
            writer.null();
            return success();
        case JV_KIND_TRUE:
            writer.boolean(true);
            return success();
        case JV_KIND_FALSE:
            writer.boolean(false);
            return success();
        case JV_KIND_NUMBER:
            write_number(writer, jv_number_value(borrowed));
            return success();
        case JV_KIND_STRING:
            writer.string(jv_view(borrowed));
            return success();
        case JV_KIND_ARRAY: {
            writer.begin_array();
            const int length = jv_array_length(jv_copy(borrowed));
            for (int i = 0; i < length; ++i) {
                JvValue element(jv_array_get(jv_copy(borrowed), i));
                if (Result<void> written = write_jv(writer, element.get(), depth + 1); !written) return written;
            }
            writer.end_array();
            return success();
        }
        case JV_KIND_OBJECT: {
            // The engine keeps insertion order; members come out by key. The
            // snapshot's own objects are in that order already.
            struct Member {
                JvValue key;
                std::string_view name;
                JvValue value;
            };
            std::vector<Member> members;
            members.reserve(static_cast<std::size_t>(jv_object_length(jv_copy(borrowed))));
            for (int it = jv_object_iter(borrowed); jv_object_iter_valid(borrowed, it);
                 it = jv_object_iter_next(borrowed, it)) {
                JvValue key(jv_object_iter_key(borrowed, it));
                const std::string_view name = jv_view(key.get());
                members.push_back({std::move(key), name, JvValue(jv_object_iter_value(borrowed, it))});
            }
            const auto by_name = [](const Member& a, const Member& b) { return a.name < b.name; };
            if (!std::is_sorted(members.begin(), members.end(), by_name)) {
                std::sort(members.begin(), members.end(), by_name);
            }
            writer.begin_object();
            for (const Member& member : members) {
                writer.key(member.name);
                if (Result<void> written = write_jv(writer, member.value.get(), depth + 1); !written) return written;
            }
            writer.end_object();
            return success();
        }
        case JV_KIND_INVALID:
            break;
    }
    return query_error("Filter execution error: invalid value");
}

// What one task of the conversion built: a run of file records, or the
// object of one other top-level member (empty when the member is left out).
struct BuiltPart {
    std::optional<Error> failure;
    std::optional<Error> note;
    JvValue object;
};

// Sinks lent to the conversion's tasks, one task at a time each, so that a
// core's shared names and texts serve every task it runs.
class SinkPool {
public:
    class Lease {
    public:
        Lease(SinkPool& pool, std::unique_ptr<JvSink> sink) : pool_(pool), sink_(std::move(sink)) {}
        ~Lease() { pool_.give_back(std::move(sink_)); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        JvSink& sink() { return *sink_; }

    private:
        SinkPool& pool_;
        std::unique_ptr<JvSink> sink_;
    };

    Lease lend() {
        std::lock_guard hold(mutex_);
        if (free_.empty()) return Lease(*this, std::make_unique<JvSink>());
        std::unique_ptr<JvSink> sink = std::move(free_.back());
        free_.pop_back();
        return Lease(*this, std::move(sink));
    }

    // The sinks' own references, for the caller to drop.
    std::vector<std::unique_ptr<JvSink>> take() { return std::move(free_); }

private:
    void give_back(std::unique_ptr<JvSink> sink) {
        std::lock_guard hold(mutex_);
        free_.push_back(std::move(sink));
    }

    std::mutex mutex_;
    std::vector<std::unique_ptr<JvSink>> free_;
};

}  // namespace

Error query_error(std::string message) { return Error::custom(ErrorKind::InvalidInput, std::move(message)); }

// Every part is built on the cores, each task with a sink no other task
// uses meanwhile (engine values are not shared between threads until every
// task is done): each top-level member the scope reaches (first: one of
// them may be a long task alone), then the file records, most of a
// snapshot, a run of records per task. The document then takes its members
// in ascending key order, as a record's object does. The records are left
// to the exit: freeing them one by one on the cores costs CPU and lowers no
// peak (their memory goes back to the arenas of the threads that read them).
// Where only a length is read, the counted values are nulls: the file list
// holds one per record, the document one per member it has.
Result<JqInput::Held> snapshot_to_jv(snapshot::Snapshot snapshot, const std::optional<InputScope>& scope) {
    using Builder = snapshot::ValueBuilder<JvSink>;
    constexpr std::string_view kFiles = "files";
    constexpr std::size_t kRecordsPerTask = 32;

    const bool whole_document = !scope || scope->member.empty();
    const bool members_counted = scope && scope->length_only && scope->member.empty();
    const bool files_counted = scope && scope->length_only && (scope->member.empty() || scope->member == kFiles);
    std::vector<std::string_view> members;
    for (const std::string_view key : Builder::member_keys<snapshot::Snapshot>()) {
        if (whole_document || scope->member == key) members.push_back(key);
    }
    std::sort(members.begin(), members.end());
    const auto files_at = std::find(members.begin(), members.end(), kFiles);
    const bool with_files = files_at != members.end();
    if (with_files) members.erase(files_at);
    static const std::vector<std::string> kWholeElements;
    const std::vector<std::string>& element_members =
        scope && scope->member == kFiles ? scope->element_members : kWholeElements;
    // A record with only the members the filter reads: one object per
    // member, merged (most filters name one or two).
    const auto build_record = [&](Builder& builder, const snapshot::FileAnalysis& file) -> Result<JvValue> {
        if (element_members.empty()) return builder.build(file);
        Result<JvValue> record = builder.build_member(file, element_members.front());
        for (std::size_t at = 1; record && at < element_members.size(); ++at) {
            Result<JvValue> more = builder.build_member(file, element_members[at]);
            if (!more) return more.take_error();
            record = JvValue(jv_object_merge(record->release(), more->release()));
        }
        return record;
    };

    const std::vector<snapshot::FileAnalysis>& files = snapshot.files;
    const std::size_t count = with_files ? files.size() : 0;
    std::vector<JvValue> records(count);
    std::vector<BuiltPart> parts(members.size() + (files_counted ? 0 : concurrency::block_count(count, kRecordsPerTask)));
    SinkPool sinks;
    concurrency::run_indexed_tasks(parts.size(), 0, [&](std::size_t task) {
        SinkPool::Lease lease = sinks.lend();
        JvSink& sink = lease.sink();
        Builder builder(sink);
        BuiltPart& part = parts[task];
        if (task < members.size() && members_counted) {
            std::vector<JvSink::Member> present;
            if (Builder::writes_member(snapshot, members[task])) present.push_back({members[task], true, sink.null()});
            part.object = sink.object(present);
        } else if (task < members.size()) {
            Result<JvValue> built = builder.build_member(snapshot, members[task]);
            if (!built) part.failure = built.take_error();
            else part.object = std::move(*built);
        } else {
            const std::size_t begin = (task - members.size()) * kRecordsPerTask;
            for (std::size_t i = begin; i < std::min(count, begin + kRecordsPerTask); ++i) {
                Result<JvValue> record = build_record(builder, files[i]);
                if (!record) {
                    part.failure = record.take_error();
                    break;
                }
                records[i] = std::move(*record);
            }
        }
        part.note = sink.take_failure();
        return !part.failure;
    });
    std::optional<Error> note;
    for (BuiltPart& part : parts) {
        if (part.failure) return std::move(*part.failure);
        if (!note && part.note) note = std::move(part.note);
    }

    JvSink sink;
    JvValue document = sink.object({});
    const auto add = [&](std::string_view key, jv value) {
        document = JvValue(jv_object_set(document.release(), jv_string_sized(key.data(), engine_size(key.size())), value));
    };
    auto member = members.begin();
    const auto add_members_before = [&](std::optional<std::string_view> key) {
        for (; member != members.end() && (!key || *member < *key); ++member) {
            const JvValue& object = parts[static_cast<std::size_t>(member - members.begin())].object;
            JvValue value(jv_object_get(object.copy(), jv_string_sized(member->data(), engine_size(member->size()))));
            if (jv_is_valid(value.get())) add(*member, value.release());
        }
    };
    if (with_files) {
        add_members_before(kFiles);
        JvValue list = sink.array(count);
        for (JvValue& record : records) sink.append(list, std::move(record));
        add(kFiles, list.release());
    }
    add_members_before(std::nullopt);
    memory::leave_to_exit(std::move(snapshot));
    memory::leave_to_exit(sinks.take());
    return JqInput::Held{std::move(document), std::move(note)};
}


Result<JvValue> json_to_jv(const nlohmann::json& value) {
    JvSink sink;
    std::optional<Error> failure;
    JvValue converted = json_to_jv(sink, failure, value, 0);
    if (!failure) failure = sink.take_failure();
    if (failure) return std::move(*failure);
    return converted;
}

Result<void> write_jv(json::Writer& writer, jv borrowed) { return write_jv(writer, borrowed, 0); }

std::string jv_text(jv borrowed) { return std::string(jv_view(borrowed)); }

}  // namespace corv::analyzer
