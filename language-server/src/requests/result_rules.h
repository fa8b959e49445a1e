// The member rule the request results share beyond the record rules of the
// snapshot: an optional member left out of the answer when it has no value.
#pragma once

#include "snapshot/record_support.h"

namespace corv::lsp::requests {

inline constexpr snapshot::Rules kOmittedWhenAbsent{.emit = snapshot::Emit::omit_when_absent,
                                                    .absent = snapshot::Absent::none};

}  // namespace corv::lsp::requests
