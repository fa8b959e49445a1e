/*
 * Wraps toml++ so that callers meet an empty optional, null pointer or empty list instead of
 * exceptions and type checks. Every lookup accepts a null table, so nested lookups can be chained
 * and checked once at the end.
 */
#include "passes/manifests/toml_values.h"

#include <algorithm>

namespace corv::analyzer {

std::optional<toml::table> parse_toml_document(std::string_view text) {
    try {
        // toml::parse reports bad syntax by throwing; only that exception is turned into none.
        return toml::parse(text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

// The result points into the given table and must not outlive its document.
const toml::table* table_at(const toml::table* table, std::string_view key) {
    return table == nullptr ? nullptr : table->get_as<toml::table>(key);
}

std::optional<std::string> string_at(const toml::table* table, std::string_view key) {
    if (table == nullptr) return std::nullopt;
    const toml::value<std::string>* value = table->get_as<std::string>(key);
    if (value == nullptr) return std::nullopt;
    return value->get();
}

std::vector<std::string> strings_at(const toml::table* table, std::string_view key) {
    std::vector<std::string> texts;
    const toml::array* array = table == nullptr ? nullptr : table->get_as<toml::array>(key);
    if (array == nullptr) return texts;
    for (const toml::node& element : *array) {
        // Elements of other types are skipped, so ["a", 1, "b"] gives "a", "b".
        if (const toml::value<std::string>* text = element.as_string()) texts.push_back(text->get());
    }
    return texts;
}

std::vector<std::string> sorted_keys_at(const toml::table* table, std::string_view key) {
    std::vector<std::string> names;
    const toml::table* member = table_at(table, key);
    if (member == nullptr) return names;
    // Only the keys count; their values may have any type.
    for (const auto& [name, value] : *member) names.emplace_back(name.str());
    std::stable_sort(names.begin(), names.end());
    return names;
}

}  // namespace corv::analyzer
