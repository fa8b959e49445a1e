// The fifteen custom methods, in registration order, with what the request
// gateway does for each before its analysis: the parameter record it
// decodes, whether it needs the workspace root, whether it reads a snapshot
// under the slot's read lock, and whether it pages (snapshot identity and
// page size). The capability advertisement reads the same table.
#pragma once

#include <span>
#include <string_view>

#include "language-server/src/protocol/param_records.h"

namespace corv::lsp::protocol {

enum class RootNeed {
    none,
    required,  // no root: the "no workspace root" error
    optional,  // the analysis gets the root when there is one
};

struct CustomMethod {
    std::string_view name;
    // Null for the one notification, `corvane/refresh`.
    const RecordDescription& (*params)();
    bool advertises_schema;
    RootNeed root;
    bool reads_snapshot;
    bool pages;
};

std::span<const CustomMethod> custom_methods();

inline constexpr std::string_view kRefreshMethod = "corvane/refresh";

}  // namespace corv::lsp::protocol
