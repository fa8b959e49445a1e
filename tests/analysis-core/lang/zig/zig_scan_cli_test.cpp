// A Zig file through `corv scan` and a jq query: "std" stays a standard
// module, a file beside it resolves, public declarations and tests export.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

const std::vector<CliCase> kCases = {
    {.name = "zig_record",
     .args = {"[.files[] | select(.path == \"src/main.zig\") | {language, imports: [.imports[] | {source, line, "
              "resolution, resolved_path}], exports: [.exports[] | {name, kind, line}]}]",
              "-c"},
     .expect_stdout = Exactly(
         "[{\"exports\":[{\"kind\":\"function\",\"line\":3,\"name\":\"main\"},"
         "{\"kind\":\"const\",\"line\":4,\"name\":\"Point\"},{\"kind\":\"test\",\"line\":5,\"name\":\"test#0\"},"
         "{\"kind\":\"test\",\"line\":7,\"name\":\"test#1\"}],"
         "\"imports\":[{\"line\":1,\"resolution\":\"Stdlib\",\"resolved_path\":null,\"source\":\"std\"},"
         "{\"line\":2,\"resolution\":\"Local\",\"resolved_path\":\"src/util.zig\",\"source\":\"util.zig\"}],"
         "\"language\":\"zig\"}]\n"),
     .files = {{"src/main.zig",
                "const std = @import(\"std\");\nconst util = @import(\"util.zig\");\npub fn main() void {}\n"
                "pub const Point = struct {};\ntest \"adds\" {\n}\ntest named {\n}\n"},
               {"src/util.zig", "pub fn helper() void {}\n"}}},
};

CORV_CLI_CASES(ZigScanCli, kCases);

}  // namespace
}  // namespace corv::testing
