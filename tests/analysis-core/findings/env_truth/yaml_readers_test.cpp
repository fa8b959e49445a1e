// The Kubernetes, Helm values and workflow readers: which entries of a
// document become which sites, the references they write (with values next
// to expressions masked), and how a broken stream or an alias bomb ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/env_truth/env_precedence.h"
#include "findings/env_truth/gha_workflow_reader.h"
#include "findings/env_truth/helm_values_reader.h"
#include "findings/env_truth/k8s_manifest_reader.h"
#include "tests/analysis-core/findings/env_truth/env_site_text.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer::findings {
namespace {

using Texts = std::vector<std::string>;

struct Case {
    std::string name;
    std::string yaml;
    Texts expected;
};

// Returns the sites as text, so the expected lists also fix their order.
Texts k8s(const std::string& yaml) {
    testing::TempDir dir;
    const auto path = dir.write("deploy/app.yaml", yaml);
    return site_texts(parse_k8s_manifest({path, dir.path(), dir.path()}, default_precedence_table()));
}

TEST(K8sManifestReader, ReadsEachKindOfDocument) {
    // References are written as kind, name and key, with a question mark for a part that is
    // missing: a configMapKeyRef without a name gives ?.A. Entries without a name are dropped.
    // Keys of config maps and of sealed and external secrets count only when they look like
    // variables, so port, Mixed, app.properties and dbPass are left out. The unquoted 3 is hashed
    // with a line break after it. An entry under a Secret's data is reported as secret, without a
    // hash. After the broken third document reading ends: A and B are kept, D is not reached.
    const std::vector<Case> cases = {
        {"deployment_env",
         "kind: Deployment\nspec:\n  template:\n    spec:\n      containers:\n      - env:\n"
         "        - {name: DB_HOST, value: db}\n        - {name: DB_PASS, valueFrom: {secretKeyRef: {name: db, key: pass}}}\n"
         "        - {name: NODE, valueFrom: {fieldRef: {fieldPath: spec.nodeName}}}\n"
         "        - {name: CM, valueFrom: {configMapKeyRef: {key: A}}}\n"
         "        - {name: ODD, valueFrom: 3}\n        - {name: NONE}\n        - {value: nameless}\n"
         "        envFrom: [{configMapRef: {name: app}}, {secretRef: {name: creds}}, {prefix: X}]\n",
         {"DB_HOST k8s_deployment_env " + plain("db"), "DB_PASS k8s_deployment_env env_from:secretKeyRef:db.pass",
          "NODE k8s_deployment_env env_from:fieldRef:spec.nodeName", "CM k8s_deployment_env env_from:configMapKeyRef:?.A",
          "ODD k8s_deployment_env env_from:valueFrom:?", "NONE k8s_deployment_env empty",
          "__env_from__ k8s_deployment_env_from env_from:configMapRef:app",
          "__env_from__ k8s_deployment_env_from env_from:secretRef:creds",
          "__env_from__ k8s_deployment_env_from env_from:envFrom:?"}},
        {"cronjob_containers",
         "kind: CronJob\nspec:\n  jobTemplate:\n    spec:\n      template:\n        spec:\n          containers:\n"
         "          - env: [{name: JOB, value: ''}]\n",
         {"JOB k8s_deployment_env empty"}},
        {"pod_reads_spec_containers_only",
         "kind: Pod\nspec:\n  containers: [{env: [{name: A, value: x}]}]\n  template: {spec: {containers: [{env: [{name: B, value: y}]}]}}\n",
         {"A k8s_deployment_env " + plain("x")}},
        {"config_map",
         "kind: ConfigMap\ndata: {LOG_LEVEL: debug, app.properties: x, port: \"1\", RETRIES: 3, NOTHING: ~, Mixed: a}\n",
         {"LOG_LEVEL k8s_config_map " + plain("debug"), "RETRIES k8s_config_map " + plain("3\n"),
          "NOTHING k8s_config_map empty"}},
        {"secret",
         "kind: Secret\nstringData: {API_KEY: x, N: 5}\ndata: {API_KEY: c2VjcmV0}\n",
         {"API_KEY k8s_secret_string_data " + plain("x"), "N k8s_secret_string_data empty", "API_KEY k8s_secret secret"}},
        {"sealed_secret",
         "kind: SealedSecret\nspec:\n  encryptedData: {TOKEN: AgBy8hCi, lower: x}\n",
         {"TOKEN sealed_secret encrypted:SealedSecret"}},
        {"external_secret",
         "kind: ExternalSecret\nspec:\n  data:\n  - {secretKey: DB_PASS, remoteRef: {key: prod/db}}\n"
         "  - {secretKey: dbPass, remoteRef: {key: x}}\n  - {secretKey: NO_REF}\n",
         {"DB_PASS external_secret env_from:externalSecret:prod/db", "NO_REF external_secret env_from:externalSecret:?"}},
        {"unknown_kind_and_missing_kind", "kind: Service\nspec: {}\n---\nmetadata: {}\n", {}},
        {"third_document_broken",
         "kind: ConfigMap\ndata: {A: '1'}\n---\nkind: ConfigMap\ndata: {B: '2'}\n---\nkind: ConfigMap\ndata: {C: [\n"
         "---\nkind: ConfigMap\ndata: {D: '4'}\n",
         {"A k8s_config_map " + plain("1"), "B k8s_config_map " + plain("2")}},
    };
    for (const Case& test : cases) EXPECT_EQ(k8s(test.yaml), test.expected) << test.name;
}

TEST(K8sManifestReader, AliasBombDocumentIsSkipped) {
    std::string bomb = "kind: ConfigMap\nx0: &x0 [a, a, a, a, a, a, a, a, a, a]\n";
    // Each level is a list of ten aliases to the level before. x0 holds 10 items, x1 stands for
    // 100, and x8 for 10 to the power of 9, so a reader that expanded the aliases would run out of
    // time or memory on a very short text.
    for (int level = 1; level < 9; ++level) {
        bomb += "x" + std::to_string(level) + ": &x" + std::to_string(level) + " [";
        for (int i = 0; i < 10; ++i) bomb += (i ? ", *x" : "*x") + std::to_string(level - 1);
        bomb += "]\n";
    }
    // A belongs to the bomb's own document and is lost with it, while AFTER in the next document
    // is still found. An oversized document is skipped, whereas a syntax error ends the stream.
    EXPECT_EQ(k8s(bomb + "data: {A: b}\n---\nkind: ConfigMap\ndata: {AFTER: c}\n"),
              Texts{"AFTER k8s_config_map " + plain("c")});
}

Texts helm(const std::string& yaml) {
    testing::TempDir dir;
    const auto path = dir.write("values.yaml", yaml);
    return site_texts(parse_helm_values({path, dir.path(), dir.path()}, 65));
}

TEST(HelmValuesReader, FindsEnvBlocksAtAnyDepth) {
    // A block named env is read in mapping or list form at any depth, also inside lists. Template
    // text is kept and what surrounds it is masked, so MIXED loses its pw- prefix. In a mapping,
    // booleans and numbers are hashed as written. Once a block is found it is not searched again:
    // the inner env of A gives no site for B, and A itself is just a complex value. A stream of
    // two documents yields nothing, unlike the manifest reader, which takes them one by one.
    const std::vector<Case> cases = {
        {"mapping_block",
         "app:\n  env:\n    MODE: prod\n    URL: '{{ .Values.url }}'\n    FLAGS: [a, b]\n    ON: true\n    PORT: 8080\n"
         "    NONE: ~\n    EMPTY: ''\n    MIXED: 'pw-{{ .Values.host }}'\n",
         {"MODE helm_values " + plain("prod"), "URL helm_values env_from:helm:{{ .Values.url }}",
          "FLAGS helm_values env_from:complex", "ON helm_values " + plain("true"), "PORT helm_values " + plain("8080"),
          "NONE helm_values empty", "EMPTY helm_values empty", "MIXED helm_values env_from:helm:***{{ .Values.host }}"}},
        {"sequence_block_in_order",
         "first:\n  env: [{name: A, value: x}, {name: B, value: '{{ .b }}'}, {name: C, value: 3}, {value: nameless}]\n"
         "second:\n  - deeper:\n      env: {D: d}\n",
         {"A helm_values " + plain("x"), "B helm_values env_from:helm:{{ .b }}", "C helm_values empty",
          "D helm_values " + plain("d")}},
        {"env_is_not_walked_further", "env: {A: {env: {B: b}}}\n", {"A helm_values env_from:complex"}},
        {"two_documents", "env: {A: a}\n---\nenv: {B: b}\n", {}},
    };
    for (const Case& test : cases) EXPECT_EQ(helm(test.yaml), test.expected) << test.name;
}

// Returns both results of the reader: the sources the workflow declares and the variables its
// scripts read.
GhaWorkflowFacts workflow(const std::string& yaml) {
    testing::TempDir dir;
    const auto path = dir.write(".github/workflows/ci.yml", yaml);
    return read_gha_workflow({path, dir.path(), dir.path()}, 15, 20);
}

TEST(GhaWorkflowReader, DeclarationsSecretsAndScriptReads) {
    // B appears twice in the first script and C in both, to show that repeats collapse. The
    // lowercase $d, the env.A expression and the $F after an unclosed expression are there to be
    // left out of the reads.
    const GhaWorkflowFacts facts = workflow(
        "env:\n  CI: true\n  TOKEN: ${{ secrets.GH_TOKEN }}\n  DSN: 'postgres://u:pw@h/${{ env.DB }}'\n  LIST: [1]\n"
        "jobs:\n  build:\n    env: {JOB: j}\n    steps:\n"
        "    - env: {STEP: ''}\n      run: echo ${{ env.A }} $B ${C} $d $B ${{ secrets.OTHER }}\n"
        "    - run: echo $C $E ${{ unclosed $F\n"
        "      with: {key: '${{ secrets.GH_TOKEN }}'}\n");
    // Declarations from the workflow, job and step levels come first, and the secrets follow.
    // GH_TOKEN is named under env and again under with, yet gives one secret. For DSN the literal
    // part with the password is masked and the expression kept.
    EXPECT_EQ(site_texts(facts.sources),
              (Texts{"CI git_hub_actions_env " + plain("true"),
                     "TOKEN git_hub_actions_env env_from:${{ secrets.GH_TOKEN }}",
                     "DSN git_hub_actions_env env_from:***${{ env.DB }}", "LIST git_hub_actions_env env_from:complex",
                     "JOB git_hub_actions_env " + plain("j"), "STEP git_hub_actions_env empty",
                     "GH_TOKEN git_hub_actions_secret env_from:github_secret",
                     "OTHER git_hub_actions_secret env_from:github_secret"}));
    std::vector<std::string> read_names;
    for (const auto& [name, read] : facts.reads) {
        read_names.push_back(name);
        // The read site carries the path relative to the root, with forward slashes, and not the
        // temporary directory.
        EXPECT_EQ(read.file, ".github/workflows/ci.yml");
        EXPECT_EQ(read.required_for, std::vector<std::string>{"github_actions_workflow"});
    }
    // Each secret is read where the workflow names it.
    EXPECT_EQ(read_names, (Texts{"B", "C", "E", "GH_TOKEN", "OTHER"}));
}

// A workflow is taken as a single document. With a second one present even the first is not used,
// so both lists stay empty.
TEST(GhaWorkflowReader, TwoDocumentsYieldNothing) {
    const GhaWorkflowFacts facts = workflow("env: {A: a}\n---\nenv: {B: b}\n");
    EXPECT_TRUE(facts.sources.empty());
    EXPECT_TRUE(facts.reads.empty());
}

}  // namespace
}  // namespace corv::analyzer::findings
