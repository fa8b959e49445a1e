// `corvane/astQuery`: a tree-sitter query, or one of the query library's,
// run over the JavaScript and TypeScript files of the snapshot (open
// documents on their live parse), every capture counted and the first
// `limit` returned. Agent queries run under a match limit and a time
// budget; files are read only inside the root.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/error/result.h"
#include "language-server/src/concurrency/cancel_flag.h"
#include "language-server/src/documents/live_documents.h"
#include "snapshot/file_analysis.h"

namespace corv::lsp::ast_query {

inline constexpr std::uint64_t kDefaultLimit = 100;
inline constexpr std::size_t kSnippetChars = 200;
inline constexpr std::uint32_t kMatchLimit = 10'000;
inline constexpr std::chrono::seconds kQueryBudget{5};

struct QueryCompileError {
    std::string message;
    std::uint64_t line = 0;  // 1-based, in the query text
    std::uint64_t col = 0;   // 1-based
};
struct LanguageUnsupported {
    std::string language;
};
struct ScopeNotFound {
    std::string reason;
};
struct QueryTimeout {};
using AstQueryError = std::variant<QueryCompileError, LanguageUnsupported, ScopeNotFound, QueryTimeout>;

// What a request runs against besides its parameters.
struct AstQueryInputs {
    const std::vector<snapshot::FileAnalysis>& files;
    const std::filesystem::path& root;
    const documents::LiveDocuments& open_documents;
    // "<library>/<language>/<name>.scm"
    const std::filesystem::path& library;
    const concurrency::CancelFlag& cancel;
    std::chrono::steady_clock::duration budget = kQueryBudget;
};

// `params`: the decoded AstQueryParams (query, language, scope, limit).
Result<nlohmann::json, AstQueryError> run_ast_query(const AstQueryInputs& inputs, const nlohmann::json& params);

// The error's protocol form: kind as message, details as data (JSON text).
struct ErrorAnswer {
    std::string message;
    nlohmann::json data;
};
ErrorAnswer describe_ast_query_error(const AstQueryError& error);

// The library beside the running program: "<dir of /proc/self/exe>/queries".
std::filesystem::path installed_query_library();

}  // namespace corv::lsp::ast_query
