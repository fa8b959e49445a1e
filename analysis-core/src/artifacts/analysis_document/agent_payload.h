// The agent payload: the short form of a root's analysis document, with the
// counts an agent checks first, the first items of each issue list and the
// limits that cut them.
#pragma once

#include "artifacts/analysis_document/analysis_document.h"
#include "common/json/writer.h"

namespace corv::analyzer {

inline constexpr std::uint64_t kMinBridgeItems = 50;

void write_agent_payload(json::Writer& writer, const AnalysisDocument& document);

}  // namespace corv::analyzer
