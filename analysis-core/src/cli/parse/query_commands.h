// Parsers of `query` (alias `q`) and `body`: one-answer lookups over the
// current directory's snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/error/result.h"

namespace corv::cli {

enum class QueryKind { WhoImports, WhereSymbol, ComponentOf };

struct QueryCommand {
    static constexpr std::string_view word = "query";
    std::string target;
    QueryKind kind = QueryKind::WhoImports;
};

struct BodyCommand {
    static constexpr std::string_view word = "body";
    std::optional<std::uint64_t> max_lines;
    std::string symbol;
};

// Further words after the kind and the target are ignored.
Result<QueryCommand> parse_query_args(std::span<const std::string> words);
Result<BodyCommand> parse_body_args(std::span<const std::string> words);

}  // namespace corv::cli
