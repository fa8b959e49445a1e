// Reading the members of a decoded parameter object: the decoder has
// filled every field (null where a request left it out), so an absent
// optional is null or, for values built in code, missing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace corv::lsp::protocol {

// A non-negative integer member; none when it is null or missing.
inline std::optional<std::uint64_t> optional_count(const nlohmann::json& params, std::string_view name) {
    const auto found = params.find(name);
    if (found == params.end() || !found->is_number_integer() || *found < 0) {
        return std::nullopt;
    }
    return found->get<std::uint64_t>();
}

// A text member; none when it is null or missing.
inline std::optional<std::string> optional_text(const nlohmann::json& params, std::string_view name) {
    const auto found = params.find(name);
    if (found == params.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace corv::lsp::protocol
