// The Barrel Chaos subsection of the Twins tab: missing barrels, deep
// re-export chains and inconsistent import paths, each a table of its own.
#include <vector>

#include "reports/src/components/controls.h"
#include "reports/src/components/twins_section.h"

namespace corv::reports::components {

namespace {

// `title` is filled with the number of rows.
html::Element group(std::string_view title, html::Fixed head, std::vector<html::Element> rows) {
    // Three rows under "Deep Re-export Chains" give the heading "Deep Re-export Chains (3)".
    const std::string heading = std::string(title) + " (" + std::to_string(rows.size()) + ")";
    html::Element body = html::element("tbody");
    // `rows` is taken by value, so the elements can be moved out one by one; the vector keeps its
    // size but its elements must not be read after this loop.
    for (html::Element& row : rows) body.add(std::move(row));
    html::Element table = html::element("table", "data-table twins-table");
    table.fixed(head).add(std::move(body));
    html::Element made = html::element("div", "barrel-issue-group");
    made.add(text_element("h4", "", heading)).add(std::move(table));
    return made;
}

// Puts all the alternatives of one symbol into a single cell: {"a/b", 3} and {"c", 1} become "a/b
// (3×), c (1×)". An empty list gives an empty string.
std::string alternatives_text(const std::vector<std::pair<std::string, std::uint64_t>>& alternatives) {
    std::string text;
    for (const auto& [path, uses] : alternatives) {
        // Testing the text instead of an index works here because each entry adds at least its "
        // (n×)" part, so the text is non-empty after the first one even if a path is empty.
        if (!text.empty()) text += ", ";
        text += path + " (" + std::to_string(uses) + "\u00d7)";
    }
    return text;
}

// Each list gets its table only when it has entries, so no table appears with a head and no rows.
// With all three lists empty the result would be a bare div, which is why render_barrel_chaos
// calls this only when it counted an issue.
html::Element details(const BarrelChaos& barrels) {
    html::Element made = html::element("div", "barrel-chaos-details");
    if (!barrels.missing_barrels.empty()) {
        std::vector<html::Element> rows;
        for (const MissingBarrel& missing : barrels.missing_barrels) {
            html::Element row = html::element("tr");
            // The cells must be added in the order of the head passed to group below; nothing ties
            // the two together but their position.
            row.add(code_cell(missing.directory, "file-cell"))
                .add(text_element("td", "count-cell", std::to_string(missing.file_count)))
                .add(text_element("td", "count-cell", std::to_string(missing.external_import_count)));
            rows.push_back(std::move(row));
        }
        made.add(group("Missing Barrels",
                       "<thead><tr><th>Directory</th><th>Files</th><th>External Imports</th></tr></thead>",
                       std::move(rows)));
    }
    if (!barrels.deep_chains.empty()) {
        std::vector<html::Element> rows;
        for (const ReexportChain& chain : barrels.deep_chains) {
            html::Element row = html::element("tr");
            // The depth cell prints the stored `depth` and is not worked out from the length of
            // the chain shown beside it.
            row.add(code_cell(chain.symbol, "symbol-cell"))
                .add(code_cell(joined(chain.chain, " \u2192 "), "chain-cell"))
                .add(text_element("td", "count-cell", std::to_string(chain.depth)));
            rows.push_back(std::move(row));
        }
        made.add(group("Deep Re-export Chains",
                       "<thead><tr><th>Symbol</th><th>Chain</th><th>Depth</th></tr></thead>", std::move(rows)));
    }
    if (!barrels.inconsistent_paths.empty()) {
        std::vector<html::Element> rows;
        for (const InconsistentImport& import : barrels.inconsistent_paths) {
            html::Element row = html::element("tr");
            row.add(code_cell(import.symbol, "symbol-cell"))
                .add(code_cell(import.canonical_path, "file-cell"))
                .add(code_cell(alternatives_text(import.alternative_paths), "alternatives-cell"));
            rows.push_back(std::move(row));
        }
        made.add(group("Inconsistent Import Paths",
                       "<thead><tr><th>Symbol</th><th>Canonical Path</th><th>Alternative Paths</th></tr></thead>",
                       std::move(rows)));
    }
    return made;
}

}  // namespace

html::Element render_barrel_chaos(const BarrelChaos& barrel_chaos, const std::string& id_suffix) {
    // Counts entries over the three lists: 2 missing barrels, 1 chain and 0 inconsistent imports
    // make 3, shown as "(3 issues)" in the title.
    const std::size_t issues = barrel_chaos.missing_barrels.size() + barrel_chaos.deep_chains.size() +
                               barrel_chaos.inconsistent_paths.size();
    std::vector<html::Element> body;
    // With no issues the body stays an empty vector, handed on together with the message that
    // nothing was detected.
    if (issues > 0) body.push_back(details(barrel_chaos));
    // The suffix goes into the content id so that the same subsection rendered in several section
    // views does not repeat an id.
    return twins_subsection({"barrel", "twins-barrel-content" + id_suffix, Icon::folder_open,
                             " Barrel Chaos (" + std::to_string(issues) + " issues)"},
                            std::nullopt, std::move(body),
                            "No barrel chaos detected - clean module structure!");
}

}  // namespace corv::reports::components
