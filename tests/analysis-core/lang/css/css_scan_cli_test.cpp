// A style sheet through `corv scan` and a jq query: three imports, each
// without a line (null).
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

const std::vector<CliCase> kCases = {
    {.name = "css_record",
     .args = {"[.files[] | select(.path == \"site.css\") | {language, exports, imports: [.imports[] | {source, line, "
              "is_bare}]}]",
              "-c"},
     .expect_stdout = Exactly("[{\"exports\":[],\"imports\":[{\"is_bare\":true,\"line\":null,\"source\":\"reset.css\"},"
                              "{\"is_bare\":true,\"line\":null,\"source\":\"base/grid.css\"},"
                              "{\"is_bare\":false,\"line\":null,\"source\":\"./local.css\"}],\"language\":\"css\"}]\n"),
     .files = {{"site.css", "@import 'reset.css';\n@import url(base/grid.css) screen;\n@import \"./local.css\";\n"
                            ".a { color: red; }\n"}}},
};

CORV_CLI_CASES(CssScanCli, kCases);

}  // namespace
}  // namespace corv::testing
