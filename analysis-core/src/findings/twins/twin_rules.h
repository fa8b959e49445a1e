// The judgement of a duplicate export (one name exported from several
// files): a severity and a one-line reason saying why it can be tolerated
// (a config file, a script idiom, a data type shared by frontend and
// backend) or why it deserves attention (spread over packages or modules),
// plus the small classifiers the duplicate rankings use. Pure functions of
// texts; nothing reads files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corv::analyzer::findings {

// Ordered: a higher value deserves more attention.
enum class DupSeverity : std::uint8_t { CrossLangExpected, ReExportOrGeneric, SamePackage, CrossModule, CrossCrate };
inline constexpr std::array<std::string_view, 5> dup_severity_names{
    "cross_lang_expected", "re_export_or_generic", "same_package", "cross_module", "cross_crate"};
constexpr const std::array<std::string_view, 5>& enum_names(DupSeverity) { return dup_severity_names; }
inline std::string_view name_of(DupSeverity severity) { return dup_severity_names[static_cast<int>(severity)]; }

struct TwinReason {
    DupSeverity severity = DupSeverity::CrossLangExpected;
    std::string text;
};

// `paths`: the files exporting `name`; `modules`: their distinct
// `module_dir_of_path` values, in any order.
TwinReason explain_twin_reason(std::string_view name, const std::vector<std::string>& paths,
                               const std::vector<std::string>& modules);

// "new", "run", "get", ... : names too generic to call a duplicate.
bool is_common_verb_name(std::string_view name);

// The segment after the first "src" or "src-tauri" that is not the last
// segment; else the parent directory's name; else "root".
std::string module_dir_of_path(std::string_view path);

// Whether the paths' extensions give two or more language families (rust,
// typescript, python, css, or unknown for anything else).
bool spans_multiple_languages(const std::vector<std::string>& paths);

// The texts without repeats, each at its first occurrence.
std::vector<std::string> unique_in_order(const std::vector<std::string>& texts);

}  // namespace corv::analyzer::findings
