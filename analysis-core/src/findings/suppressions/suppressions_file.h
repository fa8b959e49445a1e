// The suppressions file `.corvane/suppressions.toml`: findings a developer
// reviewed and accepted, which later runs leave out. This reads it; writing it
// and the `suppress` command live elsewhere. A missing file is an empty list;
// a file that cannot be read or parsed gives one warning on stderr and an
// empty list (no entry of a broken file is used), so it never stops a run.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"

namespace corv::analyzer::findings {

enum class SuppressionType { Twins, DeadParrot, DeadExport, Circular };

// The text forms, used in the file, on the command line and in messages.
inline constexpr std::array<std::string_view, 4> suppression_type_names{"twins", "dead_parrot", "dead_export",
                                                                        "circular"};
inline std::string_view name_of(SuppressionType type) { return suppression_type_names[static_cast<int>(type)]; }

// Exact, case-sensitive: "Twins" names no kind.
std::optional<SuppressionType> parse_suppression_type(std::string_view text);

struct Suppression {
    SuppressionType type = SuppressionType::Twins;
    std::string symbol;
    std::optional<std::string> file;  // absent: every file of the symbol
    std::optional<std::string> reason;
    std::string added;  // "%Y-%m-%d"
    bool operator==(const Suppression&) const = default;
};

// `<root>/.corvane/suppressions.toml`, read only when it lies inside `root`
// (a link out of the repository is refused with a warning).
std::vector<Suppression> load_suppressions(const std::filesystem::path& root);

// The same, also telling whether a file was there but unusable (warned
// about): a writer must not then replace it with a list it never saw.
struct LoadedSuppressions {
    std::vector<Suppression> list;
    bool unusable = false;
};
LoadedSuppressions load_suppressions_checked(const std::filesystem::path& root);

// The file at `path` (regular files only), in file order.
std::vector<Suppression> read_suppressions_file(const std::filesystem::path& path);

// The document's entries: a top-level `suppress` array (absent: none) of
// tables with `type`, `symbol`, `added` and the optional `file` and `reason`
// (other keys ignored), or of arrays of those five values in that order.
// `type` is a kind's text form, or a table whose one key is that form and
// whose value is an empty table or array. Any fault fails the whole text.
Result<std::vector<Suppression>> parse_suppressions(std::string_view text, std::string_view source_name);

}  // namespace corv::analyzer::findings
