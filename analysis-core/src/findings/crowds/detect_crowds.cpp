#include "findings/crowds/detect_crowds.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/regex/regex.h"
#include "common/text/unicode.h"
#include "findings/crowds/classify_crowd.h"
#include "findings/crowds/importer_index.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::uint64_t kFrequentCount = 3;
constexpr std::size_t kWordsTried = 10;
constexpr std::size_t kSmallestCrowd = 2;

void count_words(std::string_view text, std::unordered_map<std::string, std::uint64_t>& counts) {
    const regex::Regex& word = CORV_STATIC_REGEX("[A-Z][a-z]+|[a-z]+");
    for (const regex::Match& match : word.find_all(text)) {
        if (match.text.size() > 3) ++counts[text::ascii_lower(match.text)];
    }
}

}  // namespace

std::vector<std::string> cluster_by_name_words(const std::vector<snapshot::FileAnalysis>& files) {
    std::unordered_map<std::string, std::uint64_t> counts;
    for (const snapshot::FileAnalysis& file : files) {
        const std::size_t slash = file.path.rfind('/');
        count_words(slash == std::string::npos ? std::string_view(file.path)
                                               : std::string_view(file.path).substr(slash + 1),
                    counts);
        for (const snapshot::ExportSymbol& symbol : file.exports) count_words(symbol.name, counts);
    }
    std::vector<std::pair<std::string, std::uint64_t>> frequent;
    for (auto& [word, count] : counts) {
        if (count >= kFrequentCount) frequent.emplace_back(word, count);
    }
    std::sort(frequent.begin(), frequent.end(), [](const auto& a, const auto& b) {
        return a.second != b.second ? a.second > b.second : a.first < b.first;
    });
    std::vector<std::string> words;
    words.reserve(frequent.size());
    for (auto& entry : frequent) words.push_back(std::move(entry.first));
    return words;
}

std::vector<Crowd> detect_crowds(const std::vector<snapshot::FileAnalysis>& files,
                                 const std::vector<snapshot::GraphEdge>* edges) {
    const std::vector<std::string> words = cluster_by_name_words(files);
    std::optional<CrowdImporterIndex> importers;
    if (edges != nullptr) importers.emplace(*edges);
    std::vector<Crowd> crowds;
    // A dropped word still uses up one of the tries.
    for (std::size_t w = 0; w < words.size() && w < kWordsTried; ++w) {
        const CrowdPattern pattern = compile_crowd_pattern(words[w]);
        Crowd crowd = importers ? classify_crowd(files, pattern, *importers) : classify_crowd(files, pattern, nullptr);
        if (crowd.members.size() >= kSmallestCrowd) crowds.push_back(std::move(crowd));
    }
    return crowds;
}

}  // namespace corv::analyzer::findings
