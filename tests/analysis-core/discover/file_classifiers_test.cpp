// Per-file classification through analyze_file on small fixture files: kind,
// resource kind, test and generated marks, language, line count, binary
// and invalid-UTF-8 files, and the helpers behind them.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "discover/file_classifiers.h"
#include "discover/module_id.h"
#include "lang/js/resolve_js.h"
#include "scan/analyze_file.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// One row of the table. The path and content are written to disk as the input, and the other
// fields are what analyze_file must report for them. Rows are filled by position, so a new field
// has to be added to each row in the same place, and swapping the two adjacent bools would still
// compile.
struct ClassifierCase {
    std::string path;
    std::string content;
    std::string kind;
    // An empty optional means the record must carry no resource kind at all, which is what the
    // code, test and generated rows expect.
    std::optional<std::string> resource_kind;
    bool is_test;
    bool is_generated;
    std::string language;
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// ClassifierCase. Without it a failing row would be printed as raw bytes instead of its path.
void PrintTo(const ClassifierCase& c, std::ostream* out) { *out << c.path; }

class ClassifierTable : public ::testing::TestWithParam<ClassifierCase> {};

// The directory must already exist, because fs::canonical throws on a missing path. Resolving the
// root matters where the temporary directory itself sits behind a symbolic link: the analysed
// files are then compared with, and reported against, the real location.
FileAnalysisContext context_for(const fs::path& root) {
    FileAnalysisContext context;
    context.root = fs::canonical(root);
    return context;
}

// Each row runs in its own temporary directory, so a manifest or config file from one row cannot
// influence the result of another.
TEST_P(ClassifierTable, StampsKindFlagsAndLanguage) {
    const ClassifierCase& c = GetParam();
    testing::TempDir dir;
    fs::path file = dir.write(c.path, c.content);
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(file, context_for(dir.path()), warnings);
    // This must be an ASSERT: the checks below dereference the record, which holds no value after
    // a failure.
    ASSERT_TRUE(record.ok()) << record.error().message;
    // The file is handed over under its temporary directory, but the record must give it relative
    // to the root, exactly as the row spells it.
    EXPECT_EQ(record->path, c.path);
    EXPECT_EQ(record->kind, c.kind);
    EXPECT_EQ(record->resource_kind, c.resource_kind);
    EXPECT_EQ(record->is_test, c.is_test);
    EXPECT_EQ(record->is_generated, c.is_generated);
    EXPECT_EQ(record->language, c.language);
    EXPECT_TRUE(warnings.empty());
}

// Many rows pit two rules against each other to pin which wins. A stories file under __tests__ is
// a test, and api.gen.ts there is of kind generated yet keeps is_test true, so the flags do not
// follow from the kind. A markdown file under stories has kind story but resource kind doc, a
// README among the workflows stays a doc, and app.config.dart is generated rather than config.
// When changing the order of rules, check these rows first.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifierTable,
    ::testing::Values(
        ClassifierCase{"src/app.ts", "export const a = 1;\n", "code", std::nullopt, false, false, "ts"},
        ClassifierCase{".corvignore", "dist\n", "config", "config", false, false, "config"},
        ClassifierCase{"src/__tests__/Button.stories.tsx", "", "test", std::nullopt, true, false, "ts"},
        ClassifierCase{"lib/__tests__/api.gen.ts", "", "generated", std::nullopt, true, true, "ts"},
        ClassifierCase{"docs/stories/intro.md", "# hi\n", "story", "doc", false, false, "md"},
        ClassifierCase{"config/app.json", "{}", "config", "config", false, false, "json"},
        ClassifierCase{"data/sample.json", "{}", "resource", "resource", false, false, "json"},
        ClassifierCase{".github/workflows/ci.yml", "on: push\n", "workflow", "workflow", false, false, "yml"},
        ClassifierCase{".github/workflows/README.md", "x\n", "doc", "doc", false, false, "md"},
        ClassifierCase{"src/locales/en.json", "{}", "locale", "locale", false, false, "json"},
        ClassifierCase{"vite.config.ts", "", "config", "config", false, false, "ts"},
        ClassifierCase{"src/app.config.dart", "", "generated", std::nullopt, false, true, "dart"},
        ClassifierCase{"tests/test_api.py", "", "test", std::nullopt, true, false, "py"},
        ClassifierCase{"src/api_test.go", "", "test", std::nullopt, true, false, "go"},
        // The narrow test rule: a .test.-less TypeScript suffix does not count.
        ClassifierCase{"src/api_test.ts", "", "code", std::nullopt, false, false, "ts"},
        ClassifierCase{"Makefile", "all:\n", "code", std::nullopt, false, false, "make"},
        ClassifierCase{"Makefile.bash", "", "code", std::nullopt, false, false, "shell"},
        ClassifierCase{"build", "#!/bin/sh\necho hi\n", "code", std::nullopt, false, false, "shell"},
        ClassifierCase{"tool", "#!/usr/bin/env -S python3\nprint(1)\n", "code", std::nullopt, false, false, "py"},
        ClassifierCase{"run", "#!/usr/bin/env node\n", "code", std::nullopt, false, false, "js"},
        // The "#!" line gives the Makefile its language even though the
        // Makefile analyser takes it.
        ClassifierCase{"GNUmakefile", "#!/bin/bash\nall:\n", "code", std::nullopt, false, false, "shell"},
        ClassifierCase{"notes", "", "code", std::nullopt, false, false, ""},
        ClassifierCase{"src/Widget.KT", "", "code", std::nullopt, false, false, "kotlin"},
        ClassifierCase{"src/main.mts", "", "code", std::nullopt, false, false, "ts"}));

// A newline ends a line rather than starting another, so "a\nb\n" and "a\nb" both count 2. A lone
// newline is one empty line, and an empty file has none.
TEST(AnalyzeFile, CountsLines) {
    testing::TempDir dir;
    FileAnalysisContext context = context_for(dir.path());
    AnalysisWarnings warnings;
    for (auto [text, lines] : std::initializer_list<std::pair<const char*, std::uint64_t>>{
             {"a\nb\n", 2}, {"a\nb", 2}, {"\n", 1}, {"", 0}}) {
        fs::path file = dir.write("f.txt", text);
        Result<snapshot::FileAnalysis> record = analyze_file(file, context, warnings);
        ASSERT_TRUE(record.ok());
        EXPECT_EQ(record->loc, lines) << text;
    }
}

TEST(AnalyzeFile, CollectsSearchMatches) {
    testing::TempDir dir;
    FileAnalysisContext context = context_for(dir.path());
    context.search_text = "needle";
    fs::path file = dir.write("a.ts", "one\n  a needle here  \r\nNeedle\nneedle");
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(file, context, warnings);
    ASSERT_TRUE(record.ok());
    ASSERT_EQ(record->matches.size(), 2u);
    EXPECT_EQ(record->matches[0], (snapshot::SymbolMatch{2, "a needle here"}));
    EXPECT_EQ(record->matches[1], (snapshot::SymbolMatch{4, "needle"}));
}

TEST(AnalyzeFile, SkipsBinaryFilesWithAWarning) {
    testing::TempDir dir;
    FileAnalysisContext context = context_for(dir.path());
    // Binary by extension (any case) without being opened: the text is fine.
    fs::path logo = dir.write("logo.PNG", "plain text");
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(logo, context, warnings);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().kind, ErrorKind::InvalidData);
    EXPECT_EQ(record.error().message, "binary file skipped");
    // Binary and vanished files count as skips, while a link that leaves the root does not, so
    // callers can tell the two groups apart by this helper.
    EXPECT_TRUE(skips_file(record.error()));
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[corvane][warn] Skipping binary file: " + fs::canonical(logo).string());

    // Only the first 512 bytes are sniffed for skipping; a later NUL within
    // 8 KiB keeps the file, recorded without analysis.
    std::string late_zero(600, 'x');
    // Index 599 lies past the sniffed bytes 0 to 511 but well below 8192, so the file passes the
    // first check and is caught by the second.
    late_zero[599] = '\0';
    fs::path data = dir.write("data.xyz", late_zero);
    // Warnings pile up across calls, so the list is emptied to let the size check below count this
    // file alone.
    warnings.clear();
    record = analyze_file(data, context, warnings);
    ASSERT_TRUE(record.ok());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0],
              "[corvane][warn] " + fs::canonical(data).string() + ": not analysed: NUL byte in its first 8 KiB");

    std::string early_zero = "ab";
    // The NUL is appended as a character because building the string from a literal "ab\0" would
    // stop at the NUL and leave it out.
    early_zero += '\0';
    // With no extension to go by, only the content can mark this file as binary.
    fs::path blob = dir.write("blob", early_zero);
    record = analyze_file(blob, context, warnings);
    ASSERT_FALSE(record.ok());
    // The list was not cleared this time and still holds the data.xyz warning, so the newest entry
    // is the one to compare.
    EXPECT_EQ(warnings.back(), "[corvane][warn] Skipping binary file: " + fs::canonical(blob).string());
}

TEST(AnalyzeFile, SkipsInvalidUtf8WithAWarning) {
    testing::TempDir dir;
    // The byte 0xff never occurs in valid UTF-8. There is no NUL here, so the file gets past the
    // binary check and fails at decoding. A hex escape swallows all hex digits after it, so the
    // quote following \xfe must not become a letter from a to f.
    fs::path file = dir.write("bad.ts", "const a = '\xff\xfe';\n");
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(file, context_for(dir.path()), warnings);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().kind, ErrorKind::InvalidData);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[corvane][warn] Skipping file with invalid UTF-8: " + fs::canonical(file).string());
}

TEST(AnalyzeFile, AFileThatVanishedIsSkippedWithAWarning) {
    testing::TempDir dir;
    fs::path file = dir.write("gone.ts", "x");
    fs::remove(file);
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(file, context_for(dir.path()), warnings);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().kind, ErrorKind::NotFound);
    EXPECT_TRUE(skips_file(record.error()));
    ASSERT_EQ(warnings.size(), 1u);
    // The expected text uses the path as passed in, unlike the other warnings, since a file that
    // no longer exists cannot be made canonical.
    EXPECT_EQ(warnings[0], "[corvane][warn] Skipping file that disappeared: " + file.string());
}

// The link's own path lies inside the root, so only following it to its target in the second
// directory reveals the escape.
TEST(AnalyzeFile, RefusesALinkThatLeavesTheRoot) {
    testing::TempDir outside;
    testing::TempDir dir;
    fs::path target = outside.write("secret.ts", "x");
    fs::create_symlink(target, dir.path() / "link.ts");
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(dir.path() / "link.ts", context_for(dir.path()), warnings);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.error().kind, ErrorKind::PermissionDenied);
    EXPECT_EQ(record.error().message, "analyzed file escapes provided root");
    EXPECT_FALSE(skips_file(record.error()));
}

// The manifest declares no targets itself; the two expected ones come from src/lib.rs and
// src/main.rs being present. Membership keeps the package name "my-tool", while the first target's
// name turns the hyphen into an underscore, "my_tool".
TEST(AnalyzeFile, CargoManifestsGiveTargetsAndMembership) {
    testing::TempDir dir;
    dir.write("Cargo.toml", "[package]\nname = \"my-tool\"\n");
    dir.write("src/lib.rs", "");
    fs::path main = dir.write("src/main.rs", "fn main() {}\n");
    FileAnalysisContext context = context_for(dir.path());
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> manifest = analyze_file(dir.path() / "Cargo.toml", context, warnings);
    ASSERT_TRUE(manifest.ok());
    EXPECT_EQ(manifest->crate_membership, "my-tool");
    ASSERT_EQ(manifest->cargo_targets.size(), 2u);
    EXPECT_EQ(manifest->cargo_targets[0].name, "my_tool");
    Result<snapshot::FileAnalysis> source = analyze_file(main, context, warnings);
    ASSERT_TRUE(source.ok());
    EXPECT_EQ(source->crate_membership, "my-tool");
    // Targets belong to the manifest's record only; a source file just names its crate.
    EXPECT_TRUE(source->cargo_targets.empty());
}

TEST(AnalyzeFile, ScriptImportsComeBackResolved) {
    testing::TempDir dir;
    // The unquoted keys and single quotes are not strict JSON, so the alias loader has to accept
    // the looser form. Here "@/lib/api" puts "lib/api" in place of the star, giving "src/lib/api".
    dir.write("tsconfig.json", "{ compilerOptions: { paths: { '@/*': ['src/*'] } } }");
    dir.write("src/util.ts", "export const a = 1;\n");
    dir.write("src/lib/api.ts", "export const b = 2;\n");
    fs::path app = dir.write("src/app.ts", "import { a } from './util';\nimport { b } from '@/lib/api';\nimport x from 'react';\n");
    FileAnalysisContext context = context_for(dir.path());
    // The imports are written without an extension, so this set is what lets "./util" be found as
    // src/util.ts.
    context.resolver.extensions = make_extension_set(std::vector<std::string>{"ts"});
    std::unique_ptr<JsImportResolver> resolver = load_js_aliases(context.root, context.root);
    // The context gets a plain pointer and the unique_ptr keeps ownership, so the resolver must
    // outlive the analyze_file call.
    context.js_aliases = resolver.get();
    AnalysisWarnings warnings;
    Result<snapshot::FileAnalysis> record = analyze_file(app, context, warnings);
    ASSERT_TRUE(record.ok());
    ASSERT_EQ(record->imports.size(), 3u);
    EXPECT_EQ(record->imports[0].resolved_path, "src/util.ts");
    EXPECT_EQ(record->imports[1].resolved_path, "src/lib/api.ts");
    // The package import stays in the list in its original position, but has no path because
    // nothing in the root matches it.
    EXPECT_EQ(record->imports[2].resolved_path, std::nullopt);
}

TEST(Shebang, ExtensionOfTheInterpreter) {
    struct Case {
        const char* line;
        std::optional<std::string> extension;
    };
    // The second row shows the full walk: leading spaces, env, its -S flag and the FOO=1
    // assignment are passed over, python3 gives "py", and -u is ignored. An env with nothing after
    // it and an unmapped interpreter such as perl both give no extension.
    for (const Case& c : std::initializer_list<Case>{
             {"#!/bin/bash", "sh"},
             {"  #!/usr/bin/env -S FOO=1 python3 -u", "py"},
             {"#!/usr/bin/env node", "js"},
             {"#!deno", "js"},
             {"#!/usr/bin/ruby -w", "rb"},
             {"#!/usr/bin/env", std::nullopt},
             {"#!/usr/bin/perl", std::nullopt},
             {"#!", std::nullopt},
             {"# not a shebang", std::nullopt},
         }) {
        EXPECT_EQ(shebang_extension(c.line), c.extension) << c.line;
    }
    EXPECT_TRUE(detect_shell_shebang("#!/bin/sh\n"));
    EXPECT_TRUE(detect_shell_shebang("#!/usr/bin/env sh\n"));
    EXPECT_TRUE(detect_shell_shebang("#!/bin/sh -e\n"));
    EXPECT_FALSE(detect_shell_shebang("#!/usr/bin/env python3\n"));
    // The marker has to open the text; one quoted further along the line does not count.
    EXPECT_FALSE(detect_shell_shebang("echo '#!/bin/bash'\n"));
}

// The broad rule accepts support directories such as __mocks__ and fixtures, while the narrow one
// rejects the very same mock path.
TEST(TestPaths, BroadAndNarrowRulesDiffer) {
    EXPECT_TRUE(is_test_path("src/__mocks__/api.ts"));
    EXPECT_TRUE(is_test_path("pkg/fixtures/a.json"));
    EXPECT_TRUE(is_test_path("app/test_x_test.py"));
    EXPECT_FALSE(looks_like_test_file("src/__mocks__/api.ts"));
    EXPECT_TRUE(looks_like_test_file("test_api.py"));
    // "latest" contains "test", so this guards against plain substring matching.
    EXPECT_FALSE(is_test_path("src/latest/api.ts"));
}

// A known extension is removed and sets the family, then a trailing index segment is dropped:
// src/v1.2/index.js becomes src/v1.2/index, then src/v1.2, with family "ts" shared by JavaScript,
// TypeScript and Svelte. A bare index.ts keeps "index" since no directory precedes it. Unknown or
// upper-case extensions stay in the id with an empty family, and dots in directory names are left
// alone.
TEST(ModuleId, NormalizesExtensionsAndIndexFiles) {
    struct Case {
        const char* path;
        const char* id;
        const char* family;
    };
    for (const Case& c : std::initializer_list<Case>{
             {"src/ui/index.tsx", "src/ui", "ts"},
             {"src\\ui\\index.tsx", "src/ui", "ts"},
             {"lib.rs", "lib", "rs"},
             {"index.ts", "index", "ts"},
             {"styles.scss", "styles.scss", ""},
             {"pkg/index", "pkg", ""},
             {"ab", "ab", ""},
             {"A.TS", "A.TS", ""},
             {"app/Comp.svelte", "app/Comp", "ts"},
             {"src/a.test.ts", "src/a.test", "ts"},
             {"src/a.ts.bak", "src/a.ts.bak", ""},
             {"src/a.tsxx", "src/a.tsxx", ""},
             {"src/a.typescript", "src/a.typescript", ""},
             {"src/v1.ts/util", "src/v1.ts/util", ""},
             {"src/v1.2/index.js", "src/v1.2", "ts"},
             {".ts", "", "ts"},
         }) {
        ModuleId module = normalize_module_id(c.path);
        EXPECT_EQ(module.id, c.id) << c.path;
        EXPECT_EQ(module.family, c.family) << c.path;
    }
    // The key is built from the resolved path, not from "./x": src/x/index.ts normalises to id
    // "src/x" and family "ts", joined by a colon.
    snapshot::ReexportEntry entry{"./x", snapshot::reexport_kind::Star{}, std::string("src/x/index.ts")};
    EXPECT_EQ(reexport_module_key(entry), "src/x:ts");
}

}  // namespace
}  // namespace corv::analyzer
