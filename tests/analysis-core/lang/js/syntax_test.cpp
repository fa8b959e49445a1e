// The parser facility: typed view, diagnostics, deep nesting, and the
// semantic analysis (scopes, hoisting, symbols, references, redeclarations).
#include <sys/resource.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "lang/js/literals.h"
#include "lang/js/parse_mode.h"
#include "lang/js/scope_binder.h"
#include "lang/js/symbol_pass.h"
#include "lang/js/syntax_tree.h"

namespace corv::analyzer::js {
namespace {

// The two modes differ only in the flag that admits JSX.
constexpr ParseMode ts_mode{ModuleKind::unambiguous, false};
constexpr ParseMode tsx_mode{ModuleKind::unambiguous, true};

// Gives the first symbol of that name in declaration order, or null. Where a name is declared in
// several scopes the later ones are not reachable this way. The pointer leads into model.symbols,
// so the model has to outlive it.
const SemanticSymbol* find_symbol(const SemanticModel& model, std::string_view name) {
    for (const SemanticSymbol& symbol : model.symbols) {
        if (symbol.name == name) return &symbol;
    }
    return nullptr;
}

// Keeps the model's order and any repeated names, so a comparison with the result checks order and
// count as well.
std::vector<std::string> symbol_names(const SemanticModel& model) {
    std::vector<std::string> names;
    for (const SemanticSymbol& symbol : model.symbols) names.push_back(symbol.name);
    return names;
}

// The text holds a comment before the first statement and another between two statements on one
// line; neither may show up as an entry of its own.
TEST(JsSyntaxTree, TopLevelStatementsInSourceOrderWithoutComments) {
    const std::string text = "// lead\nimport a from 'a';\nconst b = 1; /* x */ export { b };\n";
    const auto program = parse(text, ts_mode);
    std::vector<NodeKind> kinds;
    for (const Node& statement : program->statements()) kinds.push_back(statement.kind());
    EXPECT_EQ(kinds, (std::vector<NodeKind>{NodeKind::import_statement, NodeKind::lexical_declaration,
                                             NodeKind::export_statement}));
    EXPECT_TRUE(program->diagnostics().empty());
}

TEST(JsSyntaxTree, JsxNeedsTheJsxMode) {
    const std::string text = "const el = <App title=\"x\" />;\n";
    EXPECT_TRUE(parse(text, tsx_mode)->diagnostics().empty());
    EXPECT_FALSE(parse(text, ts_mode)->diagnostics().empty());
}

// The first line takes 13 bytes with its newline, so the faulty second line starts at offset 13.
// Only a lower bound is checked, which leaves the parser free to choose where on that line it
// reports the error.
TEST(JsSyntaxTree, DiagnosticsCarryByteOffsets) {
    const std::string text = "const a = 1;\nfunction (\n";
    const auto program = parse(text, ts_mode);
    ASSERT_FALSE(program->diagnostics().empty());
    const Diagnostic& first = program->diagnostics().front();
    EXPECT_FALSE(first.message.empty());
    ASSERT_FALSE(first.labels.empty());
    EXPECT_GE(first.labels.front().start, 13u);
}

// Nests 50000 levels twice, once as array expressions and once as blocks, so that parsing and
// semantic analysis both meet the depth. One native stack frame per level could overflow the
// stack. Each block declares its own v and needs its own scope, hence more than 50000 scopes in
// the model.
TEST(JsSyntaxTree, DeeplyNestedCodeDoesNotExhaustTheStack) {
    constexpr int depth = 50000;
    std::string text = "const x = ";
    for (int i = 0; i < depth; ++i) text += "[";
    text += "'deep'";
    for (int i = 0; i < depth; ++i) text += "]";
    text += ";\nfunction f() {";
    for (int i = 0; i < depth; ++i) text += "{ let v = v0;";
    for (int i = 0; i < depth; ++i) text += "}";
    text += "}\n";
    const auto program = parse(text, ts_mode);
    const SemanticModel model = analyze_semantics(*program);
    EXPECT_NE(find_symbol(model, "x"), nullptr);
    EXPECT_GT(model.scopes.size(), static_cast<std::size_t>(depth));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// A constant tested at run time, so the out-of-memory test is still compiled under a sanitizer and
// merely skipped.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Runs in a child: with little address space left, parsing a large text
// throws std::bad_alloc, and the thread's next parse reads a small text whole.
[[noreturn]] void parse_with_little_memory_left() {
    // The exit code tells the parent what happened: 0 for success, 2 if the limit could not be
    // set, 3 if the large parse succeeded after all, 4 if the second parse did not give two
    // statements. The large text is built before the limit is set, so its own memory is not part
    // of what runs out.
    std::string large;
    for (int i = 0; large.size() < 8'000'000; ++i) large += "f" + std::to_string(i) + "(a, [b, c], { d: e });\n";
    std::size_t mapped_pages = 0;
    // The first number in statm is the size of the process's address space in pages, while
    // RLIMIT_AS counts bytes, hence the factor. The limit is what is mapped now plus 64 MiB, so it
    // adapts to the size of the test binary.
    std::ifstream("/proc/self/statm") >> mapped_pages;
    const rlim_t bytes = mapped_pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (64ULL << 20);
    // Sets the soft and the hard limit alike. An ordinary process cannot raise its hard limit
    // again, one reason this has to run in a child.
    const rlimit limit{bytes, bytes};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::_Exit(2);
    try {
        (void)parse(large, ts_mode);
        std::_Exit(3);
    } catch (const std::bad_alloc&) {
    }
    large = std::string();
    std::_Exit(parse("export const a = 1;\nlet b = 2;\n", ts_mode)->statements().size() == 2 ? 0 : 4);
}

TEST(JsSyntaxTree, AParseOutOfMemoryThrowsAndTheNextParseStartsAfresh) {
    if (kSanitized) GTEST_SKIP() << "the sanitizer runtime's shadow memory needs more address space than the limit";
    // In this style the child starts the test binary anew instead of going on from a bare fork, so
    // it does not inherit the memory and threads of the tests run before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(parse_with_little_memory_left(), ::testing::ExitedWithCode(0), ::testing::_);
}

TEST(JsLiterals, DecodesEscapes) {
    EXPECT_EQ(decode_escapes(R"(a\nb\t\x41\u0042\u{1F600}\'\\)"), "a\nb\tAB\xF0\x9F\x98\x80'\\");
    // A surrogate pair becomes one code point: 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600, the same
    // four UTF-8 bytes as the braced form above. Half a pair cannot be encoded and turns into
    // U+FFFD.
    EXPECT_EQ(decode_escapes(R"(\uD83D\uDE00)"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(decode_escapes(R"(\uD800)"), "\xEF\xBF\xBD");  // a lone surrogate
    EXPECT_EQ(decode_escapes("line\\\ncontinued"), "linecontinued");
    // The expected string is built by length, since a literal "\0" converted to a string would be
    // empty.
    EXPECT_EQ(decode_escapes(R"(\0)"), std::string(1, '\0'));
}

TEST(JsLiterals, TemplatePartsAreRaw) {
    const std::string text = "x = `user:${id}:up\\n${y}`;";
    const auto program = parse(text, ts_mode);
    Node node = program->statements().front().first_named_child().field(Field::right);
    ASSERT_TRUE(node.is(NodeKind::template_string));
    // Raw means the backslash and the n stay two characters. Two substitutions always split a
    // template into three parts; the last is empty here because the text ends right after ${y}.
    // The parts are views, so the source text must stay alive while they are used.
    EXPECT_EQ(template_raw_parts(node, text), (std::vector<std::string_view>{"user:", ":up\\n", ""}));
    EXPECT_EQ(template_substitutions(node).size(), 2u);
}

TEST(JsSemantic, SymbolsInDeclarationOrderWithKinds) {
    const std::string text =
        "import D, { a as b } from 'm';\n"
        "import * as ns from 'n';\n"
        "const [c1, c2] = [1, 2];\n"
        "function fn(p, { q }) { return p; }\n"
        "class K {}\n"
        "enum E { A }\n"
        "type T = string;\n"
        "interface I {}\n"
        "const arrow = x => x;\n"
        "try {} catch (err) {}\n";
    // The parsed program is a temporary that is gone after this statement, so nothing read from
    // the model below may depend on the tree.
    const SemanticModel model = analyze_semantics(*parse(text, ts_mode));
    EXPECT_TRUE(model.errors.empty());
    // Local names are listed, so 'a as b' gives b. Names inside a destructuring pattern count one
    // by one, parameters follow their function, and the enum member A is no symbol.
    EXPECT_EQ(symbol_names(model), (std::vector<std::string>{"D", "b", "ns", "c1", "c2", "fn", "p", "q", "K", "E", "T",
                                                              "I", "arrow", "x", "err"}));
    std::vector<std::string_view> kinds;
    for (const SemanticSymbol& symbol : model.symbols) kinds.push_back(declaration_kind_text(symbol.declaration));
    // The catch parameter err has no text of its own and comes out as the general "symbol".
    EXPECT_EQ(kinds, (std::vector<std::string_view>{"import", "import", "import", "variable", "variable", "function",
                                                     "binding", "binding", "class", "enum", "type", "interface",
                                                     "variable", "binding", "symbol"}));
    // The declaring syntax's offset: the declarator, the specifier.
    EXPECT_EQ(find_symbol(model, "c1")->declaration_offset, text.find("[c1"));
    // The offset is that of the whole specifier, so it points at the imported name a and not at
    // the local name b.
    EXPECT_EQ(find_symbol(model, "b")->declaration_offset, text.find("a as b"));
}

TEST(JsSemantic, ReferencesResolveThroughScopesAndHoisting) {
    const std::string text =
        "use(hoisted);\n"
        "function outer() {\n"
        "  if (true) { var hoisted = 1; let inner = 2; inner; }\n"
        "  return hoisted;\n"
        "}\n"
        "const shadow = 1;\n"
        "function g(shadow) { return shadow; }\n"
        "shadow;\n";
    const SemanticModel model = analyze_semantics(*parse(text, ts_mode));
    ASSERT_TRUE(model.errors.empty());
    // `var` is hoisted to the function: the top-level use does not see it.
    const SemanticSymbol* hoisted = find_symbol(model, "hoisted");
    ASSERT_NE(hoisted, nullptr);
    // The variable is written inside the if block but belongs to the function around it, unlike
    // the let beside it, which stays in the block.
    EXPECT_EQ(model.scopes[hoisted->scope].kind, ScopeKind::function);
    // The search text matches only the return statement. The list must hold that one offset:
    // neither the declaration nor the use on the first line counts as a reference to this symbol.
    EXPECT_EQ(hoisted->references, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(text.find("hoisted;\n}"))}));
    const SemanticSymbol* inner = find_symbol(model, "inner");
    EXPECT_EQ(model.scopes[inner->scope].kind, ScopeKind::block);
    EXPECT_EQ(inner->references.size(), 1u);
    // The parameter shadows the constant inside g only.
    const SemanticSymbol& constant = model.symbols[static_cast<std::size_t>(
        std::find_if(model.symbols.begin(), model.symbols.end(), [](auto& s) { return s.name == "shadow"; }) -
        model.symbols.begin())];
    // The name is declared twice and the first match is the constant. The last "shadow;" in the
    // text is the top-level use; the one in g's return belongs to the parameter.
    EXPECT_EQ(constant.references, (std::vector<std::uint32_t>{static_cast<std::uint32_t>(text.rfind("shadow;"))}));
}

TEST(JsSemantic, TypeReferencesJsxAndExportsAreReferences) {
    const std::string text =
        "import { User } from './u';\n"
        "import Button from './b';\n"
        "const local = 1;\n"
        "export function show(u: User) { return <Button value={local} />; }\n"
        "export { local };\n";
    const SemanticModel model = analyze_semantics(*parse(text, tsx_mode));
    // User is used only as a type and Button only as a tag, and each counts once. local counts
    // twice, for the JSX attribute and for the export list.
    EXPECT_EQ(find_symbol(model, "User")->references.size(), 1u);
    EXPECT_EQ(find_symbol(model, "Button")->references.size(), 1u);
    EXPECT_EQ(find_symbol(model, "local")->references.size(), 2u);
}

TEST(JsSemantic, RedeclarationsAreErrors) {
    struct Case {
        const char* text;
        bool error;
    };
    // The rows marked true clash in one scope, where a var is hoisted and a parameter shares the
    // function body's scope. The others are legal because the declarations may repeat or merge,
    // because the names are a type and a value, or because the scopes differ: a function
    // expression's own name lies outside its body, so let f may reuse it.
    const Case cases[] = {
        {"let a; let a;", true},
        {"const a = 1; var a;", true},
        {"import a from 'x'; const a = 1;", true},
        {"function f(p) { let p; }", true},
        {"class C {} let C;", true},
        {"var a; var a;", false},
        {"function f() {} function f() {}", false},
        {"function f(a: string): void; function f(a: any) {}", false},
        {"interface I {} interface I {}", false},
        {"class C {} interface C {}", false},
        {"namespace N {} function N() {}", false},
        {"let a; { let a; }", false},
        {"const g = function f() { let f = 1; };", false},
        {"try {} catch (e) { var e; }", false},
        {"import type { T } from 'x'; const T = 1;", false},
    };
    for (const Case& c : cases) {
        const SemanticModel model = analyze_semantics(*parse(c.text, ts_mode));
        EXPECT_EQ(!model.errors.empty(), c.error) << c.text;
    }
}

TEST(JsSemantic, TypeSignatureParametersAreNotSymbols) {
    const std::string text = "type F = (value: string) => void;\ninterface I { m(arg: number): void }\n";
    const SemanticModel model = analyze_semantics(*parse(text, ts_mode));
    // Neither the parameter names value and arg nor the method m may appear; only the two types
    // are declared.
    EXPECT_EQ(symbol_names(model), (std::vector<std::string>{"F", "I"}));
}

}  // namespace
}  // namespace corv::analyzer::js
