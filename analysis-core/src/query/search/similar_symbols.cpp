#include "query/search/similar_symbols.h"

#include <algorithm>
#include <optional>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/levenshtein.h"
#include "common/text/utf8.h"

namespace corv::query::search {

namespace {

constexpr double kPathThreshold = 0.3;
constexpr double kExportThreshold = 0.4;

// The score of an edit distance between texts whose longer one has `longer`
// characters: 1 for two empty texts.
double score_of(std::size_t distance, std::size_t longer) {
    if (longer == 0) return 1.0;
    return 1.0 - static_cast<double>(distance) / static_cast<double>(longer);
}

}  // namespace

double similarity_score(std::string_view query, std::string_view text) {
    const std::size_t longer = std::max(text::char_count(query), text::char_count(text));
    return score_of(text::levenshtein_distance(query, text), longer);
}

namespace {

// The query's score against many texts, where only scores above a threshold
// count: the distance is searched only up to the largest one whose score
// stays above it (the score's own division decides, so no rounding differs).
class SimilarityTest {
public:
    explicit SimilarityTest(std::string_view query) : query_(query), query_chars_(text::char_count(query)) {}

    std::optional<double> score_above(std::string_view text, double threshold) const {
        const std::size_t longer = std::max(query_chars_, text::char_count(text));
        const auto score = [longer](std::size_t distance) { return score_of(distance, longer); };
        if (score(0) <= threshold) return std::nullopt;
        auto limit = static_cast<std::size_t>((1.0 - threshold) * static_cast<double>(longer));
        while (limit > 0 && score(limit) <= threshold) --limit;
        while (limit < longer && score(limit + 1) > threshold) ++limit;
        const std::optional<std::size_t> distance = text::levenshtein_distance_within(query_, text, limit);
        if (!distance) return std::nullopt;
        return score(*distance);
    }

private:
    std::string_view query_;
    std::size_t query_chars_;
};

// The candidates of one run of files: each path, then its file's exports.
void collect_candidates(const SimilarityTest& similarity, const snapshot::FileAnalysis& file,
                        std::vector<SemanticMatch>& candidates) {
    if (const std::optional<double> score = similarity.score_above(file.path, kPathThreshold)) {
        candidates.push_back(SemanticMatch{.line = std::nullopt, .symbol = file.path, .file = "file path", .score = *score});
    }
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (const std::optional<double> score = similarity.score_above(symbol.name, kExportThreshold)) {
            candidates.push_back(
                SemanticMatch{.line = symbol.line, .symbol = symbol.name, .file = "export in " + file.path, .score = *score});
        }
    }
}

}  // namespace

std::vector<SemanticMatch> find_similar_symbols(std::string_view query, const std::vector<snapshot::FileAnalysis>& files) {
    const SimilarityTest similarity(query);
    // Runs of files are scored on every core and joined in file order.
    constexpr std::size_t kFilesPerRun = 256;
    std::vector<SemanticMatch> candidates = concurrency::gather_in_blocks<SemanticMatch>(
        files.size(), kFilesPerRun, [&](std::size_t begin, std::size_t end, std::vector<SemanticMatch>& found) {
            for (std::size_t at = begin; at < end; ++at) collect_candidates(similarity, files[at], found);
        });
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
