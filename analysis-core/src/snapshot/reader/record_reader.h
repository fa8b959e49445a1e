// The strict reader back end of the record descriptions (describe.h): reads
// any described record straight from JSON text into the typed value, with the
// snapshot's reading rules. A record comes as an object (members by name, in
// any order, unknown members skipped, a repeated member refused before its
// value is read, missing members settled by their rules) or as an array
// (members in description order); lists, maps, sets, optionals, tuples,
// enumerations and scalars follow their value rules, and every failure is
// worded as the format's readers word it, with its position.
//
// Each record type gets one member table, built on first use by describing a
// default-constructed sample: names, rules, member offsets and a reader per
// member type. Members never named in the text keep the values of the
// record's default member initialisers, which is what "default" means.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "common/json/tokenizer.h"
#include "platform/mapped_file.h"
#include "snapshot/describe.h"

namespace corv::snapshot {
struct FileAnalysis;
}

namespace corv::snapshot::reading {

// Which forms a record may take. The header-only reading of a snapshot file
// takes records in object form only.
enum class RecordForms { object_or_array, object_only };

// The lists of file records of one document whose records are read on a
// pool while the rest of the document is read in line: what follows a list
// (members the reader skips, most of it) need not wait for its records.
class FileListsAside {
public:
    struct List;  // one list's records being read

    FileListsAside();
    FileListsAside(const FileListsAside&) = delete;
    FileListsAside& operator=(const FileListsAside&) = delete;
    ~FileListsAside();  // waits for the lists still being read

    void add(std::unique_ptr<List> list);
    // Waits for every list; false when one of its records failed to read. An
    // exception that escaped a record's read is rethrown here.
    bool finish();

private:
    std::vector<std::unique_ptr<List>> lists_;
};

struct Context {
    json::Tokenizer& tokens;
    RecordForms forms = RecordForms::object_or_array;
    // The whole text `tokens` reads, for readers that hand parts of it to
    // other threads.
    std::string_view text = {};
    // When set, a list of file records is read on a pool (read_file_list_split).
    FileListsAside* file_lists_aside = nullptr;
    // When set, that read also gives each record's text, in list order.
    std::vector<std::string_view>* file_texts = nullptr;
    // The mapped file `text` is, when it is one: the pages that read has
    // passed go back to the system, so the document and its records are not
    // both held whole.
    const platform::MappedFile* mapped = nullptr;
};

// ---- a long list of file records, read on a pool (file_list_reader.cpp) ----

// Reads the list the way the in-line reader does and gives the same records
// once `cx.file_lists_aside` is finished, but a failure carries no meaningful
// error: the caller reads the text again in line to learn it.
bool read_file_list_split(Context& cx, std::vector<FileAnalysis>& files);

// ---- member tables ----

using MemberReader = bool (*)(Context&, void* member, Width width);

struct MemberEntry {
    std::string_view name;
    Rules rules;  // rules.written_key: a second key the member is read under
    std::size_t offset;
    MemberReader read;
};

struct RecordTable {
    std::string expected;         // "struct X"
    std::string expected_length;  // "struct X with N elements"
    std::vector<MemberEntry> members;
    std::uint64_t required_mask = 0;  // members whose absence from an object fails

    // Index of the member named `name` (or written under it), trying `hint`
    // first; npos when none.
    std::size_t find(std::string_view name, std::size_t hint) const;
};

// Builds what a table needs beside its members, once they are collected.
void finish_table(RecordTable& table, std::string_view record_name);

// Reads one record of `table` into the object at `record`.
bool read_record(Context& cx, const RecordTable& table, void* record);

// ---- scalar and structural value readers ----

bool read_text(Context& cx, std::string& out, std::string_view expected = "a string");
bool read_path(Context& cx, std::filesystem::path& out);
bool read_bool(Context& cx, bool& out);
bool read_unsigned(Context& cx, std::uint64_t& out, Width width);
bool read_u32(Context& cx, std::uint32_t& out);
bool read_u8(Context& cx, std::uint8_t& out);
bool read_signed(Context& cx, std::int64_t& out);
bool read_float(Context& cx, double& out, std::string_view expected);
// Null gives true in `is_null` and is consumed; any other value is left.
bool read_null_or_value(Context& cx, bool& is_null);
// A JSON array's opening bracket, or the wrong-kind error against `expected`.
bool open_array(Context& cx, std::string_view expected);
// A JSON object's opening brace, or the wrong-kind error against "a map".
bool open_map(Context& cx);
// The closing bracket or brace `next_element` / `next_key` stopped at.
void close_container(Context& cx);
// A tuple of `size` elements ended after `count` of them.
bool tuple_too_short(Context& cx, std::size_t count, std::size_t size);

// Names of an enumeration's variants, in declaration order, with the text
// listing them for "unknown variant" messages.
struct VariantNames {
    std::vector<std::string_view> names;
    std::string expected;  // "`A`", "`A` or `B`", "one of `A`, `B`, `C`"
    explicit VariantNames(std::vector<std::string_view> variant_names);
};

// Reads a variant's name: a bare string, or the single member name of an
// object (then the colon is consumed as well and `in_object` is set, and
// the caller reads the data and calls `close_variant_object`).
bool read_variant_name(Context& cx, const VariantNames& names, std::size_t& index, bool& in_object);
// The data of a variant without data inside an object: null.
bool read_unit_data(Context& cx);
// A variant with data named by a bare string: "expected newtype variant" or
// "expected struct variant".
bool variant_needs_data(Context& cx, VariantShape shape);
bool close_variant_object(Context& cx);
// The variant named by the "type" member of the object at the current byte
// of a tagged enumeration (`expected` words it for the wrong-kind error).
// The object is looked over without being consumed: the reader reads it
// again as the chosen variant's record, which skips "type" as unknown.
bool find_variant_tag(Context& cx, const VariantNames& names, std::string_view expected, std::size_t& index);

// ---- typed readers ----

template <class T>
struct is_optional : std::false_type {};
template <class T>
struct is_optional<std::optional<T>> : std::true_type {};
template <class T>
struct is_vector : std::false_type {};
template <class T>
struct is_vector<std::vector<T>> : std::true_type {};
template <class T>
struct is_text_map : std::false_type {};
template <class T>
struct is_text_map<std::map<std::string, T>> : std::true_type {};
template <class T>
struct is_tuple_like : std::false_type {};
template <class A, class B>
struct is_tuple_like<std::pair<A, B>> : std::true_type {};
template <class... E>
struct is_tuple_like<std::tuple<E...>> : std::true_type {};
template <class T>
struct is_variant : std::false_type {};
template <class... A>
struct is_variant<std::variant<A...>> : std::true_type {};

template <class T>
bool read_value(Context& cx, T& value, Width width);

// Collects a record's members from its description of a sample value.
struct TableBuilder {
    const char* base;
    RecordTable* table;
    template <class M>
    void operator()(std::string_view name, M& member, Rules rules) {
        if (rules.absent == Absent::not_read) return;
        const auto offset = static_cast<std::size_t>(reinterpret_cast<const char*>(&member) - base);
        table->members.push_back(MemberEntry{name, rules, offset, [](Context& cx, void* p, Width width) {
                                                 return read_value(cx, *static_cast<M*>(p), width);
                                             }});
    }
};

template <class T>
const RecordTable& record_table() {
    static const RecordTable table = [] {
        RecordTable built;
        T sample{};
        TableBuilder builder{reinterpret_cast<const char*>(&sample), &built};
        describe(builder, sample);
        finish_table(built, T::record_name);
        return built;
    }();
    return table;
}

template <class E>
const VariantNames& unit_enum_names() {
    static const VariantNames names{[] {
        const auto& words = enum_names(E{});
        return std::vector<std::string_view>(words.begin(), words.end());
    }()};
    return names;
}

template <class V, std::size_t... I>
const VariantNames& tagged_enum_names(std::index_sequence<I...>) {
    static const VariantNames names{{std::variant_alternative_t<I, V>::variant_name...}};
    return names;
}

template <class V, std::size_t I>
bool read_alternative_data(Context& cx, V& value) {
    using Alternative = std::variant_alternative_t<I, V>;
    if constexpr (Alternative::shape == VariantShape::unit) {
        value.template emplace<I>();
        return read_unit_data(cx);
    } else if constexpr (Alternative::shape == VariantShape::newtype) {
        return read_value(cx, value.template emplace<I>().value, Width::usize);
    } else {
        return read_record(cx, record_table<Alternative>(), &value.template emplace<I>());
    }
}

template <class V, std::size_t I>
void select_alternative(V& value) {
    value.template emplace<I>();
}

template <class V, std::size_t I>
bool read_tagged_alternative(Context& cx, V& value) {
    using Alternative = std::variant_alternative_t<I, V>;
    return read_record(cx, record_table<Alternative>(), &value.template emplace<I>());
}

// "internally tagged enum E" from an alternative's record name "variant E::A".
template <class Alternative>
std::string tagged_enum_expectation() {
    std::string_view name = Alternative::record_name;
    if (name.starts_with("variant ")) name.remove_prefix(8);
    return "internally tagged enum " + std::string(name.substr(0, name.find("::")));
}

template <class V, std::size_t... I>
bool read_internally_tagged(Context& cx, V& value, std::index_sequence<I...> indices) {
    static constexpr bool (*readers[])(Context&, V&) = {&read_tagged_alternative<V, I>...};
    static const std::string expected = tagged_enum_expectation<std::variant_alternative_t<0, V>>();
    std::size_t index = 0;
    return find_variant_tag(cx, tagged_enum_names<V>(indices), expected, index) && readers[index](cx, value);
}

template <class V, std::size_t... I>
bool read_tagged(Context& cx, V& value, std::index_sequence<I...> indices) {
    if constexpr (((std::variant_alternative_t<I, V>::shape == VariantShape::tagged) || ...)) {
        static_assert(((std::variant_alternative_t<I, V>::shape == VariantShape::tagged) && ...),
                      "every alternative of a tagged enumeration is tagged");
        return read_internally_tagged(cx, value, indices);
    } else {
        static constexpr VariantShape shapes[] = {std::variant_alternative_t<I, V>::shape...};
        static constexpr void (*selectors[])(V&) = {&select_alternative<V, I>...};
        static constexpr bool (*readers[])(Context&, V&) = {&read_alternative_data<V, I>...};
        std::size_t index = 0;
        bool in_object = false;
        if (!read_variant_name(cx, tagged_enum_names<V>(indices), index, in_object)) return false;
        if (!in_object) {
            if (shapes[index] != VariantShape::unit) return variant_needs_data(cx, shapes[index]);
            selectors[index](value);
            return true;
        }
        return readers[index](cx, value) && close_variant_object(cx);
    }
}

template <class T, std::size_t... I>
bool read_tuple(Context& cx, T& value, std::index_sequence<I...>) {
    constexpr std::size_t size = sizeof...(I);
    static const std::string expected = "a tuple of size " + std::to_string(size);
    if (!open_array(cx, expected)) return false;
    bool first = true;
    bool ok = true;
    bool ended = false;
    const auto element = [&](std::size_t index, auto& slot) {
        if (!ok || ended) return;
        bool more = false;
        if (!cx.tokens.next_element(first, more)) {
            ok = false;
        } else if (!more) {
            ended = true;
            ok = tuple_too_short(cx, index, size);
        } else {
            ok = read_value(cx, slot, Width::usize);
        }
    };
    (element(I, std::get<I>(value)), ...);
    if (!ok || ended) return ok;
    if (!cx.tokens.end_array()) return false;
    cx.tokens.leave_container();
    return true;
}

template <class T>
bool read_value(Context& cx, T& value, Width width) {
    if constexpr (std::is_same_v<T, std::string>) {
        return read_text(cx, value);
    } else if constexpr (std::is_same_v<T, bool>) {
        return read_bool(cx, value);
    } else if constexpr (std::is_same_v<T, std::uint64_t>) {
        return read_unsigned(cx, value, width);
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        return read_u32(cx, value);
    } else if constexpr (std::is_same_v<T, std::uint8_t>) {
        return read_u8(cx, value);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        return read_signed(cx, value);
    } else if constexpr (std::is_same_v<T, double>) {
        return read_float(cx, value, "f64");
    } else if constexpr (std::is_same_v<T, float>) {
        double wide = 0;
        if (!read_float(cx, wide, "f32")) return false;
        value = static_cast<float>(wide);
        return true;
    } else if constexpr (std::is_same_v<T, std::filesystem::path>) {
        return read_path(cx, value);
    } else if constexpr (is_optional<T>::value) {
        bool is_null = false;
        if (!read_null_or_value(cx, is_null)) return false;
        if (is_null) {
            value.reset();
            return true;
        }
        return read_value(cx, value.emplace(), width);
    } else if constexpr (is_vector<T>::value) {
        if constexpr (std::is_same_v<T, std::vector<FileAnalysis>>) {
            if (cx.file_lists_aside != nullptr) return read_file_list_split(cx, value);
        }
        if (!open_array(cx, "a sequence")) return false;
        bool first = true;
        for (;;) {
            bool more = false;
            if (!cx.tokens.next_element(first, more)) return false;
            if (!more) break;
            if (!read_value(cx, value.emplace_back(), width)) return false;
        }
        close_container(cx);
        return true;
    } else if constexpr (std::is_same_v<T, std::set<std::string>>) {
        if (!open_array(cx, "a sequence")) return false;
        bool first = true;
        std::string element;
        for (;;) {
            bool more = false;
            if (!cx.tokens.next_element(first, more)) return false;
            if (!more) break;
            if (!read_text(cx, element)) return false;
            value.insert(std::move(element));
        }
        close_container(cx);
        return true;
    } else if constexpr (is_text_map<T>::value) {
        if (!open_map(cx)) return false;
        bool first = true;
        std::string key;
        for (;;) {
            bool more = false;
            if (!cx.tokens.next_key(first, more)) return false;
            if (!more) break;
            if (!cx.tokens.read_string(key) || !cx.tokens.expect_colon()) return false;
            auto [slot, inserted] = value.try_emplace(key);
            if (!inserted) slot->second = typename T::mapped_type{};  // a repeated key keeps its later value
            if (!read_value(cx, slot->second, width)) return false;
        }
        close_container(cx);
        return true;
    } else if constexpr (is_tuple_like<T>::value) {
        return read_tuple(cx, value, std::make_index_sequence<std::tuple_size_v<T>>{});
    } else if constexpr (std::is_enum_v<T>) {
        std::size_t index = 0;
        bool in_object = false;
        if (!read_variant_name(cx, unit_enum_names<T>(), index, in_object)) return false;
        value = static_cast<T>(index);
        return !in_object || (read_unit_data(cx) && close_variant_object(cx));
    } else if constexpr (is_variant<T>::value) {
        return read_tagged(cx, value, std::make_index_sequence<std::variant_size_v<T>>{});
    } else {
        return read_record(cx, record_table<T>(), &value);
    }
}

// Reads `text` as one whole document holding a `T`; on failure fills `error`.
// With `split_file_lists`, lists of file records are read on a pool and a
// failure's error is not the reading error: read again without it for that;
// `file_texts` then receives the records' texts, and `mapped`, the file whose
// bytes `text` is, gets back the pages that read has passed.
template <class T>
bool read_document(std::string_view text, T& out, json::ReadError& error,
                   RecordForms forms = RecordForms::object_or_array, bool split_file_lists = false,
                   std::vector<std::string_view>* file_texts = nullptr,
                   const platform::MappedFile* mapped = nullptr) {
    FileListsAside file_lists;
    json::Tokenizer tokens(text);
    Context cx{tokens, forms, text, split_file_lists ? &file_lists : nullptr, file_texts, mapped};
    const bool read = read_value(cx, out, Width::usize) && tokens.finish();
    const bool lists_read = file_lists.finish();
    if (read && lists_read) return true;
    if (!lists_read) tokens.fail_at(tokens.offset(), "invalid file record");
    error = tokens.take_error();
    return false;
}

}  // namespace corv::snapshot::reading
