// The Rust pass: `pub use` names, and a run over Rust files (impl methods,
// derives, cfg(test) modules, cfg(feature) items, re-exports, reachability
// from every pass's tags).
#include "passes/semantic/rust_semantics.h"

#include <gtest/gtest.h>

#include "tests/analysis-core/passes/semantic_fixture.h"

namespace corv::analyzer::semantic {
namespace {

TEST(PubUseExportedName, NamesTheExportedItem) {
    // The last path segment is the name, unless an alias follows: "Client as NetClient" exports
    // NetClient. A trailing semicolon is dropped. A glob, an "as" with nothing after it and bare
    // punctuation export no name, which is different from exporting an empty one.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"crate::net::Client", "Client"},
        {"Client as NetClient", "NetClient"},
        {"self", "self"},
        {"x::*", std::nullopt},
        {"a as", std::nullopt},
        {" ;; ", std::nullopt},
        {"B;", "B"},
    };
    for (const auto& [item, name] : cases) EXPECT_EQ(pub_use_exported_name(item), name) << item;
}

// The two parts of an idiom tag that these tests compare. Role and source are left out, so a
// change in those does not show in comparisons of this type.
struct Tag {
    std::string name;
    std::string reasoning;
    bool operator==(const Tag&) const = default;
};
// Lets GoogleTest print a tag as text when a comparison fails. It has to stay in the namespace of
// Tag to be found by argument-dependent lookup.
std::ostream& operator<<(std::ostream& out, const Tag& tag) { return out << tag.name << ": " << tag.reasoning; }

// Returns the tags of one symbol in stored order, and an empty list for a symbol without an entry,
// so a caller cannot tell a missing key from an empty one.
std::vector<Tag> tags_of(const snapshot::SemanticFacts& facts, const std::string& key) {
    std::vector<Tag> tags;
    if (auto it = facts.idiom_tags.find(key); it != facts.idiom_tags.end()) {
        for (const snapshot::IdiomTag& tag : it->second) {
            // For a custom classifier the value, such as "rust:cfg_test", is taken in place of the
            // tag's name. For other classifiers get_if gives null and the name is used.
            const auto* custom = std::get_if<snapshot::idiom_classifier::Custom>(&tag.classifier);
            tags.push_back({custom ? custom->value : tag.name, tag.reasoning});
        }
    }
    return tags;
}

// The line numbers at the right are repeated by hand in the records of the next test. Moving a
// line here without changing them there puts symbols outside the blocks they are meant to be in.
const std::string kShapes =
    "use std::fmt;\n"                                         // 1
    "#[derive(Debug, Clone, codec::Serialize, my_derive)]\n"  // 2
    "pub struct Point;\n"                                     // 3
    "impl fmt::Display for Point {\n"                         // 4
    "    pub fn fmt(&self) {}\n"                              // 5
    "}\n"                                                     // 6
    "impl fmt::Debug for Point { fn fmt(&self) {} }\n"        // 7
    "impl Point {\n"                                          // 8
    "    // fn commented() {}\n"                              // 9
    "    pub fn area(&self) {}\n"                             // 10
    "}\n"                                                     // 11
    "#[cfg(feature = \"gpu\")]\n"                             // 12
    "\n"                                                      // 13
    "#[inline]\n"                                             // 14
    "pub fn render() {}\n"                                    // 15
    "#[cfg(feature = \"x\")] pub fn same_line() {}\n"         // 16
    "pub fn next_line() {}\n"                                 // 17
    "#[cfg(test)]\n"                                          // 18
    "mod tests {\n"                                           // 19
    "    #[cfg(feature = \"gpu\")]\n"                         // 20
    "    fn in_test() {}\n"                                   // 21
    "}\n"                                                     // 22
    "pub fn after_tests() {}\n";                              // 23

TEST(RustSemantics, TagsMethodsDerivesAndConditionalItems) {
    PassFixture fixture;
    fixture.add(record("src/shapes.rs", "rs",
                       {{"fmt", "function", 5},
                        {"area", "function", 10},
                        {"clone", "function"},
                        {"commented"},
                        {"render", "function", 15},
                        {"same_line", "function", 16},
                        {"next_line", "function", 17},
                        {"tests", "mod", 19},
                        {"in_test", "function", 21},
                        {"closing", "function", 22},
                        {"after_tests", "function", 23}}),
                kShapes);
    // The language is "rust" and not "rs". The pass skips this file, so even main, a name it could
    // be expected to tag, stays without an entry.
    fixture.add(record("src/other.rust", "rust", {{"main"}}), "fn main() {}\n");
    snapshot::SemanticFacts facts;
    ASSERT_TRUE(fixture.run(run_rust_semantics, facts));

    // One sentence covers every derived trait of the file, so fmt and clone share it. The path
    // before Serialize is dropped, and my_derive is not listed.
    const std::string derives = "Method name matches a derive-emitted impl for one of: Clone, Debug, Serialize.";
    EXPECT_EQ(
        tags_of(facts, "src/shapes.rs::fmt"),
        (std::vector<Tag>{
            {"fmt",
             "Display/Debug trait method; reached via format!/println!/eprintln!/write! macros and Debug derive."},
            {"rust:trait_impl_method",
             "Defined inside `impl fmt::Display for Point` block; reached through fmt::Display trait dispatch."},
            {"rust:trait_impl_method",
             "Defined inside `impl fmt::Debug for Point` block; reached through fmt::Debug trait dispatch."},
            {"rust:derive_emission", derives}}));
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::area"),
              (std::vector<Tag>{{"rust:inherent_impl_method",
                                 "Defined inside inherent `impl Point` block; reached via method-call syntax."}}));
    // The derive tag is the second one for clone. The first is not compared here.
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::clone")[1], (Tag{"rust:derive_emission", derives}));
    EXPECT_TRUE(tags_of(facts, "src/shapes.rs::commented").empty());

    const Tag gpu{"rust:cfg_feature", "Gated by `#[cfg(feature = \"gpu\")]`; reached when feature is enabled."};
    const Tag test{"rust:cfg_test", "Defined inside `#[cfg(test)]` mod; reached by `cargo test`."};
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::render"), std::vector<Tag>{gpu});
    EXPECT_TRUE(tags_of(facts, "src/shapes.rs::same_line").empty());
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::next_line")[0].name, "rust:cfg_feature");
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::tests"), std::vector<Tag>{test});
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::in_test"), std::vector<Tag>{test});
    EXPECT_EQ(tags_of(facts, "src/shapes.rs::closing"), std::vector<Tag>{test});
    EXPECT_TRUE(tags_of(facts, "src/shapes.rs::after_tests").empty());
    EXPECT_FALSE(facts.idiom_tags.contains("src/other.rust::main"));

    using namespace snapshot::reach_reason;
    EXPECT_EQ(facts.reachability.reasons.at("src/shapes.rs::fmt"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::LibraryHelper}));
}

TEST(RustSemantics, ReexportsAndReachabilityFromEarlierPasses) {
    PassFixture fixture;
    // The alias makes D the exported name, not C. Hidden appears only in a commented-out line.
    // Client is not spelled out in the text and is known only by its recorded kind.
    fixture.add(record("src/lib.rs", "rs", {{"Client", "reexport"}, {"D"}, {"self"}, {"Hidden"}}),
                "pub use crate::a::{B, C as D, self};\npub use crate::b::*;\npub(crate) use x::Y;\n"
                "// pub use crate::c::Hidden;\n");
    // The same Client record as in lib.rs, but here a glob is the only re-export. The expected
    // reasoning therefore differs: it refers to the recorded kind and not to a `pub use` name.
    fixture.add(record("src/glob.rs", "rs", {{"Client", "reexport"}, {"Other"}}), "pub use crate::a::*;\n");
    snapshot::SemanticFacts facts;
    // Stands in for what earlier passes leave behind. The keys belong to files without a record in
    // this fixture, so whatever happens to them comes from the tags alone.
    facts.idiom_tags["Makefile::meta"].push_back(snapshot::IdiomTag{".PHONY", snapshot::idiom_classifier::Metadata{},
                                                                    snapshot::RuntimeRole::Metadata,
                                                                    snapshot::IdiomSource::EmbeddedDefault, "m"});
    facts.idiom_tags["x.sh::usage"].push_back(snapshot::IdiomTag{"usage", snapshot::idiom_classifier::HelpPrinter{},
                                                                 snapshot::RuntimeRole::UserFacing,
                                                                 snapshot::IdiomSource::EmbeddedDefault, "u"});
    // Only the reason is filled in, not the set of reached symbols. Its presence there at the end
    // shows that the pass added it.
    facts.reachability.reasons["x.sh::usage"] = snapshot::reach_reason::PhonyMakeTarget{};
    ASSERT_TRUE(fixture.run(run_rust_semantics, facts));

    const std::string named = "Re-exported via `pub use`; reached through downstream importers.";
    EXPECT_EQ(tags_of(facts, "src/lib.rs::Client"), (std::vector<Tag>{{"rust:pub_use_reexport", named}}));
    EXPECT_EQ(tags_of(facts, "src/lib.rs::D"), (std::vector<Tag>{{"rust:pub_use_reexport", named}}));
    EXPECT_EQ(tags_of(facts, "src/lib.rs::self"), (std::vector<Tag>{{"rust:pub_use_reexport", named}}));
    EXPECT_TRUE(tags_of(facts, "src/lib.rs::Hidden").empty());
    EXPECT_EQ(tags_of(facts, "src/glob.rs::Client"),
              (std::vector<Tag>{{"rust:pub_use_reexport",
                                 "Sensor-tagged `reexport` symbol; reached through downstream importers."}}));
    EXPECT_TRUE(tags_of(facts, "src/glob.rs::Other").empty());

    using namespace snapshot::reach_reason;
    EXPECT_EQ(facts.reachability.reasons.at("src/lib.rs::Client"),
              snapshot::ReachReason(IdiomRuntimeRole{snapshot::RuntimeRole::PublicEntrypoint}));
    // A tag with the metadata role does not make its symbol reachable.
    EXPECT_FALSE(facts.reachability.reached_symbols.contains("Makefile::meta"));
    // The reason set beforehand survives: the user-facing role of the usage tag does not replace
    // it.
    EXPECT_EQ(facts.reachability.reasons.at("x.sh::usage"), snapshot::ReachReason(PhonyMakeTarget{}));
    EXPECT_TRUE(facts.reachability.reached_symbols.contains("x.sh::usage"));
}

}  // namespace
}  // namespace corv::analyzer::semantic
