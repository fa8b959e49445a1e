/*
 * Classifies a path purely by its text: it is lower-cased once, searched for fixed fragments, and
 * finally tested for two endings, without touching the disk.
 */
#include "discover/test_support.h"

#include <array>
#include <string>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

bool is_test_support_file(std::string_view path) {
    static constexpr std::array<std::string_view, 6> markers = {".test.", ".spec.", "__tests__",
                                                                "/test/", "/tests/", "test-utils"};
    const std::string lowered = text::to_lower(path);
    const std::string_view view = lowered;
    for (std::string_view marker : markers) {
        if (view.find(marker) != std::string_view::npos) return true;
    }
    // Matching the ending alone lets prefixed names such as src/testSetup.ts count too.
    return view.ends_with("setup.ts") || view.ends_with("setup.tsx");
}

}  // namespace corv::analyzer::findings
