// Generates production-like source maps over a generated repository, for the
// bundle distribution benchmark: one map whose `mappings` text has a chosen
// size, with sources in bundler spellings ("webpack:///./src/...") beside
// package sources that match no file, a names table and, optionally, a large
// `sourcesContent`; and a folder of equal chunk maps. The output depends only
// on the options.
//
//   gen_bundle_map --repo DIR --out FILE --mappings-mb N [--content-mb M] [--seed S]
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kPackageSources = 400;
constexpr std::size_t kNames = 2000;

void append_vlq(std::string& out, std::int64_t value) {
    std::uint64_t rest = value < 0 ? (static_cast<std::uint64_t>(-value) << 1) | 1 : static_cast<std::uint64_t>(value) << 1;
    do {
        std::uint64_t digit = rest & 31;
        rest >>= 5;
        if (rest != 0) digit |= 32;
        out += kDigits[digit];
    } while (rest != 0);
}

struct Options {
    fs::path repo;
    fs::path out;
    std::uint64_t mappings_mb = 5;
    std::uint64_t content_mb = 0;
    std::uint64_t seed = 1;
};

std::vector<std::string> repo_sources(const fs::path& repo) {
    std::vector<std::string> sources;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(repo / "src")) {
        if (entry.is_regular_file() && entry.path().extension() == ".ts") {
            sources.push_back("webpack:///./" + entry.path().lexically_relative(repo).generic_string());
        }
    }
    std::sort(sources.begin(), sources.end());
    for (std::size_t i = 0; i < kPackageSources; ++i) {
        sources.push_back("webpack:///./node_modules/pkg" + std::to_string(i) + "/lib/index.js");
    }
    return sources;
}

int generate(const Options& options) {
    std::mt19937_64 random(options.seed);
    const std::vector<std::string> sources = repo_sources(options.repo);
    std::ofstream out(options.out, std::ios::binary);
    out << R"({"version":3,"file":"bundle.js","sources":[)";
    for (std::size_t i = 0; i < sources.size(); ++i) out << (i ? ",\"" : "\"") << sources[i] << '"';
    out << R"(],"names":[)";
    for (std::size_t i = 0; i < kNames; ++i) out << (i ? "," : "") << "\"name" << i << '"';
    out << R"(],"mappings":")";
    // Segments walk the sources at random, each on a line near the top of
    // its file, now and then with a name; every ~200 segments a new line.
    const std::uint64_t target = options.mappings_mb << 20;
    std::string block;
    std::uint64_t written = 0;
    std::int64_t source = 0, line = 0, column = 0, name = 0;
    std::size_t in_line = 0;  // segments written on the current line
    while (written < target) {
        block.clear();
        while (block.size() < (1 << 16)) {
            if (in_line == 200) {
                block += ';';
                in_line = 0;
            } else if (in_line != 0) {
                block += ',';
            }
            ++in_line;
            append_vlq(block, static_cast<std::int64_t>(random() % 40));
            const auto next_source = static_cast<std::int64_t>(random() % sources.size());
            const auto next_line = static_cast<std::int64_t>(random() % 60);
            const auto next_column = static_cast<std::int64_t>(random() % 80);
            append_vlq(block, next_source - source);
            append_vlq(block, next_line - line);
            append_vlq(block, next_column - column);
            source = next_source, line = next_line, column = next_column;
            if (random() % 3 == 0) {
                const auto next_name = static_cast<std::int64_t>(random() % kNames);
                append_vlq(block, next_name - name);
                name = next_name;
            }
        }
        out << block;
        written += block.size();
    }
    out << '"';
    if (options.content_mb != 0) {
        // One embedded text per source, together about the size asked for.
        const std::uint64_t each = (options.content_mb << 20) / sources.size() + 1;
        const std::string text(each, 'x');
        out << R"(,"sourcesContent":[)";
        for (std::size_t i = 0; i < sources.size(); ++i) out << (i ? ",\"" : "\"") << text << '"';
        out << ']';
    }
    out << "}";
    return out ? 0 : 1;
}

bool parse_number(std::string_view text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view flag = argv[i];
        const std::string_view value = argv[i + 1];
        bool ok = true;
        if (flag == "--repo") options.repo = value;
        else if (flag == "--out") options.out = value;
        else if (flag == "--mappings-mb") ok = parse_number(value, options.mappings_mb);
        else if (flag == "--content-mb") ok = parse_number(value, options.content_mb);
        else if (flag == "--seed") ok = parse_number(value, options.seed);
        else ok = false;
        if (!ok) {
            std::fprintf(stderr, "gen_bundle_map: bad option %s %s\n", argv[i], argv[i + 1]);
            return 2;
        }
    }
    if (options.repo.empty() || options.out.empty() || argc % 2 == 0) {
        std::fprintf(stderr, "usage: gen_bundle_map --repo DIR --out FILE --mappings-mb N [--content-mb M] [--seed S]\n");
        return 2;
    }
    return generate(options);
}
