// The duplicate-export judgement: each step of the reason (script and make
// idioms, config files, cross-language data types, spread over roots and
// modules) and the path classifiers it rests on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "findings/twins/twin_rules.h"

namespace corv::analyzer::findings {
namespace {

// Runs explain_twin_reason over a table of cases and compares both the severity and the exact text
// it returns, then calls the smaller helpers directly. A case gives a symbol name and its paths;
// the test body derives the modules with module_dir_of_path and unique_in_order, so a change in
// either helper can also fail the table. The label becomes part of the gtest name, so it has to be
// unique and made of letters, digits and underscores.
struct ReasonCase {
    std::string label;
    std::string name;
    std::vector<std::string> paths;
    std::vector<std::string> modules;  // empty: computed from the paths
    DupSeverity severity;
    std::string reason;
};

class TwinReasons : public ::testing::TestWithParam<ReasonCase> {};

TEST_P(TwinReasons, FirstMatchingStepDecides) {
    const ReasonCase& c = GetParam();
    std::vector<std::string> modules = c.modules;
    // For src/a/x.ts and src/a/x.py both paths give "a", and unique_in_order leaves it once;
    // without that step two files of one module would count as two.
    if (modules.empty()) {
        for (const std::string& path : c.paths) modules.push_back(module_dir_of_path(path));
        modules = unique_in_order(modules);
    }
    const TwinReason reason = explain_twin_reason(c.name, c.paths, modules);
    EXPECT_EQ(reason.severity, c.severity) << reason.text;
    EXPECT_EQ(reason.text, c.reason);
}

// Several cases differ in one input to show where a step stops applying. "main" is an idiom in
// scripts/ and tools/ but not in src/ and cli/, where it falls through to the cross-language step.
// Both ui_vs_logic cases use the same paths, and only the name userHook turns the mismatch into a
// plain duplicate. In cross_crate_sorted the paths come as web, api while the text lists api, web.
INSTANTIATE_TEST_SUITE_P(
    Cases, TwinReasons,
    ::testing::Values(
        ReasonCase{"cli_idiom", "main", {"scripts/build.py", "tools/release.js"}, {}, DupSeverity::ReExportOrGeneric,
                   "CLI/script runtime idiom: main"},
        ReasonCase{"main_in_src_is_no_idiom", "main", {"src/main.rs", "cli/main.py"}, {},
                   DupSeverity::CrossLangExpected, "Cross-lang DTO (FE\u2194BE)"},
        ReasonCase{"make_idiom", "help", {"Makefile", "scripts/x.sh"}, {}, DupSeverity::ReExportOrGeneric,
                   "Shell/Make runtime idiom: help"},
        ReasonCase{"config_majority_default", "default", {"vite.config.ts", "vitest.config.ts", "src/app.ts"}, {},
                   DupSeverity::CrossLangExpected, "Config file export"},
        ReasonCase{"config_alone", "config", {"eslint.config.js"}, {}, DupSeverity::CrossLangExpected,
                   "Config file export"},
        ReasonCase{"generic_verb", "load", {"src/a.ts", "src/b.ts"}, {}, DupSeverity::ReExportOrGeneric,
                   "Generic method/pattern: load"},
        ReasonCase{"dto_whitelisted", "User", {"src-tauri/src/models.rs", "src/types/user.ts"}, {},
                   DupSeverity::CrossLangExpected, "Cross-lang DTO (whitelisted)"},
        ReasonCase{"dto_frontend_backend", "Point", {"src-tauri/src/geo.rs", "src/geo.ts"}, {},
                   DupSeverity::CrossLangExpected, "Cross-lang DTO (FE\u2194BE)"},
        ReasonCase{"one_root_two_modules", "parse2", {"packages/a/src/x.ts", "packages/b/src/y.ts"}, {},
                   DupSeverity::SamePackage, "Same language duplicate"},
        ReasonCase{"cross_crate_sorted", "format2", {"web/x.ts", "api/x.ts"}, {}, DupSeverity::CrossCrate,
                   "Cross-crate duplicate in: api, web"},
        ReasonCase{"three_modules", "Thing", {"src/a/x.ts", "src/b/x.ts", "src/c/x.ts"}, {}, DupSeverity::CrossModule,
                   "Symbol in 3 different modules"},
        ReasonCase{"ui_vs_logic", "Thing", {"src/components/x.ts", "src/hooks/x.ts"}, {}, DupSeverity::CrossModule,
                   "UI vs logic context mismatch"},
        ReasonCase{"ui_vs_logic_domain_word", "userHook", {"src/components/x.ts", "src/hooks/x.ts"}, {},
                   DupSeverity::SamePackage, "Same language duplicate"},
        ReasonCase{"cross_language_not_whitelisted", "Thing", {"src/a/x.ts", "src/a/x.py"}, {}, DupSeverity::SamePackage,
                   "Cross-lang (not whitelisted)"}),
    [](const auto& info) { return info.param.label; });

TEST(TwinRules, ModuleDirOfPath) {
    EXPECT_EQ(module_dir_of_path("src/components/Button.tsx"), "components");
    EXPECT_EQ(module_dir_of_path("app/src-tauri/commands/x.rs"), "commands");
    // With no source folder in the path, the first directory is the module.
    EXPECT_EQ(module_dir_of_path("lib/util.ts"), "lib");
    EXPECT_EQ(module_dir_of_path("main.ts"), "root");
    // Nothing follows src here, so the result falls back to the directory before it.
    EXPECT_EQ(module_dir_of_path("app/src"), "app");
}

TEST(TwinRules, LanguageFamilies) {
    EXPECT_FALSE(spans_multiple_languages({"a.ts", "b.js", "c.astro"}));
    EXPECT_TRUE(spans_multiple_languages({"a.ts", "Makefile"}));
    EXPECT_FALSE(spans_multiple_languages({"Makefile", "x.go"}));  // both unknown
    // Extensions are compared with their case: "RS" is not taken for Rust and so differs from
    // "rs".
    EXPECT_TRUE(spans_multiple_languages({"a.RS", "b.rs"}));
    EXPECT_FALSE(spans_multiple_languages({}));
}

TEST(TwinRules, CommonVerbsAndUniqueTexts) {
    EXPECT_TRUE(is_common_verb_name("execute"));
    EXPECT_FALSE(is_common_verb_name("Execute"));
    // The first occurrence of each text keeps its place. The parentheses around the expected
    // vector stop the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ(unique_in_order({"b", "a", "b", "c", "a"}), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(name_of(DupSeverity::ReExportOrGeneric), "re_export_or_generic");
}

}  // namespace
}  // namespace corv::analyzer::findings
