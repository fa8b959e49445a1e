// A linear pre-scan that refuses a TOML text the parser could not take
// safely: the parser recurses once per nesting level and dotted-key part,
// so a committed file of thousands of parts would overflow the stack. Every
// TOML reader asks this first and treats a refused text as unparsable.
// It does not validate TOML; a text it admits may still fail to parse.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace corv::toml_bounds {

inline constexpr std::size_t max_depth = 128;
inline constexpr std::size_t max_bytes = std::size_t{8} << 20;

// Why `text` is refused, or nothing when it is within both bounds.
std::optional<std::string> refusal(std::string_view text);

// "[corvane][warn] {path}: not read: {reason}\n"
std::string not_read_warning(std::string_view shown_path, std::string_view reason);

}  // namespace corv::toml_bounds
