// A shell script through `corv scan` and a jq query: sourced file, exports
// and the commands it runs; the sourced file resolves beside the script.
#include <string>
#include <vector>

#include "tests/support/cli_runner.h"

namespace corv::testing {
namespace {

const std::string kDeploy =
    "#!/bin/sh\nsource ./lib/common.sh\nexport API_URL=https://example.test\ndeploy() {\n"
    "  if grep -q x f; then npm test; fi\n  FOO=1 make all\n  trap cleanup EXIT; VERSION=$(git describe)\n}\n";

const std::vector<CliCase> kCases = {
    {.name = "deploy_script",
     .args = {"[.files[] | select(.path == \"deploy.sh\") | {language, imports: [.imports[] | {source, line, is_bare, "
              "resolution, resolved_path}], exports: [.exports[] | {name, kind, line}], local_uses}]",
              "-c"},
     .expect_stdout = Exactly(
         "[{\"exports\":[{\"kind\":\"env\",\"line\":3,\"name\":\"API_URL\"},"
         "{\"kind\":\"function\",\"line\":4,\"name\":\"deploy\"}],"
         "\"imports\":[{\"is_bare\":false,\"line\":2,\"resolution\":\"Local\",\"resolved_path\":\"lib/common.sh\","
         "\"source\":\"./lib/common.sh\"}],\"language\":\"shell\","
         "\"local_uses\":[\"grep\",\"npm\",\"make\",\"git\",\"cleanup\"]}]\n"),
     .files = {{"deploy.sh", kDeploy}, {"lib/common.sh", "log() { echo \"$1\"; }\n"}}},
};

CORV_CLI_CASES(ShellScanCli, kCases);

}  // namespace
}  // namespace corv::testing
