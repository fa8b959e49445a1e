// Which lines of an environment file a text search shows with the value
// withheld, by the file's class: dotenv assignments, compose and Kubernetes
// value blocks, secret-named keys; other files and other lines unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "findings/env_truth/secret_lines.h"

namespace corv::analyzer::findings {
namespace {

using Lines = std::map<std::uint64_t, std::string>;

struct SecretCase {
    const char* path;
    const char* text;
    Lines redacted;
};

class SecretLines : public ::testing::TestWithParam<SecretCase> {};

TEST_P(SecretLines, WithholdsTheValuesOfItsClass) {
    const SecretCase& c = GetParam();
    EXPECT_EQ(redacted_secret_lines(c.path, c.text), c.redacted) << c.path;
}

INSTANTIATE_TEST_SUITE_P(
    Files, SecretLines,
    ::testing::Values(
        SecretCase{".env.local", "# DB=x\nDB_URL=postgres://u:pw@h/db\nexport KEY=abc\nEMPTY=\n",
                   {{2, "DB_URL=<redacted>"}, {3, "export KEY=<redacted>"}}},
        SecretCase{"deploy/docker-compose.yml",
                   "services:\n  api:\n    image: app:1\n    environment:\n      - TOKEN=s3cr3t\n      PORT: 8080\n"
                   "    ports:\n      - 80:80\n",
                   {{5, "      - TOKEN=<redacted>"}, {6, "      PORT: <redacted>"}}},
        SecretCase{"k8s/secret.yaml",
                   "kind: Secret\nmetadata:\n  name: db\nstringData:\n  password: hunter2\ntype: Opaque\n",
                   {{5, "  password: <redacted>"}}},
        SecretCase{"chart/values.yaml", "replicas: 2\ndb:\n  adminPassword: hunter2\n  host: db\n",
                   {{3, "  adminPassword: <redacted>"}}},
        SecretCase{"src/config.yaml", "password: hunter2\n", {}},
        SecretCase{"src/app.ts", "const KEY = 'abc';\n", {}}));

}  // namespace
}  // namespace corv::analyzer::findings
