// Generates a synthetic repository of environment declarations for the
// env-truth benchmark: N files spread over every kind the audit reads
// (dotenv and env rc files, Dockerfiles, compose files, Kubernetes manifests
// of each kind, Helm values, workflows, SOPS files and package.json
// scripts), in service folders of ten. Variables are shared between files,
// so declarations compete and drift. The output depends only on the file
// count and the seed.
//
//   gen_env_repo --out DIR [--files N] [--seed S]
//
// DIR must not exist or be empty: the generator never overwrites anything.
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "generator_main.h"

namespace {

using Options = corv::bench::GeneratorOptions;
using Files = std::vector<std::pair<std::string, std::string>>;

constexpr std::size_t kVariables = 400;
constexpr std::size_t kPerFile = 12;
constexpr std::size_t kKinds = 13;

class Writer {
public:
    explicit Writer(std::uint64_t seed) : random_(seed) {}

    std::string name() { return "VAR_" + std::to_string(pick(kVariables)); }
    std::string value() { return "value-" + std::to_string(pick(1000)); }
    std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

    std::string lines(const std::string& prefix, const std::string& separator, const std::string& suffix = "") {
        std::string text;
        for (std::size_t i = 0; i < kPerFile; ++i) text += prefix + name() + separator + value() + suffix + "\n";
        return text;
    }

private:
    std::mt19937_64 random_;
};

std::pair<std::string, std::string> file_of(std::size_t index, Writer& w) {
    const std::string dir = "services/s" + std::to_string(index / 10) + "/";
    const std::string n = std::to_string(index);
    switch (index % kKinds) {
        case 0: return {dir + ".env" + (index % 3 == 0 ? "" : ".production"), "# generated\n" + w.lines("", "=")};
        case 1: return {dir + ".envrc", w.lines("export ", "=")};
        case 2: return {dir + "Dockerfile", "FROM alpine\n" + w.lines("ENV ", "=") + "RUN true\n"};
        case 3:
            return {dir + "docker-compose.yml",
                    "services:\n  app" + n + ":\n    env_file: [.env]\n    environment:\n" + w.lines("      ", ": ")};
        case 4:
            return {dir + "k8s/deployment.yaml",
                    "kind: Deployment\nspec:\n  template:\n    spec:\n      containers:\n      - name: c\n        env:\n" +
                        w.lines("        - {name: ", ", value: ", "}") +
                        "        envFrom: [{configMapRef: {name: cm" + n + "}}]\n"};
        case 5: return {dir + "k8s/configmap.yaml", "kind: ConfigMap\ndata:\n" + w.lines("  ", ": ")};
        case 6:
            return {dir + "k8s/secret.yaml",
                    "kind: Secret\nstringData:\n" + w.lines("  ", ": ") + "data:\n" + w.lines("  ", ": ")};
        case 7:
            return {dir + "k8s/sealed.yaml", "kind: SealedSecret\nspec:\n  encryptedData:\n" + w.lines("    ", ": AgB")};
        case 8:
            return {dir + "k8s/external.yaml",
                    "kind: ExternalSecret\nspec:\n  data:\n" + w.lines("  - {secretKey: ", ", remoteRef: {key: ", "}}")};
        case 9: return {dir + "values.yaml", "app:\n  image: x\n  env:\n" + w.lines("    ", ": ")};
        case 10:
            return {".github/workflows/ci" + n + ".yml",
                    "env:\n" + w.lines("  ", ": ") + "jobs:\n  build:\n    steps:\n    - run: echo $" + w.name() +
                        " ${{ secrets." + w.name() + " }}\n"};
        case 11: return {dir + "secrets" + n + ".sops.yaml", "KEY: ENC[AES256_GCM,data:abc]\nsops:\n  version: 3\n"};
        default: break;
    }
    std::string scripts;
    for (std::size_t i = 0; i < kPerFile; ++i) {
        scripts += std::string(i ? ",\n" : "") + "    \"s" + std::to_string(i) + "\": \"" + w.name() + "=" + w.value() +
                   " node run.js\"";
    }
    return {dir + "package.json", "{\n  \"scripts\": {\n" + scripts + "\n  }\n}\n"};
}

Files generate(const Options& options) {
    Writer writer(options.seed);
    Files files;
    for (std::size_t i = 0; i < options.files; ++i) files.push_back(file_of(i, writer));
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    return corv::bench::run_generator(argc, argv, "gen_env_repo", "env files",
                                      [](const Options& options) { return generate(options); });
}
