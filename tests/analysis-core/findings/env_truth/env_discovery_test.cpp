// Which files the env-truth audit reads, and as what: the name and location
// rules, the directories never entered, links not followed, and `--paths`.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "findings/env_truth/env_discovery.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

namespace fs = std::filesystem;

// Each row goes through classify_env_file with a lowercased file name, the path as written, and a
// flag the function sets for Helm values files. The name settles most rows, but for plain YAML the
// location counts too: deploy/app.yaml is Kubernetes, while charts/app.yaml and config.yaml have
// no class.
TEST(EnvDiscovery, ClassifiesByNameAndLocation) {
    struct Case {
        std::string path;
        std::optional<EnvFileClass> expected;
        // Defaults to false, so the values-prod.yaml row is the one that has to state it. Such a
        // file keeps the Kubernetes class and carries the flag on top.
        bool helm = false;
    };
    const std::vector<Case> cases = {
        {".env", EnvFileClass::DotEnv},
        {"app/.env.production", EnvFileClass::DotEnv},
        {".env.swp", std::nullopt},
        {".env.bak", std::nullopt},
        {".envrc", EnvFileClass::EnvRc},
        {"Dockerfile", EnvFileClass::Dockerfile},
        {"Dockerfile.prod", EnvFileClass::Dockerfile},
        {"api.Dockerfile", EnvFileClass::Dockerfile},
        {"docker-compose.override.yml", EnvFileClass::Compose},
        {"compose.yaml", EnvFileClass::Compose},
        {"docker-compose.txt", std::nullopt},
        {".github/workflows/ci.yml", EnvFileClass::Workflow},
        {"src-tauri/tauri.conf.json", EnvFileClass::TauriConf},
        {"web/package.json", EnvFileClass::PackageJson},
        {"values-prod.yaml", EnvFileClass::Kubernetes, true},
        {"deploy/app.yaml", EnvFileClass::Kubernetes},
        {"charts/app.yaml", std::nullopt},
        {"config.yaml", std::nullopt},
        {"secrets.sops.json", EnvFileClass::Sops},
        {"secret.enc.yaml", EnvFileClass::Kubernetes},
    };
    for (const Case& test : cases) {
        // Declared inside the loop so that a flag set by one row cannot carry over into the next.
        bool helm = false;
        const std::string name = fs::path(test.path).filename().string();
        std::string lowered = name;
        // std::tolower is undefined for negative values, hence the cast to unsigned char first.
        for (char& c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_EQ(classify_env_file(lowered, test.path, helm), test.expected) << test.path;
        EXPECT_EQ(helm, test.helm) << test.path;
    }
}

// Works on the path text alone and resolves no links, so a file reached through a link would show
// under the link's name. The input order is kept, which lets the callers check the walk order as
// well.
std::vector<std::string> relative(const std::vector<EnvFileInput>& files, const fs::path& root) {
    std::vector<std::string> found;
    for (const EnvFileInput& file : files) found.push_back(file.path.lexically_relative(root).generic_string());
    return found;
}

TEST(EnvDiscovery, WalksInNameOrderAndSkipsWhatItMust) {
    testing::TempDir dir;
    for (const char* path : {"b/.env", "a/.env", ".env", "node_modules/x/.env", "build/.env", "Build/.env",
                             "deploy/app.yaml", "deploy-old/.env", "values.yaml", ".github/workflows/ci.yml"}) {
        // The YAML files get this same dotenv line and are still listed below, so discovery does
        // not depend on valid content.
        dir.write(path, "A=1\n");
    }
    fs::create_directory_symlink(dir.path() / "a", dir.path() / "linked");
    fs::create_symlink(dir.path() / ".env", dir.path() / ".env.linked");
    const EnvFileSets all = discover_env_files({dir.path()}, {});
    // Uppercase Build sorts before a, which is byte order, and it is listed while build is
    // skipped, so the skip is case sensitive. Neither linked/.env nor .env.linked may appear.
    EXPECT_EQ(relative(all.dotenv, dir.path()),
              (std::vector<std::string>{".env", "Build/.env", "a/.env", "b/.env", "deploy-old/.env"}));
    // A directory's own files come before its subdirectories: values.yaml precedes deploy/app.yaml
    // although d sorts before v.
    EXPECT_EQ(relative(all.kubernetes, dir.path()),
              (std::vector<std::string>{"values.yaml", "deploy/app.yaml"}));
    EXPECT_EQ(relative(all.helm_values, dir.path()), std::vector<std::string>{"values.yaml"});
    EXPECT_EQ(relative(all.workflows, dir.path()), std::vector<std::string>{".github/workflows/ci.yml"});

    // The filter is a plain text prefix: "deploy" also lets deploy-old/.env through, while
    // "deploy/" below does not.
    const EnvFileSets narrowed = discover_env_files({dir.path()}, {"deploy"});
    EXPECT_EQ(relative(narrowed.dotenv, dir.path()), std::vector<std::string>{"deploy-old/.env"});
    EXPECT_EQ(relative(narrowed.kubernetes, dir.path()), std::vector<std::string>{"deploy/app.yaml"});
    EXPECT_TRUE(discover_env_files({dir.path()}, {"deploy/"}).dotenv.empty());
    // A root that does not exist gives empty sets, not an exception.
    EXPECT_TRUE(discover_env_files({dir.path() / "missing"}, {}).dotenv.empty());
}

}  // namespace
}  // namespace corv::analyzer::findings
