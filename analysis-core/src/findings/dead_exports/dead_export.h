// The dead-export finding: one exported symbol that nothing in the
// repository uses, and the settings of one run of the pass.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

struct DeadExport {
    static constexpr std::string_view record_name = "DeadExport";
    std::string file;  // the path exactly as recorded
    std::string symbol;
    std::optional<std::uint64_t> line;
    std::string confidence;  // "low" (a framework may hold it), "medium", "high" or "very-high"
    std::string reason;
    std::optional<std::string> open_url;
    bool is_test = false;
    bool operator==(const DeadExport&) const = default;
};
template <class V>
void describe(V& v, DeadExport& r) {
    using snapshot::Absent;
    using snapshot::Emit;
    using snapshot::Rules;
    v("file", r.file, snapshot::rules::required);
    v("symbol", r.symbol, snapshot::rules::required);
    v("line", r.line, snapshot::rules::nullable);
    v("confidence", r.confidence, snapshot::rules::required);
    v("reason", r.reason, snapshot::rules::required);
    v("open_url", r.open_url, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("is_test", r.is_test, snapshot::rules::defaulted);
}

struct DeadFilterConfig {
    std::vector<std::string> library_example_globs;  // used only in library mode
    std::vector<std::string> dead_ok_globs;          // the ignore file's dead-ok lines
    bool with_tests = false;
    bool with_helpers = false;
    bool library_mode = false;
    bool python_library = false;
    bool with_ambient = false;
    bool with_dynamic = false;
    bool operator==(const DeadFilterConfig&) const = default;
};

}  // namespace corv::analyzer::findings
