// Small readers over a parsed TOML document for the manifest summaries: a
// value of the wrong TOML type counts as missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <toml++/toml.h>
#include <vector>

namespace corv::analyzer {

// The text's document; none when it does not parse.
std::optional<toml::table> parse_toml_document(std::string_view text);

const toml::table* table_at(const toml::table* table, std::string_view key);
std::optional<std::string> string_at(const toml::table* table, std::string_view key);
// The string elements of an array member, in array order.
std::vector<std::string> strings_at(const toml::table* table, std::string_view key);
// The key names of a table member, sorted by bytes.
std::vector<std::string> sorted_keys_at(const toml::table* table, std::string_view key);

}  // namespace corv::analyzer
