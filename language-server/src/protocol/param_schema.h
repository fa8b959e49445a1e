// The JSON Schema (draft 2020-12) of a parameter record, derived from its
// field table: one property per field, `required` for the fields without a
// default, nullable optional kinds, and the named types under `$defs`.
// Objects come out with their members sorted by name.
#pragma once

#include <nlohmann/json.hpp>

#include "language-server/src/protocol/param_records.h"

namespace corv::lsp::protocol {

nlohmann::json request_params_schema(const RecordDescription& record);

}  // namespace corv::lsp::protocol
