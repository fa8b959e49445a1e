/*
 * Works out the path test, chunk ids, line counts, caps and name tails on plain text, with no
 * state kept between calls; the section cap relies on the same line count before and after
 * cutting.
 */
#include "findings/context/pack_text_pieces.h"

#include <algorithm>

#include "common/hash/hex.h"
#include "common/hash/sha256.h"
#include "common/text/matching.h"
#include "common/text/split.h"

namespace corv::analyzer::findings {

bool is_fixture_path(std::string_view path) {
    if (path.empty()) return false;
    std::string normalized(path);
    std::replace(normalized.begin(), normalized.end(), '\\', '/');
    // "/fixtures/" and "/mocks/" need a slash in front, so a path beginning with either folder is
    // tested apart; "myfixtures/a" matches neither form.
    return text::contains_any(normalized, {"tests/fixtures/", "test/fixtures/", "tests/data/", "test_fixtures/",
                                           "__fixtures__/", "__snapshots__/", "testdata/", "/fixtures/", "/mocks/"}) ||
           text::starts_with_any(normalized, {"fixtures/", "mocks/"});
}

std::string source_chunk_id(std::string_view text) {
    if (text.empty()) return "chunk:none";
    return "chunk:" + hash::encode_hex(hash::digest_bytes(hash::sha256(text)).substr(0, 4));
}

std::uint64_t line_count(std::string_view text) {
    if (text.empty()) return 0;
    const auto feeds = static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
    // "a\nb" has one feed and counts 2; "a\nb\n" has two feeds and also counts 2.
    return text.ends_with('\n') ? feeds : feeds + 1;
}

CutSection truncate_section_note(std::string_view section, std::uint64_t max_lines) {
    const std::uint64_t lines = line_count(section);
    if (lines <= max_lines) return {std::string(section), lines};
    const std::vector<std::string_view> split = text::split_lines(section);
    std::string out;
    for (std::size_t i = 0; i + 1 < max_lines && i < split.size(); ++i) {
        if (i > 0) out += '\n';
        out += split[i];
    }
    out += "\n+ section truncated, run `corv context --full` for full data\n";
    const std::uint64_t cut_lines = line_count(out);
    return {std::move(out), cut_lines};
}

std::vector<std::string> cap_lines_with_more_note(std::vector<std::string> lines, std::size_t limit) {
    if (lines.size() <= limit) return lines;
    // The note takes one of the places: 10 lines with a limit of 4 keep 3 and report 7 more.
    const std::size_t dropped = lines.size() - (limit - 1);
    lines.resize(limit - 1);
    lines.push_back("+ " + std::to_string(dropped) + " more, run `corv context --full` for full data");
    return lines;
}

std::string lines_with_newlines(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

std::string_view last_path_segment(std::string_view name) {
    const std::size_t separator = name.rfind("::");
    return separator == std::string_view::npos ? name : name.substr(separator + 2);
}

}  // namespace corv::analyzer::findings
