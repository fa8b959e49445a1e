// Building blocks shared by the snapshot record headers: the rule sets that
// member descriptions use most, and a unit alternative for tagged
// enumerations whose variant carries no data.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "snapshot/describe.h"

namespace corv::snapshot {

namespace rules {
// Always written; the reader fails when it is missing.
inline constexpr Rules required{.emit = Emit::always, .absent = Absent::required};
inline constexpr Rules required_u32{.emit = Emit::always, .absent = Absent::required, .width = Width::u32};
// Always written; the reader takes the default member value when missing.
inline constexpr Rules defaulted{};
inline constexpr Rules defaulted_u64{.emit = Emit::always, .absent = Absent::default_value, .width = Width::u64};
// An optional written as null when absent; the reader gives none, and in the
// array form the element must be there (it may be null).
inline constexpr Rules nullable{.emit = Emit::always, .absent = Absent::none};
// As `nullable`, and an array form may end before it.
inline constexpr Rules nullable_trailing{.emit = Emit::always, .absent = Absent::none_trailing};
}  // namespace rules

// A name usable as a template argument.
template <std::size_t N>
struct VariantLabel {
    char text[N];
    constexpr VariantLabel(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// A variant without data of a tagged enumeration.
template <VariantLabel Name>
struct UnitVariant {
    static constexpr std::string_view variant_name{Name.text, sizeof(Name.text) - 1};
    static constexpr VariantShape shape = VariantShape::unit;
    bool operator==(const UnitVariant&) const = default;
};

}  // namespace corv::snapshot
