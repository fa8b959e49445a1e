// `corvane/body`: the bounded source of every definition of a symbol, read
// under the slot's root, optionally narrowed to one file.
#pragma once

#include <filesystem>
#include <string_view>

#include <nlohmann/json.hpp>

#include "snapshot/snapshot.h"

namespace corv::lsp::body {

// Whether a body found in `path` passes the filter `file`: the same path,
// or one that ends with it right after a "/" (so a.ts keeps src/a.ts, not
// src/data.ts).
bool matches_file_filter(std::string_view path, std::string_view file);

// `params`: the decoded BodyParams (symbol, file, max_lines).
nlohmann::json run_body_query(const snapshot::Snapshot& snapshot, const std::filesystem::path& root,
                              const nlohmann::json& params);

}  // namespace corv::lsp::body
