// The env-truth report as Markdown for operators: the same data as the JSON
// document, in the same orders; values appear only as hash, marker or
// reference.
#pragma once

#include <string>

#include "findings/env_truth/env_report.h"

namespace corv::analyzer::findings {

std::string render_env_truth_markdown(const EnvTruthReport& report);

}  // namespace corv::analyzer::findings
