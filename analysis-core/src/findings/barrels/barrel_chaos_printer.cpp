/*
 * Renders a finished BarrelChaos either as a text block for people or as a JSON object. The text
 * printer passes one string through a helper for each non-empty list, and each helper appends its
 * section. Both forms keep the order of the lists as given, so the text, which is capped, shows
 * the head of each. Names and paths go through output::visible in the text but enter the JSON
 * unchanged.
 */
#include "findings/barrels/barrel_chaos_printer.h"

#include <fmt/format.h>

#include <cstddef>
#include <string_view>
#include <unordered_set>

#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

// Caps for the text alone; what lies beyond them is summed up in one closing line.
constexpr std::size_t kMissingShown = 10;
constexpr std::size_t kChainsShown = 5;
constexpr std::size_t kInconsistentShown = 5;

void print_missing(const std::vector<MissingBarrel>& missing, std::string& out) {
    out += fmt::format("   Missing index.ts ({} directories):\n", missing.size());
    for (std::size_t i = 0; i < missing.size() && i < kMissingShown; ++i) {
        const MissingBarrel& entry = missing[i];
        // The folder is padded to 30 columns with its slash; longer ones are not cut, and the top
        // level, held as "", shows as "/". Two files give "maybe inline?", three "create
        // index.ts".
        out += fmt::format("   \u251c\u2500 {:<30} {} files, {} external imports \u2192 {}\n",
                           output::visible(entry.directory) + "/", entry.file_count, entry.external_import_count,
                           entry.file_count < 3 ? "maybe inline?" : "create index.ts");
    }
    if (missing.size() > kMissingShown) out += fmt::format("   \u2514\u2500 ... and {} more\n", missing.size() - kMissingShown);
    out += "\n";
}

// Several symbols share one chain: each chain text is written once.
void print_chains(const std::vector<ReexportChain>& chains, std::string& out) {
    out += fmt::format("   Deep Re-export Chains ({}):\n", chains.size());
    std::unordered_set<std::string> seen;
    std::size_t written = 0;
    for (const ReexportChain& entry : chains) {
        std::string joined;
        for (const std::string& path : entry.chain) joined += (joined.empty() ? "" : " -> ") + path;
        // The first symbol met stands for its chain, later ones with the same joined text are
        // dropped. The cap counts written lines, not records read.
        if (!seen.insert(joined).second || written >= kChainsShown) continue;
        // Depth counts hops: three files give 2 and no mark, four give 3 and "[!]".
        out += fmt::format("   |- {}: {} (depth: {}){}\n", output::visible(entry.symbol), output::visible(joined),
                           entry.depth, entry.depth >= 3 ? " [!]" : "");
        ++written;
    }
    // The rest is counted in records, as in the heading: three symbols sharing one chain give one
    // line and "... and 2 more".
    if (written < chains.size()) out += fmt::format("   \u2514\u2500 ... and {} more\n", chains.size() - written);
    out += "\n";
}

void print_inconsistent(const std::vector<InconsistentImport>& inconsistent, std::string& out) {
    out += "   Inconsistent Import Paths:\n";
    for (std::size_t i = 0; i < inconsistent.size() && i < kInconsistentShown; ++i) {
        const InconsistentImport& entry = inconsistent[i];
        out += fmt::format("   \u251c\u2500 {} imported via:\n", output::visible(entry.symbol));
        // The record holds no use count for the canonical specifier, hence the question mark.
        out += fmt::format("   \u2502   \u251c\u2500 {} (? files) \u2190 CANONICAL\n", output::visible(entry.canonical_path));
        // The cap applies to symbols; the specifiers of a shown symbol are all listed.
        for (const auto& [specifier, count] : entry.alternative_paths) {
            out += fmt::format("   \u2502   \u2514\u2500 {} ({} files) \u2190 LEGACY\n", output::visible(specifier), count);
        }
    }
    if (inconsistent.size() > kInconsistentShown) {
        out += fmt::format("   \u2514\u2500 ... and {} more\n", inconsistent.size() - kInconsistentShown);
    }
}

}  // namespace

std::string print_barrel_chaos(const BarrelChaos& chaos) {
    std::string out = "\U0001F4E6 BARREL CHAOS\n\n";
    if (!chaos.missing_barrels.empty()) print_missing(chaos.missing_barrels, out);
    if (!chaos.deep_chains.empty()) print_chains(chaos.deep_chains, out);
    if (!chaos.inconsistent_paths.empty()) print_inconsistent(chaos.inconsistent_paths, out);
    if (chaos.missing_barrels.empty() && chaos.deep_chains.empty() && chaos.inconsistent_paths.empty()) {
        out += "   [OK] No barrel chaos detected\n";
    }
    return out;
}

nlohmann::json barrel_chaos_to_json(const BarrelChaos& chaos) {
    // Made an array at the start, since a default json value is null and an empty list would
    // otherwise be written as null instead of [].
    nlohmann::json missing = nlohmann::json::array();
    for (const MissingBarrel& entry : chaos.missing_barrels) {
        missing.push_back({{"directory", entry.directory},
                           {"external_import_count", entry.external_import_count},
                           {"file_count", entry.file_count}});
    }
    nlohmann::json chains = nlohmann::json::array();
    for (const ReexportChain& entry : chaos.deep_chains) {
        chains.push_back({{"chain", entry.chain}, {"depth", entry.depth}, {"symbol", entry.symbol}});
    }
    nlohmann::json inconsistent = nlohmann::json::array();
    for (const InconsistentImport& entry : chaos.inconsistent_paths) {
        nlohmann::json alternatives = nlohmann::json::array();
        // Each alternative becomes a two-element array, such as ["./a", 2], not an object.
        for (const auto& [specifier, count] : entry.alternative_paths) alternatives.push_back({specifier, count});
        inconsistent.push_back({{"alternative_paths", std::move(alternatives)},
                                {"canonical_path", entry.canonical_path},
                                {"symbol", entry.symbol}});
    }
    return {{"deep_chains", std::move(chains)},
            {"inconsistent_paths", std::move(inconsistent)},
            {"missing_barrels", std::move(missing)}};
}

}  // namespace corv::analyzer::findings
