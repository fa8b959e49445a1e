// The report sections' one crossing from the analysis side to the views:
// the list is written as one compact JSON text in a single pass, and read
// back straight into the records by their descriptions, strictly (unknown
// keys skipped, repeated keys, missing required keys, wrong kinds and
// out-of-range numbers refused, at most 127 nested containers), with the
// reader's message and its line and column on failure. Sections that would
// cross are also copied across directly, to what that reading would give,
// but for their crowds, the largest member, which the views read where they
// are.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "reports/model/report_section.h"

namespace corv::reports {

// "[" sections "]", no whitespace; "[]" for none. Fails only as a JSON
// writer fails (no record content does).
Result<std::string> serialize_report_sections(const std::vector<ReportSection>& sections);

// The sections of `text` in its order, or the first failure met: kind
// InvalidData, the reader's message ending " at line L column C".
Result<std::vector<ReportSection>> deserialize_report_sections_for_views(std::string_view text);

// What `deserialize_report_sections_for_views` gives for the text of
// `sections`, copied without the text (read_back_copy.h), the sections'
// members side by side; nothing when the writing or the reading would fail,
// or could read a value otherwise. The crowds are left empty in the copy:
// they are only checked to read back as they stand in `sections` (but for
// the context type, which the reader skips and the views never write), so
// that the views can read them there instead of from a second copy.
std::optional<std::vector<ReportSection>> copy_report_sections_for_views(const std::vector<ReportSection>& sections);

}  // namespace corv::reports
