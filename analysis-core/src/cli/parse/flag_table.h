// A command's words declared as a table, and the one loop that reads a table.
// A row names its words and what it does with them: a switch, a text value,
// a number with its messages, a comma list, a value from an accepted set, or
// an action of its own. Words that name no row are refused with the
// command's unknown-option message when they look like options, and are
// handed to the command's positional rule otherwise; checks that need every
// word run after the loop. The commands' fields and messages live in their
// own parser files; this file holds no command's knowledge.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "common/error/result.h"

namespace corv::cli::flags {

// What a row does once one of its words was read; `word` is that word.
template <class Command>
using Action = std::function<Result<void>(Command&, WordCursor&, const std::string& word)>;

template <class Command>
struct Row {
    // Matched as whole words; a name ending in '=' ("--wait=") matches every
    // word that starts with it, the value joined to the option.
    std::vector<std::string_view> names;
    Action<Command> apply;
};

template <class Command>
struct Table {
    std::vector<Row<Command>> rows = {};
    // A word that names no row and does not look like an option. Unset: such
    // a word is refused like an unknown option.
    std::function<Result<void>(Command&, const std::string& word)> positional = {};
    // Words with this prefix that name no row are unknown options.
    std::string_view option_prefix = "-";
    // The refusal of an unknown option; unset: "Unknown option '<word>' for
    // '<command>' command." with the command's full word (a record without a
    // word of its own, such as the options of a sub-action, must set it).
    std::function<Error(const std::string& word)> unknown = {};
    // Checks and defaults after the last word.
    std::function<Result<void>(Command&)> finish = {};
};

// "{}" in `message` replaced by `value` (the messages that quote the word).
inline std::string fill(std::string_view message, std::string_view value) {
    std::string text(message);
    if (std::size_t at = text.find("{}"); at != std::string::npos) text.replace(at, 2, value);
    return text;
}

// --- Rows -----------------------------------------------------------------

// Sets `field` to `value` (true for a switch, false for its opposite word).
template <class Command>
Row<Command> set(std::initializer_list<std::string_view> names, bool Command::*field, bool value = true) {
    return {names, [field, value](Command& command, WordCursor&, const std::string&) {
                command.*field = value;
                return success();
            }};
}

// Takes the next word, whatever it looks like, as the field's value (a later
// one replaces an earlier one); `missing` when there is no next word.
template <class Command, class Field>
Row<Command> text(std::initializer_list<std::string_view> names, Field Command::*field, std::string missing) {
    return {names, [field, missing](Command& command, WordCursor& cursor, const std::string&) -> Result<void> {
                auto value = cursor.take_value();
                if (!value) return usage_error(missing);
                command.*field = std::move(*value);
                return success();
            }};
}

// Like `text`, but every value is appended to a list (a repeatable option).
template <class Command>
Row<Command> repeated(std::initializer_list<std::string_view> names, std::vector<std::string> Command::*field,
                      std::string missing) {
    return {names, [field, missing](Command& command, WordCursor& cursor, const std::string&) -> Result<void> {
                auto value = cursor.take_value();
                if (!value) return usage_error(missing);
                (command.*field).push_back(std::move(*value));
                return success();
            }};
}

// The value split at commas (pieces trimmed, empty ones dropped), appended.
template <class Command>
Row<Command> comma_list(std::initializer_list<std::string_view> names, std::vector<std::string> Command::*field,
                        std::string missing) {
    return {names, [field, missing](Command& command, WordCursor& cursor, const std::string&) -> Result<void> {
                auto value = cursor.take_value();
                if (!value) return usage_error(missing);
                for (std::string& piece : split_comma_list(*value)) (command.*field).push_back(std::move(piece));
                return success();
            }};
}

// The messages of a number option. `bad` may quote the value with "{}";
// `out_of_range`, when given, is said instead of `bad` for a value made of
// digits that is too large (and may quote it too).
struct NumberMessages {
    std::string missing;
    std::string bad;
    std::string out_of_range = {};
};

// The type a number is stored as: the field's own, or the one it holds.
template <class Field>
struct NumberTarget {
    using type = Field;
};
template <class Value>
struct NumberTarget<std::optional<Value>> {
    using type = Value;
};

// An unsigned number up to `max` (one optional '+', then ASCII digits).
template <class Command, class Field>
Row<Command> number(std::initializer_list<std::string_view> names, Field Command::*field, NumberMessages messages,
                    std::uint64_t max = std::numeric_limits<std::uint64_t>::max()) {
    return {names,
            [field, messages, max](Command& command, WordCursor& cursor, const std::string&) -> Result<void> {
                auto value = cursor.take_value();
                if (!value) return usage_error(messages.missing);
                auto parsed = parse_unsigned_at_most(*value, max);
                if (!parsed) {
                    bool too_large = !messages.out_of_range.empty() && is_unsigned_digits(*value);
                    return usage_error(fill(too_large ? messages.out_of_range : messages.bad, *value));
                }
                command.*field = static_cast<typename NumberTarget<Field>::type>(*parsed);
                return success();
            }};
}

// A value that must be one of `accepted`; another value is a usage error
// with status 2 naming the value and the accepted ones.
template <class Command>
Row<Command> one_of(std::initializer_list<std::string_view> names, std::optional<std::string> Command::*field,
                    std::string missing, std::vector<std::string_view> accepted) {
    std::string option(*names.begin());
    return {names,
            [field, missing, accepted, option](Command& command, WordCursor& cursor,
                                               const std::string&) -> Result<void> {
                auto value = cursor.take_value();
                if (!value) return usage_error(missing);
                for (std::string_view word : accepted) {
                    if (*value == word) {
                        command.*field = std::move(*value);
                        return success();
                    }
                }
                return value_not_accepted(option, *value, accepted);
            }};
}

// A row whose action is its own (several fields, a message naming the word, ...).
template <class Command>
Row<Command> custom(std::initializer_list<std::string_view> names, Action<Command> action) {
    return {names, std::move(action)};
}

// --- Positional rules and checks after the loop ---------------------------

// Every positional word is appended to `field`.
template <class Command>
auto append_to(std::vector<std::string> Command::*field) {
    return [field](Command& command, const std::string& word) -> Result<void> {
        (command.*field).push_back(word);
        return success();
    };
}

// An empty list becomes the single path ".".
template <class Command>
auto default_to_current_dir(std::vector<std::string> Command::*field) {
    return [field](Command& command) -> Result<void> {
        if ((command.*field).empty()) (command.*field).emplace_back(".");
        return success();
    };
}

// --- The loop ----------------------------------------------------------------

template <class Command>
const Row<Command>* find_row(const Table<Command>& table, const std::string& word) {
    for (const Row<Command>& row : table.rows) {
        for (std::string_view name : row.names) {
            if (name.ends_with('=') ? std::string_view(word).starts_with(name) : word == name) return &row;
        }
    }
    return nullptr;
}

// Reads `words` by `table` into a default `Command`; the first error ends it.
template <class Command>
Result<Command> parse_words(std::span<const std::string> words, const Table<Command>& table,
                            Command command = Command{}) {
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (const Row<Command>* row = find_row(table, word)) {
            if (auto applied = row->apply(command, cursor, word); !applied) return applied.take_error();
            continue;
        }
        if (word.starts_with(table.option_prefix) || !table.positional) {
            if constexpr (requires { Command::word; }) {
                if (!table.unknown) return unknown_option(word, Command::word);
            }
            return table.unknown(word);
        }
        if (auto taken = table.positional(command, word); !taken) return taken.take_error();
    }
    if (table.finish) {
        if (auto finished = table.finish(command); !finished) return finished.take_error();
    }
    return command;
}

}  // namespace corv::cli::flags
