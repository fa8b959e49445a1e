// The member rules the report's records use most. A report record is written
// by the analysis side and read back by the report's views; its one
// description says how both treat each member.
#pragma once

#include "snapshot/describe.h"

namespace corv::reports::rules {

using snapshot::Absent;
using snapshot::Emit;
using snapshot::Rules;
using snapshot::Width;

// Always written; the reader fails when it is missing.
inline constexpr Rules required{.emit = Emit::always, .absent = Absent::required, .width = Width::u64};
// An integer from 0 to 255, always written and required.
inline constexpr Rules required_u8{.emit = Emit::always, .absent = Absent::required, .width = Width::u8};
// Always written; the reader takes the default when it is missing.
inline constexpr Rules defaulted{.emit = Emit::always, .absent = Absent::default_value, .width = Width::u64};
// Left out when empty; the reader takes the default when it is missing.
inline constexpr Rules omitted_when_empty{.emit = Emit::omit_when_empty, .absent = Absent::default_value,
                                          .width = Width::u64};
// An optional written as null when absent; missing or null reads as absent.
inline constexpr Rules nullable{.emit = Emit::always, .absent = Absent::none, .width = Width::u64};
// An optional left out when absent; missing or null reads as absent.
inline constexpr Rules omitted_when_absent{.emit = Emit::omit_when_absent, .absent = Absent::none,
                                           .width = Width::u64};
// Written by the analysis side for its other readers; the views skip the key.
inline constexpr Rules written_only{.emit = Emit::always, .absent = Absent::not_read};
inline constexpr Rules written_only_when_present{.emit = Emit::omit_when_absent, .absent = Absent::not_read};
inline constexpr Rules written_only_when_not_empty{.emit = Emit::omit_when_empty, .absent = Absent::not_read};
// Never written by the analysis side; the views read it when given, else
// take the default.
inline constexpr Rules read_only{.emit = Emit::never, .absent = Absent::default_value};

}  // namespace corv::reports::rules
