/*
 * Judges from the text of a path alone whether it belongs to tests, and uses that to filter a
 * command's records. Directory marks are searched in the whole lowered path, name marks only in
 * the last component, so a directory called "my_test.d" does not trigger a name rule.
 */
#include "findings/crowds/crowd_test_path.h"

#include <algorithm>
#include <utility>
#include <array>
#include <string>

#include "common/text/unicode.h"

namespace corv::analyzer::findings {

namespace {

// The slashes at both ends make a mark match a whole directory name: "/contests/" does not hold
// "/tests/".
constexpr std::array<std::string_view, 6> kTestDirectories{"/tests/", "/__tests__/", "/test/",
                                                           "/spec/",  "/fixtures/",  "/mocks/"};
// The closing dot ties the mark to the end of a name part: "user_test.go" matches,
// "user_tester.go" does not.
constexpr std::array<std::string_view, 5> kTestNameParts{"_test.", ".test.", "_spec.", ".spec.", "_tests."};
constexpr std::array<std::string_view, 3> kTestNamePrefixes{"test_", "spec_", "tests."};

// The last ordinary component: trailing "/" and "." components are passed
// over; a last ".." component, an empty path or a root has no name.
std::string_view file_name_of(std::string_view path) {
    // Each further round works on a shorter path, so the loop ends: "a/b/./" becomes "a/b/.", then
    // "a/b/", and yields "b".
    while (true) {
        while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
        const std::size_t slash = path.rfind('/');
        const std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
        // A lone "." has no slash before it and falls through to the nameless case.
        if (last == "." && slash != std::string_view::npos) {
            path = path.substr(0, slash + 1);
            continue;
        }
        if (last.empty() || last == "." || last == "..") return {};
        return last;
    }
}

bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool is_crowd_test_path(std::string_view path) {
    const std::string lower = text::to_lower(path);
    const std::string name = text::to_lower(file_name_of(path));
    return std::any_of(kTestDirectories.begin(), kTestDirectories.end(),
                       [&](std::string_view part) { return contains(lower, part); }) ||
           std::any_of(kTestNameParts.begin(), kTestNameParts.end(),
                       [&](std::string_view part) { return contains(name, part); }) ||
           std::any_of(kTestNamePrefixes.begin(), kTestNamePrefixes.end(),
                       [&](std::string_view prefix) { return name.starts_with(prefix); }) ||
           name == "conftest.py";
}

std::vector<snapshot::FileAnalysis> take_working_files(std::vector<snapshot::FileAnalysis>& files, bool include_tests) {
    std::vector<snapshot::FileAnalysis> working;
    working.reserve(files.size());
    for (snapshot::FileAnalysis& file : files) {
        // `files` keeps its length: records taken over are left moved-from, the rejected ones stay
        // intact.
        if (include_tests || !is_crowd_test_path(file.path)) working.push_back(std::move(file));
    }
    return working;
}

}  // namespace corv::analyzer::findings
