// The Dockerfile, compose, npm-script and SOPS readers: which lines and
// entries declare what, the env files a compose file queues, and what is
// never read.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "findings/env_truth/compose_reader.h"
#include "findings/env_truth/dockerfile_reader.h"
#include "findings/env_truth/npm_script_reader.h"
#include "findings/env_truth/sops_marker.h"
#include "tests/analysis-core/findings/env_truth/env_site_text.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

using Texts = std::vector<std::string>;

struct Case {
    std::string name;
    std::string text;
    Texts expected;
};

TEST(DockerfileReader, ReadsEnvInstructions) {
    // Without an equals sign after the first word, the rest of the line is one value, as with
    // PATH. Outer double quotes are dropped, and an unclosed quote runs to the end of the line.
    // Escaped quotes inside keep their backslashes, so the hash is taken over the text with them.
    // The instruction has to be uppercase ENV as a whole word; the last row shows near misses that
    // declare nothing.
    const std::vector<Case> cases = {
        {"pairs", "ENV A=1 B=\"two words\" C=\n", {"A dockerfile " + plain("1"), "B dockerfile " + plain("two words"), "C dockerfile empty"}},
        {"equals_in_value", "ENV DB=postgres://h/db?sslmode=require\n", {"DB dockerfile " + plain("postgres://h/db?sslmode=require")}},
        {"non_ascii_value", "ENV GREETING=안녕하세요 NEXT=é\n", {"GREETING dockerfile " + plain("안녕하세요"), "NEXT dockerfile " + plain("é")}},
        {"key_value_form", "ENV PATH /usr/local/bin:/usr/bin\nENV Q \"quoted value\"\n",
         {"PATH dockerfile " + plain("/usr/local/bin:/usr/bin"), "Q dockerfile " + plain("quoted value")}},
        {"unclosed_quote", "ENV A=\"open to the end\n", {"A dockerfile " + plain("open to the end")}},
        {"escaped_quote", "ENV A=\"say \\\"hi\\\"\" B=2\n", {"A dockerfile " + plain("say \\\"hi\\\""), "B dockerfile " + plain("2")}},
        {"ignored", "env A=1\nARG B=2\nENVX C=3\nRUN ENV=1\n", {}},
    };
    testing::TempDir dir;
    for (const Case& test : cases) {
        const auto path = dir.write("Dockerfile", test.text);
        EXPECT_EQ(site_texts(parse_dockerfile_env({path, dir.path(), dir.path()}, 40)), test.expected) << test.name;
    }
}

TEST(DockerfileReader, NumbersLogicalLines) {
    testing::TempDir dir;
    const auto path = dir.write("Dockerfile", "FROM x\nENV A=1 \\\n    B=2 \\\n    C=3\nENV D=4\n");
    std::vector<std::uint32_t> lines;
    for (const NamedEnvSource& site : parse_dockerfile_env({path, dir.path(), dir.path()}, 40)) lines.push_back(*site.source.line);
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{2, 2, 2, 3}));
}

TEST(ComposeReader, ReadsEnvironmentAndQueuesEnvFiles) {
    testing::TempDir dir;
    // The web service uses the mapping form and worker the list form. An env_file entry that is a
    // mapping, the number 3 in a list, a service that is mere text and the tagged environment
    // leave no site, and they do not stop the services after them from being read.
    const auto path = dir.write(
        "app/docker-compose.yml",
        "services:\n"
        "  web:\n    environment:\n      ON: true\n      PORT: 8080\n      NONE:\n      LIST: [a]\n      RATIO: 0.5\n"
        "    env_file: [.env, {path: x}, ../shared.env]\n"
        "  worker:\n    environment: [API_KEY, MODE=prod, ' SPACED = v ', 3]\n    env_file: worker.env\n"
        "  broken: just-text\n"
        "  tagged:\n    environment: !reset {A: a}\n");
    // The queue is an output parameter: besides the returned sites, the reader adds the path of
    // each env file it accepts.
    std::vector<std::filesystem::path> queue;
    const Texts found = site_texts(parse_compose_file({path, dir.path(), dir.path()}, 50, queue));
    // A list entry without an equals sign takes its value from the host. In ' SPACED = v ' the
    // name is trimmed but the value keeps its blanks, so the hash is that of " v ".
    EXPECT_EQ(found, (Texts{"ON docker_compose " + plain("true"), "PORT docker_compose " + plain("8080"),
                            "NONE docker_compose empty", "LIST docker_compose env_from:complex",
                            "RATIO docker_compose " + plain("0.5"), "__env_file__ docker_compose_env_file env_from:.env",
                            "__env_file__ docker_compose_env_file env_from:../shared.env",
                            "API_KEY docker_compose env_from:host", "MODE docker_compose " + plain("prod"),
                            "SPACED docker_compose " + plain(" v "),
                            "__env_file__ docker_compose_env_file env_from:worker.env"}));
    // Paths are joined to the compose file's own directory, not to the root, and the dot-dot part
    // is left in. Path comparison is textual, so app/../shared.env would not equal shared.env.
    EXPECT_EQ(queue, (std::vector<std::filesystem::path>{dir.path() / "app/.env", dir.path() / "app/../shared.env",
                                                          dir.path() / "app/worker.env"}));
}

TEST(NpmScriptReader, LeadingAssignmentsOnly) {
    testing::TempDir dir;
    const auto path = dir.write(
        "package.json",
        R"({"scripts": {"start": "PORT=3000 HOST=$HOST Q='a b' node server.js", "z": "node x.js NAME=value",)"
        R"( "b": "URL=${BASE}/api KEY= TOKEN=\"s3cr3t\" run", "n": 5}})");
    // Scripts come out in name order, b before start, although start is written first. Reading a
    // script stops at its first word that is not an assignment, so NAME=value after node x.js is
    // not a declaration, and the numeric script n is passed over.
    EXPECT_EQ(site_texts(parse_npm_scripts({path, dir.path(), dir.path()}, 35)),
              (Texts{"URL npm_script env_from:${BASE}***", "KEY npm_script empty", "TOKEN npm_script " + plain("s3cr3t"),
                     "PORT npm_script " + plain("3000"), "HOST npm_script env_from:$HOST",
                     "Q npm_script " + plain("'a")}));
    // The JSON is cut off before its closing braces. No part of it is used, although the script
    // with A=1 is complete.
    const auto broken = dir.write("broken/package.json", "{\"scripts\": {\"a\": \"A=1 x\"");
    EXPECT_TRUE(parse_npm_scripts({broken, dir.path(), dir.path()}, 35).empty());
}

TEST(SopsMarker, FirstSixteenKibibytesOnly) {
    // The marker counts at the very start of the text as well as after a line break. In the last
    // row it follows 20,000 characters and so lies beyond the 16,384 bytes that are read.
    const std::vector<std::pair<std::string, bool>> cases = {
        {"a: ENC[AES256_GCM,data:x]\n", true}, {"x: 1\nsops:\n  version: 3\n", true}, {"sops:\n", true},
        {"{\"sops\": {}}", true},                {"plain: yes\n", false},
        {std::string(20'000, 'x') + "\nsops:\n", false},
    };
    testing::TempDir dir;
    for (const auto& [text, encrypted] : cases) {
        const auto path = dir.write("secrets.sops.yaml", text);
        const Texts found = site_texts(detect_sops_marker({path, dir.path(), dir.path()}, 78));
        // A match yields one site with a fixed name, whatever the file holds. The message is cut
        // to 30 characters so that the long row does not flood the output.
        EXPECT_EQ(found, encrypted ? Texts{"__sops__ sops_file encrypted:SOPS"} : Texts{}) << text.substr(0, 30);
    }
}

}  // namespace
}  // namespace corv::analyzer::findings
