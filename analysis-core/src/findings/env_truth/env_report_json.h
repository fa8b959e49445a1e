// The env-truth report as its indented JSON document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/json/writer.h"
#include "findings/env_truth/env_precedence.h"
#include "findings/env_truth/env_report.h"

namespace corv::analyzer::findings {

// One declaration object.
void env_truth_report_to_json(json::Writer& out, const EnvDeclaration& declaration);
// A list of read sites under the member `member`.
void orphan_read_to_json(json::Writer& out, std::string_view member, const std::vector<EnvReadSite>& reads);
// The summary's `precedence_table` member.
void precedence_table_to_json(json::Writer& out, const std::map<std::string, std::uint8_t>& table);

// The whole document, without a final line break.
std::string render_env_truth_json(const EnvTruthReport& report);

}  // namespace corv::analyzer::findings
