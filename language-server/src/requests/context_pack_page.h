// One page of `corvane/contextPack`: without a cursor the pack is built
// afresh and the atlas rewritten (every earlier cursor of the project then
// fails), with one the atlas on disk is only read and the cursor checked.
// Failures carry the kind the handler maps to its error code.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "artifacts/context_pack_error.h"
#include "language-server/src/backend/backend.h"

namespace corv::lsp::requests {

struct ContextPackQuery {
    std::optional<std::string> project;  // as requested, echoed
    std::optional<std::string> cursor;
    std::optional<std::vector<std::string>> cards;
    std::optional<std::vector<std::string>> scope;
    std::optional<std::string> task;
    std::optional<bool> with_sorrel;  // none: not given
    bool no_sorrel = false;
};

// `root` is the routed project root; `answering` the snapshot held for it.
analyzer::PackResult<nlohmann::json> compose_context_pack_page(const std::filesystem::path& root,
                                                               const backend::LoadedSnapshot& answering,
                                                               const ContextPackQuery& query);

}  // namespace corv::lsp::requests
