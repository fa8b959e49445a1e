/*
 * Builds the complete listing as one string, in JSON or text, and then writes that string to
 * standard output in a single call. Rows come out in the order given, since neither format sorts
 * them.
 */
#include "findings/entry_points/entry_points_printer.h"

#include <algorithm>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "common/json/value_writer.h"
#include "output/visible_text.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

std::string render_entry_points(const std::vector<EntryPointRow>& rows, bool json) {
    if (json) {
        nlohmann::json document = nlohmann::json::object();
        document["entryPoints"] = nlohmann::json::array();
        for (const auto& [path, kinds] : rows) {
            document["entryPoints"].push_back(nlohmann::json{{"path", path}, {"types", kinds}});
        }
        return json::value_to_text(document) + "\n";
    }
    // The JSON branch has already returned, so no rows means an empty array there and this
    // sentence here.
    if (rows.empty()) return "No entry points detected.\n";
    std::string out = fmt::format("Entry points ({} found):\n", rows.size());
    for (const auto& [path, kinds] : rows) {
        // The copy is sorted because std::unique drops only adjacent repeats: kinds b, a, b print
        // as "a, b".
        std::vector<std::string> distinct = kinds;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        out += fmt::format("  - {}: {}\n", output::visible(path), output::visible(fmt::format("{}", fmt::join(distinct, ", "))));
    }
    return out;
}

void print_entry_points(const std::vector<EntryPointRow>& rows, bool json) {
    platform::write_stdout(render_entry_points(rows, json));
}

}  // namespace corv::analyzer::findings
