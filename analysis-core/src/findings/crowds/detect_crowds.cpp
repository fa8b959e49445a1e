/*
 * Proposes crowds from the names alone: frequent words become patterns, and each pattern gathers
 * its members. Given edges, matching runs beside the building of the importer index, and the
 * crowds are built once both are there; without edges, classify_crowd does a crowd in one call.
 * Parallel tasks write only to the slot of their own word, in vectors sized beforehand, so the
 * result follows the word order whichever task ends first.
 */
#include "findings/crowds/detect_crowds.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "common/concurrency/indexed_tasks.h"
#include "findings/crowds/classify_crowd.h"
#include "findings/dependents/direct_importers.h"
#include "support/side_by_side.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::uint64_t kFrequentCount = 3;
constexpr std::size_t kWordsTried = 10;
constexpr std::size_t kSmallestCrowd = 2;

bool ascii_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// The words of `[A-Z][a-z]+|[a-z]+`, found leftmost first, as a scan of the
// bytes (no byte of a multi-byte character is an ASCII letter).
void count_words(std::string_view text, std::unordered_map<std::string, std::uint64_t>& counts) {
    std::string word;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        // A capital starts a word only when a small letter follows, so "HTTPServer" yields just
        // "server" and "userStore" yields "user" and "store".
        if (ascii_upper(text[at]) && at + 1 < text.size() && ascii_lower(text[at + 1])) end = at + 1;
        if (!ascii_lower(text[end])) {
            ++at;
            continue;
        }
        while (end < text.size() && ascii_lower(text[end])) ++end;
        // Short runs such as "api" or "ts" are passed over, but still consumed.
        if (end - at > 3) {
            word.assign(text.substr(at, end - at));
            // Only the first letter can be a capital; setting this bit lowers it and leaves a
            // small letter as it is.
            word[0] = static_cast<char>(word[0] | 0x20);
            ++counts[word];
        }
        at = end;
    }
}

// The importer count of each record that is a member of one of the crowds
// (0 for the others).
std::vector<std::uint64_t> importer_counts_of_members(const std::vector<snapshot::FileAnalysis>& files,
                                                      const std::vector<CrowdMatches>& matches,
                                                      const DirectImporters& importers) {
    // Members are marked first, so that the lookup below runs once per record however many crowds
    // share it.
    std::vector<bool> member(files.size(), false);
    for (const CrowdMatches& crowd : matches) {
        for (std::size_t record : crowd.records) member[record] = true;
    }
    std::vector<std::uint64_t> count_of_record(files.size(), 0);
    for (std::size_t record = 0; record < files.size(); ++record) {
        if (member[record]) count_of_record[record] = importers.count(files[record].path);
    }
    return count_of_record;
}

}  // namespace

// File names and export names feed one total: "userStore.ts" exporting "UserStore" adds 2 to
// "user" and 2 to "store". The extension is scanned too, so "json" counts as a word.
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
    // The map's order is unspecified; breaking ties by the word makes the list, and so the choice
    // of the first ten, the same on each run.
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
    // The words, then their matches, are found beside the edge index, which
    // only the importer counts read. A dropped word still uses up one of the
    // tries.
    std::vector<std::string> words;
    std::vector<Crowd> tried;
    std::vector<std::optional<CrowdPattern>> patterns;
    std::vector<CrowdMatches> matches;
    // Stays empty without edges, and its presence decides below whether crowds are still to be
    // built.
    std::optional<DirectImporters> importers;
    const std::function<void()> steps[] = {
        [&] {
            words = cluster_by_name_words(files);
            // All slots must exist before the tasks start, since they write by index at the same
            // time and must not cause a resize.
            tried.resize(std::min(words.size(), kWordsTried));
            patterns.resize(tried.size());
            matches.resize(tried.size());
            concurrency::run_indexed_tasks(tried.size(), 0, [&](std::size_t w) {
                // A word holds only the letters a to z, so it has no special meaning as an
                // expression, and it gets the ascii_word that lets ASCII text be tested without
                // the expression.
                patterns[w] = compile_crowd_pattern(words[w]);
                if (edges == nullptr) {
                    tried[w] = classify_crowd(files, *patterns[w], nullptr);
                } else {
                    // Only the matching is done here; building the crowd needs importer counts,
                    // and the index may not be ready yet.
                    matches[w] = match_crowd_members(files, *patterns[w]);
                }
                return true;
            });
        },
        [&] {
            if (edges != nullptr) importers.emplace(*edges);
        },
    };
    // What follows reads the results of both steps, so it relies on both having ended when this
    // returns.
    side_by_side::run_steps(steps);
    if (importers) {
        // A file in several crowds has its importers counted once.
        const std::vector<std::uint64_t> count_of_record = importer_counts_of_members(files, matches, *importers);
        concurrency::run_indexed_tasks(tried.size(), 0, [&](std::size_t w) {
            std::vector<std::uint64_t> counts;
            counts.reserve(matches[w].records.size());
            // Counts keep the order of the crowd's records: the count at a position belongs to the
            // record at that position.
            for (std::size_t record : matches[w].records) counts.push_back(count_of_record[record]);
            tried[w] = build_crowd(files, *patterns[w], matches[w], counts);
            return true;
        });
    }
    std::vector<Crowd> crowds;
    for (Crowd& crowd : tried) {
        // A frequent word can still gather a single file, for instance one with three exports that
        // hold it.
        if (crowd.members.size() >= kSmallestCrowd) crowds.push_back(std::move(crowd));
    }
    return crowds;
}

}  // namespace corv::analyzer::findings
