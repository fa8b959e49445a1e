// The coverage command's answers: the text blocks of the report and of the
// gaps, and the three JSON documents (the report alone in declared member
// order, the gaps alone, or both under "gaps" and "tests" with every object's
// keys in byte order and the percentage widened to double precision).
// Returns text; printing it is the caller's.
#pragma once

#include <string>
#include <vector>

#include "common/error/result.h"
#include "findings/coverage/coverage_records.h"

namespace corv::analyzer::findings {

std::string render_test_coverage_text(const TestCoverageReport& report);
std::string render_coverage_gaps_text(const std::vector<CoverageGap>& gaps);

// Pretty JSON without a final line feed.
Result<std::string> test_coverage_json(const TestCoverageReport& report);
Result<std::string> coverage_gaps_json(const std::vector<CoverageGap>& gaps);
Result<std::string> coverage_combined_json(const std::vector<CoverageGap>& gaps, const TestCoverageReport& report);

}  // namespace corv::analyzer::findings
