// The findings of the layout map: one record per z-index value, sticky or
// fixed element and grid or flex container of a project's style sheets (and
// one-line styled-component templates), and the options that choose them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::findings::layoutmap {

enum class LayoutKind { z_index, sticky, grid, flex };
// The JSON type tags, in enumeration order.
inline constexpr std::array<std::string_view, 4> layout_kind_names{"z_index", "sticky", "grid", "flex"};

// `z_index` holds the value of a z_index finding and `position` ("sticky" or
// "fixed") that of a sticky one; other kinds leave them at 0 and "".
struct LayoutItem {
    LayoutKind kind = LayoutKind::z_index;
    std::string file;  // relative to the root, with "/"
    std::uint64_t line = 0;
    std::string selector;
    std::int32_t z_index = 0;
    std::string position;
    bool operator==(const LayoutItem&) const = default;
};

struct LayoutmapOptions {
    std::vector<std::string> exclude{};  // substring patterns, see `is_excluded`
    std::optional<std::int32_t> min_zindex{};
    bool zindex_only = false;
    bool sticky_only = false;
    bool grid_only = false;
};

}  // namespace corv::findings::layoutmap
