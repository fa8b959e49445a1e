// Languages of paths and names, the declaration query per language, ids of
// documents, the lookup by path, and incremental parses that equal parses
// from scratch.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "language-server/src/documents/document_uri.h"
#include "language-server/src/documents/live_declarations.h"
#include "language-server/src/documents/live_documents.h"
#include "language-server/src/documents/live_languages.h"

namespace corv::lsp::documents {
namespace {

struct LanguageCase {
    const char* path;
    const char* language;  // "" for none
};

class LanguageOfPath : public ::testing::TestWithParam<LanguageCase> {};

// Case is ignored and the last extension counts, so "a.d.ts" is typescript. A name that is nothing
// but a dot and letters has no extension, nor has one that ends in a dot. Unsupported paths give a
// null pointer, which the test maps to "".
TEST_P(LanguageOfPath, ComesFromTheExtensionAlone) {
    const syntax::ExtractorLanguage* language = extractor_for_path(GetParam().path);
    EXPECT_EQ(language ? language->name : "", GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Rows, LanguageOfPath,
                         ::testing::Values(LanguageCase{"/w/App.TSX", "tsx"}, LanguageCase{"/w/x.mjs", "javascript"},
                                           LanguageCase{"/w/a.cjs", "javascript"}, LanguageCase{"/w/a.jsx", "javascript"},
                                           LanguageCase{"/w/w.js", "javascript"}, LanguageCase{"/w/a.cts", "typescript"},
                                           LanguageCase{"/w/a.MTS", "typescript"}, LanguageCase{"/w/x.ts", "typescript"},
                                           LanguageCase{"/w/.ts", ""}, LanguageCase{"/w/name.", ""},
                                           LanguageCase{"/w/p.py", ""}, LanguageCase{"/w/noext", ""},
                                           LanguageCase{"/w/..", ""}, LanguageCase{"/w/a.d.ts", "typescript"}));

// Unlike extensions, names are matched by exact case: "TS" finds nothing although "ts" does. "jsx"
// maps to javascript, while "tsx" has a language of its own.
TEST(LanguageOfName, TakesTheAliases) {
    const std::pair<const char*, const char*> rows[] = {
        {"node", "javascript"}, {"jsx", "javascript"}, {"js", "javascript"}, {"ts", "typescript"},
        {"tsx", "tsx"},         {"typescript", "typescript"}, {"python", ""}, {"TS", ""},
    };
    for (const auto& [name, expected] : rows) {
        const syntax::ExtractorLanguage* language = extractor_for_name(name);
        EXPECT_EQ(language ? language->name : "", expected) << name;
    }
}

std::vector<LiveDeclaration> declarations_of(std::string_view text, std::string_view language_name) {
    const syntax::ExtractorLanguage* language = extractor_for_name(language_name);
    // A name without an extractor, such as "python", is parsed with the typescript grammar just to
    // have a tree. The original name still goes to collect_live_declarations, which must return
    // nothing for it.
    auto parsed = syntax::parse_source(text, language ? *language : *extractor_for_name("typescript"));
    return collect_live_declarations(*parsed->tree, parsed->source, language_name);
}

// Writes "name:kind:start-end@line " per declaration. The trailing space is part of the format, so
// the expected strings need it too.
std::string describe(const std::vector<LiveDeclaration>& declarations) {
    std::string out;
    for (const auto& d : declarations) {
        out += d.name + ":" + std::string(d.kind) + ":" + std::to_string(d.start_byte) + "-" +
               std::to_string(d.end_byte) + "@" + std::to_string(d.line) + " ";
    }
    return out;
}

struct DeclarationCase {
    const char* name;
    const char* language;
    const char* text;
    const char* expected;
};

// The rows fix where a declaration starts and ends. "declare " stays outside a signature's range,
// which therefore starts at byte 8, and the closing semicolon is inside. "abstract" belongs to its
// class, which starts at byte 0.
class DeclarationQuery : public ::testing::TestWithParam<DeclarationCase> {};

TEST_P(DeclarationQuery, FindsTheDeclarations) {
    EXPECT_EQ(describe(declarations_of(GetParam().text, GetParam().language)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeclarationQuery,
    ::testing::Values(
        DeclarationCase{"function", "typescript", "function foo() {}\n", "foo:function:0-17@0 "},
        DeclarationCase{"generator", "typescript", "\nfunction* gen() {}", "gen:function:1-19@1 "},
        DeclarationCase{"signature", "typescript", "declare function sig(a: number): void;",
                        "sig:function:8-38@0 "},
        DeclarationCase{"class", "tsx", "class C {}", "C:class:0-10@0 "},
        DeclarationCase{"abstract_class", "typescript", "abstract class A {}", "A:class:0-19@0 "},
        DeclarationCase{"javascript_class", "javascript", "class J {}\nfunction f() {}",
                        "J:class:0-10@0 f:function:11-26@1 "},
        DeclarationCase{"other_language", "python", "def f(): pass", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DeclarationHash, DependsOnTheBytesOnly) {
    EXPECT_EQ(declaration_body_hash("function a() {}"), declaration_body_hash("function a() {}"));
    EXPECT_NE(declaration_body_hash("function a() {}"), declaration_body_hash("function b() {}"));
    // The explicit length makes this a one-byte view of a NUL. Built from the literal alone, the
    // view would be empty and equal to the other side.
    EXPECT_NE(declaration_body_hash(""), declaration_body_hash(std::string_view("\0", 1)));
}

struct IdCase {
    const char* name;
    const char* uri;
    std::optional<std::filesystem::path> root;
    const char* key;
};

class DeclarationIds : public ::testing::TestWithParam<IdCase> {};

// The key is the decoded path relative to the root, with backslashes turned into slashes. Anything
// outside the root is reduced to its file name. Dot segments are resolved first, encoded ones
// included: "/w/src/../../q.ts" becomes "/q.ts", which gives "q.ts". The root must match whole
// segments, so "/w2" is not inside "/w".
TEST_P(DeclarationIds, UseTheRelativePath) {
    EXPECT_EQ(declaration_file_key(GetParam().uri, GetParam().root), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, DeclarationIds,
    ::testing::Values(IdCase{"inside", "file:///w/src/x.ts", std::filesystem::path("/w"), "src/x.ts"},
                      IdCase{"escaped", "file:///w/My%20Dir/y.ts", std::filesystem::path("/w"), "My Dir/y.ts"},
                      IdCase{"outside", "file:///elsewhere/z.ts", std::filesystem::path("/w"), "z.ts"},
                      IdCase{"sibling_prefix", "file:///w2/z.ts", std::filesystem::path("/w"), "z.ts"},
                      IdCase{"no_root", "file:///w/src/x.ts", std::nullopt, "x.ts"},
                      IdCase{"backslash", "file:///w/a%5Cb.ts", std::filesystem::path("/w"), "a/b.ts"},
                      IdCase{"dot_dot_out_of_the_root", "file:///w/../etc/z.ts", std::filesystem::path("/w"), "z.ts"},
                      IdCase{"encoded_dot_dot", "file:///w/src/%2E%2E/%2E%2E/q.ts", std::filesystem::path("/w"), "q.ts"},
                      IdCase{"no_file_path", "untitled:///Untitled-1.ts", std::filesystem::path("/w"),
                             "Untitled-1.ts"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DocumentUris, NormaliseToOneKey) {
    // Scheme and host become lower case and escapes upper case. %7e and %61 are decoded, but %2f
    // stays escaped, because a decoded slash would split one path segment into two.
    EXPECT_EQ(normalize_document_uri("FILE://LocalHost/w/My%2fDir/%7euser/%61.ts"), "file://localhost/w/My%2FDir/~user/a.ts");
    EXPECT_EQ(normalize_document_uri("file:///w/a%2Bb.ts"), normalize_document_uri("file:///w/a+b.ts"));
    EXPECT_EQ(uri_file_path("file:///w/My%20Dir/y.ts"), "/w/My Dir/y.ts");
    // No local path comes from a URI that names another host, has a scheme other than file, or
    // decodes to bytes that are not valid UTF-8.
    EXPECT_EQ(uri_file_path("file://server/share/a.ts"), std::nullopt);
    EXPECT_EQ(uri_file_path("untitled:Untitled-1"), std::nullopt);
    EXPECT_EQ(uri_file_path("file:///w/%FF.ts"), std::nullopt);
}

TEST(LiveDocumentForPath, FindsAnEscapedOpenDocument) {
    LiveDocuments live;
    // Documents are stored under the normalised URI, so the key is built the same way here before
    // the lookup by path.
    const std::string key = normalize_document_uri("file:///w/My%20Dir/y.ts");
    ASSERT_TRUE(reparse_live_document(live, key, 1, "function h() {}"));
    EXPECT_NE(live_document_for_path(live, "/w", "My Dir/y.ts"), nullptr);
    // An absolute path is used as it is and the root has no influence. The next lookup shows that
    // a bare file name does not match a document in a subdirectory.
    EXPECT_NE(live_document_for_path(live, "/elsewhere", "/w/My Dir/y.ts"), nullptr);
    EXPECT_EQ(live_document_for_path(live, "/w", "y.ts"), nullptr);
    // An unsupported language makes the reparse return false, and no entry is left for the path.
    EXPECT_FALSE(reparse_live_document(live, "file:///w/p.py", 1, "x = 1"));
    EXPECT_EQ(live_document_for_path(live, "/w", "p.py"), nullptr);
}

std::string tree_string(const OpenDocument& document) {
    // ts_node_string returns a malloc'ed string that the caller owns, hence free as the deleter.
    // The text shows node kinds and nesting without byte offsets. The return copies it before the
    // buffer is released.
    std::unique_ptr<char, void (*)(void*)> text(ts_node_string(ts_tree_root_node(document.parsed.tree.get())), free);
    return text.get();
}

// A scripted session of edits: each incremental parse gives the tree a parse
// from scratch of the same text gives, and the stored earlier document is
// never changed by a later edit.
TEST(IncrementalParse, EqualsAParseFromScratch) {
    const std::string uri = "file:///w/s.ts";
    LiveDocuments live;
    ASSERT_TRUE(reparse_live_document(live, uri, 0, "function a() {\n  return 1;\n}\n\nclass B {}\n"));
    // Each step edits the text left by the one before, and within a step the second range already
    // sees the first change. Step three renames B to a name six characters longer, which puts the
    // gap between the braces at character 15. Step four leaves a block open that step five closes.
    // The last two leave a stray brace and a broken function, so trees with errors are compared as
    // well.
    const std::vector<std::vector<ContentChange>> session = {
        {{EditorRange{{1, 9}, {1, 10}}, "42"}},
        {{EditorRange{{0, 0}, {0, 0}}, "// head\n"}},
        {{EditorRange{{5, 6}, {5, 7}}, "Renamed"}, {EditorRange{{5, 15}, {5, 15}}, " m() { return \"\xF0\x9F\x98\x80\"; }"}},
        {{EditorRange{{2, 2}, {2, 12}}, "if (x) {"}},
        {{EditorRange{{2, 10}, {2, 10}}, " y(); }"}},
        {{EditorRange{{0, 0}, {3, 0}}, ""}},
        {{EditorRange{{0, 0}, {0, 0}}, "function (\n"}},
    };
    std::int32_t version = 0;
    for (const auto& changes : session) {
        // Read again after the reparse has stored a new document, so what find returns has to keep
        // the earlier one alive.
        const auto previous = live.find(uri);
        // Taken before the edit, since tree-sitter edits a tree in place. If the reparse worked on
        // the stored tree instead of a copy, the last check in the loop could fail.
        const std::string before = tree_string(*previous);
        auto outcome = apply_content_changes(previous->parsed.source, changes);
        const auto& applied = std::get<AppliedChanges>(outcome);
        ASSERT_TRUE(reparse_edited_document(live, uri, ++version, *previous, applied));
        const auto scratch = syntax::parse_source(applied.text, *previous->language);
        std::unique_ptr<char, void (*)(void*)> expected(ts_node_string(ts_tree_root_node(scratch->tree.get())), free);
        EXPECT_EQ(tree_string(*live.find(uri)), expected.get()) << applied.text;
        EXPECT_EQ(tree_string(*previous), before);
    }
}

}  // namespace
}  // namespace corv::lsp::documents
