// `corv occurrences` as users run it: every literal hit of an identifier in
// the snapshot's files (code, comments, strings), the trimmed query, paging,
// the roll-up by file, the slim form, nothing found, and the JSON document
// in the record's own member order.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"
#include "tests/support/golden.h"

namespace corv::testing {
namespace {

// Six hits of `zebra` in two analysed files (code, a comment, a string); a
// text file the scan does not take holds more, which do not count.
const std::vector<FixtureFile> kZebras = {
    {"package.json", "{\"name\": \"fx\"}\n"},
    {"src/a.ts",
     "export function zebra() { return 1; }\n// a zebra in a comment\nconst label = \"zebra\";\nzebra();\n"},
    {"src/b.ts", "import { zebra } from './a';\nexport const stripes = zebra();\n"},
    {"docs/notes.txt", "zebra zebra zebra\n"},
};

CliCase occurrences(std::string name, std::vector<std::string> args, Expect out, int status = 0) {
    return {.name = std::move(name), .args = std::move(args), .expect_stdout = std::move(out),
            .expect_stderr = Exactly(""), .expect_status = status, .files = kZebras};
}

const std::vector<CliCase> kCases = {
    occurrences("every_hit", {"occurrences", "zebra"}, Exactly(read_golden("occurrences_all.txt"))),
    occurrences("trimmed_query", {"occurrences", "  zebra "}, Exactly(read_golden("occurrences_all.txt"))),
    occurrences("first_page", {"occurrences", "zebra", "--limit", "2"},
                Exactly(read_golden("occurrences_first_page.txt"))),
    occurrences("last_page_by_file_slim",
                {"occurrences", "zebra", "--limit", "2", "--offset", "4", "--group-by-file", "--count-only"},
                Exactly(read_golden("occurrences_slim_page.txt"))),
    occurrences("empty_page", {"occurrences", "zebra", "--limit", "0"},
                Exactly(read_golden("occurrences_empty_page.txt"))),
    occurrences("absent", {"occurrences", "okapi"},
                Exactly("Literal occurrences of 'okapi' (0 in 0 file(s)) [source: literal]\n  (not found)\n")),
    occurrences("json", {"--json", "occurrences", "zebra", "--limit", "1"},
                Exactly(read_golden("occurrences_first.json"))),
    occurrences("json_slim_by_file", {"--json", "occurrences", "zebra", "--count-only", "--group-by-file", "--limit", "2"},
                Exactly(read_golden("occurrences_slim.json"))),
    occurrences("under_a_root", {"occurrences", "zebra", "--root", "src", "--limit", "1"},
                Exactly("Literal occurrences of 'zebra' (6 in 2 file(s)) [source: literal]\n"
                        "  page: offset=0, limit=1, returned=1, next_offset=1 (more available)\n"
                        "  a.ts:1:17  [identifier]  export function zebra() { return 1; }\n")),
    {.name = "no_snapshot_under_no_scan",
     .args = {"--no-scan", "occurrences", "zebra"},
     .expect_stdout = Exactly(""),
     .expect_stderr = Matches("^\\[corv\\]\\[error\\] No snapshot found and --no-scan is set\\.[^\\n]*\\n$"),
     .expect_status = 1,
     .files = kZebras},
};

CORV_CLI_CASES(OccurrencesCommand, kCases);

}  // namespace
}  // namespace corv::testing
