/*
 * Reads the suppressions TOML into a list of entries, all or nothing. Both file loaders go through
 * one checked reader, which differs between them just in the callback that fetches the bytes; it
 * turns a fault into a flagged empty result, while the parser beneath it returns errors to its
 * caller. Each entry, written as a table or as an array, is first reduced to five node pointers in
 * a fixed order, and a single routine then checks and copies them. The nodes belong to the parsed
 * document, so they are read while it is alive and the results own their strings.
 */
#include "findings/suppressions/suppressions_file.h"

#include <toml++/toml.h>

#include <system_error>
#include <utility>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "platform/fd_io.h"
#include "platform/stdio.h"
#include "support/fs_utils.h"
#include "support/toml_admission.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// The order is a contract: it gives the positions of the array form, and `read_members` uses the
// same indexes for its checks and messages.
constexpr std::string_view kMember[] = {"type", "symbol", "file", "reason", "added"};

// toml++ counts lines and columns from 1, and a position of zero converts to false; such a node
// gets no suffix.
std::string at(const toml::node& node) {
    const toml::source_position begin = node.source().begin;
    if (!begin) return "";
    return " at line " + std::to_string(begin.line) + " column " + std::to_string(begin.column);
}

Error invalid(const toml::node& node, std::string message) {
    return Error::custom(ErrorKind::InvalidData, std::move(message) + at(node));
}

// Builds the list from the same table the parser matches against, so the message follows when a
// kind is added: `twins`, `dead_parrot` and so on, each in backquotes.
std::string expected_kinds() {
    std::string list;
    for (std::string_view name : suppression_type_names) {
        list += (list.empty() ? "`" : ", `") + std::string(name) + "`";
    }
    return list;
}

// Anything that is neither a table nor an array counts as not empty, even an empty string.
bool is_empty_value(const toml::node& node) {
    if (const toml::table* table = node.as_table()) return table->empty();
    if (const toml::array* array = node.as_array()) return array->empty();
    return false;
}

// A kind's text form, or a one-key table naming it with an empty value.
Result<SuppressionType> read_type(const toml::node& node) {
    std::string_view name;
    if (const auto* text = node.as_string()) {
        name = text->get();
    } else if (const toml::table* table = node.as_table()) {
        // Checked before `begin()` is dereferenced, since an empty table has no first pair.
        if (table->size() != 1) return invalid(node, "invalid value: a table of " + std::to_string(table->size()) +
                                                         " keys, expected a table of one key naming the kind");
        // The pair lives in the iterator: keep it alive while it is read.
        const auto only = table->begin();
        const auto& [key, value] = *only;
        if (!is_empty_value(value)) return invalid(value, "invalid type: a kind `" + std::string(key.str()) +
                                                              "` with a value, expected a unit variant");
        name = key.str();
    } else {
        return invalid(node, "invalid type: expected a string or a table naming the kind");
    }
    if (auto type = parse_suppression_type(name)) return *type;
    return invalid(node, "unknown variant `" + std::string(name) + "`, expected one of " + expected_kinds());
}

Result<std::string> read_text(const toml::node& node, std::string_view member) {
    if (const auto* text = node.as_string()) return text->get();
    return invalid(node, "invalid type for `" + std::string(member) + "`: expected a string");
}

// The five members in order; absent ones are null.
Result<Suppression> read_members(const toml::node& entry, const std::array<const toml::node*, 5>& members) {
    // Type, symbol and added are required. Checking all three first is what allows the plain
    // dereferences of members 0, 1 and 4 below; file and reason may stay null.
    for (std::size_t required : {0U, 1U, 4U}) {
        if (members[required] == nullptr) {
            return invalid(entry, "missing field `" + std::string(kMember[required]) + "`");
        }
    }
    Suppression suppression;
    Result<SuppressionType> type = read_type(*members[0]);
    if (!type) return type.error();
    suppression.type = *type;
    Result<std::string> symbol = read_text(*members[1], kMember[1]);
    if (!symbol) return symbol.error();
    suppression.symbol = std::move(symbol).value();
    // The two optional members share one loop, each index paired with the field it fills. A null
    // member leaves its field absent, whereas a present empty string is stored as an empty string.
    for (auto [index, slot] : {std::pair{2U, &suppression.file}, std::pair{3U, &suppression.reason}}) {
        if (members[index] == nullptr) continue;
        Result<std::string> text = read_text(*members[index], kMember[index]);
        if (!text) return text.error();
        *slot = std::move(text).value();
    }
    Result<std::string> added = read_text(*members[4], kMember[4]);
    if (!added) return added.error();
    suppression.added = std::move(added).value();
    return suppression;
}

Result<Suppression> read_entry(const toml::node& entry) {
    std::array<const toml::node*, 5> members{};
    if (const toml::table* table = entry.as_table()) {
        // A key the table lacks yields null, which `read_members` then treats as missing or as
        // absent, depending on the member.
        for (std::size_t i = 0; i < members.size(); ++i) members[i] = table->get(kMember[i]);
    } else if (const toml::array* array = entry.as_array()) {
        // The array form has no names, so it must hold exactly five values; file and reason cannot
        // be left out there as they can in a table.
        if (array->size() != members.size()) {
            return invalid(entry, "invalid length " + std::to_string(array->size()) + ", expected 5 members");
        }
        for (std::size_t i = 0; i < members.size(); ++i) members[i] = array->get(i);
    } else {
        return invalid(entry, "invalid type: expected a suppression table");
    }
    return read_members(entry, members);
}

std::string describe_parse_error(const toml::parse_error& error) {
    std::string text(error.description());
    const toml::source_position begin = error.source().begin;
    if (begin) text += " at line " + std::to_string(begin.line) + " column " + std::to_string(begin.column);
    return text;
}

// Reads through `read` once the file is known to exist; warns and gives
// nothing on any fault.
template <class Read>
LoadedSuppressions read_checked(const fs::path& path, Read read) {
    std::error_code missing;
    (void)fs::status(path, missing);
    // A missing file ends here, before `read` runs, with no warning and `unusable` left false, so
    // a caller may go on to create it.
    if (missing) return {};
    const std::string shown = paths::from_native(path);
    Result<std::string> text = read();
    // Bad encoding is turned into a read error so that it takes the same warning and result as a
    // failed read.
    if (text && !text::is_valid_utf8(*text)) {
        text = Error::custom(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    }
    if (!text) {
        platform::write_stderr("[corvane][warn] Failed to read " + shown + ": " + render_display(text.error()) + "\n");
        return {.list = {}, .unusable = true};
    }
    // Admission comes before parsing: a text refused here does not reach the TOML parser and is
    // reported to the caller as unusable.
    if (!fs_utils::admit_toml_text(*text, shown)) return {.list = {}, .unusable = true};
    Result<std::vector<Suppression>> parsed = parse_suppressions(*text, shown);
    if (!parsed) {
        platform::write_stderr("[corvane][warn] Failed to parse " + shown + ": " + parsed.error().message + "\n");
        return {.list = {}, .unusable = true};
    }
    return {.list = std::move(parsed).value()};
}

}  // namespace

// The position in the name table is the enum value: "dead_export" is found at index 2 and becomes
// DeadExport. A new kind must therefore take the same place in both lists.
std::optional<SuppressionType> parse_suppression_type(std::string_view text) {
    for (std::size_t i = 0; i < suppression_type_names.size(); ++i) {
        if (suppression_type_names[i] == text) return static_cast<SuppressionType>(i);
    }
    return std::nullopt;
}

Result<std::vector<Suppression>> parse_suppressions(std::string_view text, std::string_view source_name) {
    toml::table document;
    // toml++ reports syntax errors by throwing; they are caught here so that callers handle a
    // Result instead.
    try {
        document = toml::parse(text, source_name);
    } catch (const toml::parse_error& failure) {
        return Error::custom(ErrorKind::InvalidData, describe_parse_error(failure));
    }
    std::vector<Suppression> list;
    const toml::node* entries = document.get("suppress");
    // A document without the key is valid and gives an empty list, but the key with a value other
    // than an array is an error.
    if (entries == nullptr) return list;
    const toml::array* array = entries->as_array();
    if (array == nullptr) return invalid(*entries, "invalid type for `suppress`: expected a sequence");
    for (const toml::node& entry : *array) {
        Result<Suppression> suppression = read_entry(entry);
        // The first bad entry ends the parse and drops the entries already read, so a caller does
        // not get a partial list.
        if (!suppression) return suppression.error();
        list.push_back(std::move(suppression).value());
    }
    return list;
}

// Reads the given path with no root to hold it to, and drops the `unusable` flag: a missing file
// and a broken one both come back as an empty list.
std::vector<Suppression> read_suppressions_file(const fs::path& path) {
    return read_checked(path, [&] { return platform::read_file(path); }).list;
}

LoadedSuppressions load_suppressions_checked(const fs::path& root) {
    const fs::path path = root / ".corvane" / "suppressions.toml";
    // The path goes to the existence check and the warnings, and the read itself is held to
    // `root`. The lambda borrows both, which is fine because it is called before this function
    // returns.
    return read_checked(path, [&] { return fs_utils::read_file_within_root(root, path); });
}

std::vector<Suppression> load_suppressions(const fs::path& root) { return load_suppressions_checked(root).list; }

}  // namespace corv::analyzer::findings
