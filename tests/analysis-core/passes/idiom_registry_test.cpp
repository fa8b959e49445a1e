// The idiom catalogue: the embedded texts are the files in the source tree
// and load to the documented counts; lookups by name and alias; merging in
// place; and the shape checks of a catalogue text.
#include "passes/semantic/idiom_registry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "passes/semantic/embedded_catalogues.h"
#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

// Binary mode keeps line endings untouched, which a byte comparison needs. A file that cannot be
// opened gives an empty string, so a wrong source directory shows up as a text mismatch and not as
// a read error.
std::string source_file(const std::string& relative) {
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The empty second member of the key is right for the built-in languages; only `other` languages
// carry a name there. A language without entries counts as 0, so nothing is inserted or thrown.
std::size_t count(const IdiomRegistry& registry, LanguageKind language) {
    auto it = registry.entries.find(Language{language, {}});
    return it == registry.entries.end() ? 0 : it->second.size();
}

TEST(EmbeddedCatalogues, AreTheSourceFilesByteForByte) {
    const auto& catalogues = embedded_idiom_catalogues();
    // ASSERT stops the test on a wrong size, since the loop below indexes `order` with the same
    // counter and would run past its end.
    ASSERT_EQ(catalogues.size(), 5u);
    // The order is part of the contract, because entries are kept in loading order and lookups
    // depend on position.
    const std::vector<std::string> order = {"shell", "make", "python", "tauri", "rust"};
    for (std::size_t i = 0; i < catalogues.size(); ++i) {
        EXPECT_EQ(catalogues[i].name, order[i]);
        EXPECT_EQ(catalogues[i].text, source_file("analysis-core/src/passes/semantic/idioms/" + order[i] + ".toml"));
    }
}

// Adding or removing an idiom in a catalogue means changing these counts. Five texts fill six
// languages, so one text may hold entries for more than one language.
TEST(EmbeddedCatalogues, LoadToTheDocumentedCounts) {
    const IdiomRegistry registry = embedded_registry();
    EXPECT_EQ(count(registry, LanguageKind::shell), 25u);
    EXPECT_EQ(count(registry, LanguageKind::makefile), 10u);
    EXPECT_EQ(count(registry, LanguageKind::python), 28u);
    EXPECT_EQ(count(registry, LanguageKind::rust), 31u);
    EXPECT_EQ(count(registry, LanguageKind::typescript), 4u);
    EXPECT_EQ(count(registry, LanguageKind::javascript), 1u);
    // The per-language counts would not notice an extra language; the number of keys does.
    EXPECT_EQ(registry.entries.size(), 6u);
    const std::vector<IdiomEntry>& rust = registry.entries.at(Language{LanguageKind::rust, {}});
    // Fixed positions pin the order in which the Rust entries are merged: `main` comes at index 7,
    // right after AppHandle at index 6.
    EXPECT_EQ(rust[0].name, "#[tauri::command]");
    EXPECT_EQ(rust[6].name, "AppHandle");
    EXPECT_EQ(rust[7].name, "main");
}

// An empty `entry` means that the lookup must return a null pointer.
struct LookupCase {
    LanguageKind language;
    std::string name;
    std::optional<std::string> entry;  // the entry found, by name
};

TEST(LookupIdiom, FindsByNameThenAlias) {
    const IdiomRegistry registry = embedded_registry();
    // Matching is by exact letter case ("Error" finds nothing, although "_err" leads to "error")
    // and stays inside one language: "emit" is found for TypeScript but not for JavaScript. Go has
    // no entries at all, which also ends in a null result.
    const std::vector<LookupCase> cases = {
        {LanguageKind::shell, "_err", "error"},
        {LanguageKind::shell, "Error", std::nullopt},
        {LanguageKind::shell, "abort", "die"},
        {LanguageKind::python, "fatal", "critical"},
        {LanguageKind::python, "warn", "warning"},
        {LanguageKind::makefile, ".PHONY", ".PHONY"},
        {LanguageKind::rust, "emit_all", "emit"},
        {LanguageKind::rust, "main", "main"},
        {LanguageKind::rust, "tauri_command", "#[tauri::command]"},
        {LanguageKind::typescript, "emit", "emit"},
        {LanguageKind::javascript, "emit", std::nullopt},
        {LanguageKind::go, "main", std::nullopt},
    };
    for (const LookupCase& c : cases) {
        const IdiomEntry* entry = lookup_idiom(registry, c.language, c.name);
        EXPECT_EQ(entry ? std::optional<std::string>(entry->name) : std::nullopt, c.entry) << c.name;
    }
    // The TypeScript "emit" is its own entry, not the Rust one.
    EXPECT_EQ(lookup_idiom(registry, LanguageKind::typescript, "emit")->runtime_role,
              snapshot::RuntimeRole::UserFacing);
    EXPECT_EQ(lookup_idiom(registry, LanguageKind::rust, "emit")->runtime_role, snapshot::RuntimeRole::LibraryHelper);
}

// One `[[idiom]]` table; the values are TOML text.
std::string entry_text(const std::string& language, const std::string& name, const std::string& extra = "",
                       const std::string& classifier = "\"LibraryHelper\"", const std::string& role = "\"Internal\"") {
    // The arguments go in unquoted, so callers pass "\"shell\"" for a string, 3 for a number or an
    // inline table. Without `extra` the table is six lines long, and `extra` lands in the same
    // table as its last lines; the expected line numbers below rely on this.
    return "[[idiom]]\nname = " + name + "\nclassifier = " + classifier + "\nruntime_role = " + role +
           "\nlanguage = " + language + "\nreasoning = \"override\"\n" + extra;
}

TEST(LoadIdiomCatalog, ReplacesInPlaceAndAppendsNewNames) {
    IdiomRegistry registry = embedded_registry();
    // The new "usage" takes over index 0 and the count stays at 25. The entry is replaced as a
    // whole, not field by field: the override names no aliases, so none are left.
    ASSERT_TRUE(load_idiom_catalog(registry, entry_text("\"shell\"", "\"usage\"")));
    const std::vector<IdiomEntry>& shell = registry.entries.at(Language{LanguageKind::shell, {}});
    EXPECT_EQ(shell.size(), 25u);
    EXPECT_EQ(shell[0].name, "usage");
    EXPECT_EQ(shell[0].reasoning, "override");
    EXPECT_TRUE(shell[0].aliases.empty());

    // A name equal to another entry's alias is a new entry, after it.
    ASSERT_TRUE(load_idiom_catalog(registry, entry_text("\"python\"", "\"warn\"")));
    EXPECT_EQ(count(registry, LanguageKind::python), 29u);
    // Lookup still answers "warning", because an entry earlier in the list that matches by alias
    // wins over a later one that matches by name.
    EXPECT_EQ(lookup_idiom(registry, LanguageKind::python, "warn")->name, "warning");

    // `other` languages are keys of their own.
    ASSERT_TRUE(load_idiom_catalog(registry, entry_text("{ other = \"nix\" }", "\"usage\"")));
    // The name "nix" is part of the key, so this "usage" does not touch the shell entry of the
    // same name.
    EXPECT_EQ(registry.entries.at(Language{LanguageKind::other, "nix"}).size(), 1u);
    EXPECT_EQ(count(registry, LanguageKind::shell), 25u);
}

// Replacement by name also works between tables of one text: two tables named "a" leave one entry
// with the values of the second. The second table also shows that a Custom classifier is written
// as an inline table and that an unknown key is ignored.
TEST(LoadIdiomCatalog, SecondEntryOfOneDocumentReplacesTheFirst) {
    IdiomRegistry registry;
    ASSERT_TRUE(load_idiom_catalog(registry, entry_text("\"go\"", "\"a\"") + "\n" +
                                                 "[[idiom]]\nname = \"a\"\nclassifier = { Custom = \"x\" }\n"
                                                 "runtime_role = \"Metadata\"\nlanguage = \"go\"\nreasoning = \"r2\"\n"
                                                 "aliases = [\"b\"]\nunknown = 3\n"));
    const std::vector<IdiomEntry>& go = registry.entries.at(Language{LanguageKind::go, {}});
    ASSERT_EQ(go.size(), 1u);
    EXPECT_EQ(go[0].reasoning, "r2");
    EXPECT_EQ(go[0].classifier, snapshot::IdiomClassifier(snapshot::idiom_classifier::Custom{"x"}));
    EXPECT_EQ(go[0].aliases, std::vector<std::string>{"b"});
}

// `name` is more than a label: the loop compares it to decide whether the valid table is put in
// front of `text`. Renaming a case can change what is loaded.
struct BadCatalogue {
    std::string name;
    std::string text;
    std::string message_part;
};

TEST(LoadIdiomCatalog, RefusesBadShapesAndMergesNothing) {
    // A valid table placed before the faulty one. It would change the reasoning of "usage" if
    // entries were merged while reading, and it makes the faulty table number 2 in the messages.
    const std::string good = entry_text("\"shell\"", "\"usage\"");
    const std::vector<BadCatalogue> cases = {
        {"missing reasoning",
         "[[idiom]]\nname = \"x\"\nclassifier = \"LibraryHelper\"\nruntime_role = \"Internal\"\nlanguage = \"go\"\n",
         "[[idiom]] 2, key `reasoning`: missing key"},
        {"bare Custom", entry_text("\"go\"", "\"x\"", "", "\"Custom\""),
         "[[idiom]] 2, key `classifier`: unknown value `Custom`, expected one of `HelpPrinter`"},
        {"Custom with a number", entry_text("\"go\"", "\"x\"", "", "{ Custom = 1 }"), "key `classifier`: wrong type"},
        {"bare other", entry_text("\"other\"", "\"x\""), "key `language`: unknown value `other`"},
        {"unknown role", entry_text("\"go\"", "\"x\"", "", "\"LibraryHelper\"", "\"Hidden\""),
         "key `runtime_role`: unknown value `Hidden`, expected one of `UserFacing`"},
        {"aliases not a list", entry_text("\"go\"", "\"x\"", "aliases = \"y\"\n"), "key `aliases`: wrong type"},
        {"name not text", entry_text("\"go\"", "3"), "key `name`: wrong type"},
        {"repeated key", entry_text("\"go\"", "\"x\"", "name = \"y\"\n"), "line 14"},
        {"syntax", "[[idiom]\n", "line 1 column"},
        {"idiom not tables", "idiom = 3\n", "key `idiom`: wrong type"},
    };
    for (const BadCatalogue& c : cases) {
        IdiomRegistry registry = embedded_registry();
        const IdiomRegistry before = registry;
        const std::string text = c.name == "syntax" || c.name == "idiom not tables" ? c.text : good + "\n" + c.text;
        Result<void> loaded = load_idiom_catalog(registry, text);
        ASSERT_FALSE(loaded) << c.name;
        EXPECT_NE(loaded.error().message.find(c.message_part), std::string::npos)
            << c.name << ": " << loaded.error().message;
        // Every override built by entry_text has the reasoning "override", so an unchanged
        // reasoning at index 0 shows that the valid first table was not applied either.
        EXPECT_EQ(registry.entries.at(Language{LanguageKind::shell, {}})[0].reasoning,
                  before.entries.at(Language{LanguageKind::shell, {}})[0].reasoning)
            << c.name;
    }
}

// A text without idioms is a success, not an error, and an unrelated top-level key is ignored. The
// map must stay empty, without even an empty list for some language.
TEST(LoadIdiomCatalog, EmptyAndCommentOnlyTextsAddNothing) {
    for (const std::string text : {"", "# only a comment\n", "other = 1\n"}) {
        IdiomRegistry registry;
        ASSERT_TRUE(load_idiom_catalog(registry, text));
        EXPECT_TRUE(registry.entries.empty());
    }
}

}  // namespace
}  // namespace corv::analyzer::semantic
