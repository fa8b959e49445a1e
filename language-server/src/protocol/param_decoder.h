// Reads a request's `params` text into the fields of its parameter record,
// by name from an object or by declaration order from an array, with the
// strict tokenizer: a member given twice is seen, which a parse into a
// generic value would hide. Undeclared members are ignored.
//
// The result is an object holding every field of the record: a given value,
// else the field's default (null for an optional field).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "common/json/tokenizer.h"
#include "language-server/src/protocol/param_records.h"

namespace corv::lsp::protocol {

// The error keeps where the reader stood; request errors show only its
// message, cursor errors its rendering with the position.
Result<nlohmann::json, json::ReadError> decode_params(const RecordDescription& record, std::string_view params_json);

}  // namespace corv::lsp::protocol
