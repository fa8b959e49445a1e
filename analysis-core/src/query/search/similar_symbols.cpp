#include "query/search/similar_symbols.h"

#include <algorithm>

#include "common/text/levenshtein.h"
#include "common/text/utf8.h"

namespace corv::query::search {

namespace {

constexpr double kPathThreshold = 0.3;
constexpr double kExportThreshold = 0.4;

}  // namespace

double similarity_score(std::string_view query, std::string_view text) {
    const std::size_t longer = std::max(text::char_count(query), text::char_count(text));
    if (longer == 0) return 1.0;
    return 1.0 - static_cast<double>(text::levenshtein_distance(query, text)) / static_cast<double>(longer);
}

std::vector<SemanticMatch> find_similar_symbols(std::string_view query, const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<SemanticMatch> candidates;
    for (const snapshot::FileAnalysis& file : files) {
        if (const double score = similarity_score(query, file.path); score > kPathThreshold) {
            candidates.push_back(SemanticMatch{.line = std::nullopt, .symbol = file.path, .file = "file path", .score = score});
        }
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (const double score = similarity_score(query, symbol.name); score > kExportThreshold) {
                candidates.push_back(
                    SemanticMatch{.line = symbol.line, .symbol = symbol.name, .file = "export in " + file.path, .score = score});
            }
        }
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const SemanticMatch& a, const SemanticMatch& b) { return a.score > b.score; });
    const auto last = std::unique(candidates.begin(), candidates.end(), [](const SemanticMatch& a, const SemanticMatch& b) {
        return a.symbol == b.symbol && a.file == b.file;
    });
    candidates.erase(last, candidates.end());
    if (candidates.size() > kMaxSimilarSymbols) candidates.resize(kMaxSimilarSymbols);
    return candidates;
}

}  // namespace corv::query::search
