/*
 * Sorts import cycles into kinds, judges whether each one compiles, and adds a risk, a suggestion
 * and reasons in words. The edges are numbered and indexed by importer once; classify_indexed then
 * picks out a cycle's internal edges, counts degrees and checks for a static ring, and the kind,
 * the compilability and the reasons are worked out from these in that order. The reason functions
 * repeat tests of the rule functions, so the two sides have to change together. Intermediate
 * results point into the edge list, which must stay in place meanwhile.
 */
#include "findings/cycles/cycle_classification.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "common/text/matching.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer::findings {

namespace {

using text::contains;

using snapshot::GraphEdge;

// The set holds views, so `nodes` must outlive it; a path listed twice appears once.
std::unordered_set<std::string_view> node_set(const std::vector<std::string>& nodes) {
    return std::unordered_set<std::string_view>(nodes.begin(), nodes.end());
}

bool is_internal(const GraphEdge& edge, const std::unordered_set<std::string_view>& nodes) {
    return nodes.contains(edge.from) && nodes.contains(edge.to);
}

// Looks for the parts anywhere in the label, so "type" is also found in "type_import".
bool label_contains_any(const GraphEdge& edge, std::initializer_list<std::string_view> parts) {
    for (std::string_view part : parts) {
        if (contains(edge.label, part)) return true;
    }
    return false;
}

// The edges by importing file, so that a cycle looks only at the edges of
// its own files instead of scanning every edge of the snapshot. Importers
// are the edge list's numbered ends, their edges laid out one run each.
struct EdgesByImporter {
    // Both references must stay valid as long as the index is used; nothing is copied from the
    // edge list.
    const std::vector<GraphEdge>& edges;
    const EdgeEndNumbers& numbered;
    std::vector<std::size_t> run_start;  // per path, and one past the last run
    std::vector<std::size_t> positions;  // edge positions, importer by importer, each run in edge order
};

// A counting sort by importer. With two paths and edges imported by 0, 1, 0, the counts give
// run_start {0, 2, 3} and positions {0, 2, 1}: path 0 owns edges 0 and 2, path 1 owns edge 1. A
// path that imports nothing gets an empty run. `numbered` must have been made from the same edges,
// since it is asked by edge position.
EdgesByImporter index_edges(const std::vector<GraphEdge>& edges, const EdgeEndNumbers& numbered) {
    EdgesByImporter index{edges, numbered, std::vector<std::size_t>(numbered.size() + 1, 0), {}};
    // Each count goes one slot to the right, so that the running sum below turns it into the start
    // of the next run.
    for (std::size_t i = 0; i < edges.size(); ++i) ++index.run_start[numbered.from(i) + 1];
    for (std::size_t path = 0; path < numbered.size(); ++path) index.run_start[path + 1] += index.run_start[path];
    // The next free slot of each run, kept apart because run_start itself must stay unchanged.
    std::vector<std::size_t> next(index.run_start.begin(), index.run_start.end() - 1);
    index.positions.resize(edges.size());
    // Placing the edges in list order is what keeps each run in edge order.
    for (std::size_t i = 0; i < edges.size(); ++i) index.positions[next[numbered.from(i)]++] = i;
    return index;
}

// The internal edges of the cycle, in edge order.
std::vector<const GraphEdge*> internal_edges(const std::vector<std::string>& nodes, const EdgesByImporter& index) {
    const auto members = node_set(nodes);
    std::vector<std::size_t> positions;
    // Walking the set instead of `nodes` keeps the edges of a repeated path from being taken
    // twice.
    for (std::string_view member : members) {
        const std::optional<std::uint32_t> importer = index.numbered.find(member);
        // A path that no edge names has no number, and so no edges to offer.
        if (!importer) continue;
        for (std::size_t at = index.run_start[*importer]; at < index.run_start[*importer + 1]; ++at) {
            const std::size_t i = index.positions[at];
            if (members.contains(index.edges[i].to)) positions.push_back(i);
        }
    }
    // The set is walked in no fixed order; sorting restores edge order, so that the edge quoted in
    // a reason is the same on each run.
    std::sort(positions.begin(), positions.end());
    std::vector<const GraphEdge*> internal;
    internal.reserve(positions.size());
    for (std::size_t i : positions) internal.push_back(&index.edges[i]);
    return internal;
}

bool some_label_contains(const std::vector<const GraphEdge*>& internal, std::initializer_list<std::string_view> parts) {
    for (const GraphEdge* edge : internal) {
        if (label_contains_any(*edge, parts)) return true;
    }
    return false;
}

// Takes the suffix off as often as it occurs: "a.rs.rs" becomes "a". The suffix must not be empty,
// or the loop would not end.
std::string_view trim_end_repeated(std::string_view text, std::string_view suffix) {
    while (text.ends_with(suffix)) text.remove_suffix(suffix.size());
    return text;
}

std::string with_forward_slashes(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c == '\\') c = '/';
    }
    return result;
}

// Counts of internal edges per file, not of distinct neighbours: two edges from one file to
// another add 2 on both sides. The keys are views into the edge list. A file without an entry has
// degree 0, and asking for it adds none.
struct Degrees {
    std::unordered_map<std::string_view, std::size_t> in;
    std::unordered_map<std::string_view, std::size_t> out;
    std::size_t in_of(std::string_view path) const {
        auto found = in.find(path);
        return found == in.end() ? 0 : found->second;
    }
    std::size_t out_of(std::string_view path) const {
        auto found = out.find(path);
        return found == out.end() ? 0 : found->second;
    }
};

Degrees degrees_of(const std::vector<const GraphEdge*>& internal) {
    Degrees degrees;
    for (const GraphEdge* edge : internal) {
        ++degrees.out[edge->from];
        ++degrees.in[edge->to];
    }
    return degrees;
}

// Labels of imports that do not run when the importing file loads, or that
// only name types: a ring needs an import of another kind at every step to
// fail at load time.
constexpr std::string_view kNonStaticLabels[] = {"mod", "lazy_import", "type_import", "dynamic_import",
                                                 "implicit_symbol"};
// These may occur anywhere in the label, while those above must equal it: "mod" rules out that one
// label, not each label containing it.
constexpr std::string_view kNonStaticLabelParts[] = {"type", "lazy", "cfg", "conditional"};

// A label that neither list covers, an empty one included, counts as static.
bool is_static_import(const GraphEdge& edge) {
    for (std::string_view label : kNonStaticLabels) {
        if (edge.label == label) return false;
    }
    for (std::string_view part : kNonStaticLabelParts) {
        if (contains(edge.label, part)) return false;
    }
    return true;
}

// Whether every step of the chain, the closing one included, is a static
// import: then the files form a closed ring at load time.
bool ring_is_static(const std::vector<std::string>& nodes, const std::vector<const GraphEdge*>& internal) {
    // The order of `nodes` matters here: step i leads from node i to node i + 1, and the last one
    // back to the first. A single file is no ring.
    if (nodes.size() < 2) return false;
    std::unordered_map<std::string_view, std::size_t> position;
    for (std::size_t i = 0; i < nodes.size(); ++i) position.emplace(nodes[i], i);
    std::vector<char> step_is_static(nodes.size(), 0);
    for (const GraphEdge* edge : internal) {
        if (!is_static_import(*edge)) continue;
        // The lookup cannot fail, because both ends of an internal edge are among the nodes.
        const std::size_t from = position.at(edge->from);
        // For a, b, c, the edge c -> a has from = 2, and (2 + 1) % 3 = 0 is a, so it closes the
        // ring; a -> c skips a file and is ignored. One static edge is enough for a step, even
        // when a lazy one joins the same two files.
        if (nodes[(from + 1) % nodes.size()] == edge->to) step_is_static[from] = 1;
    }
    return std::all_of(step_is_static.begin(), step_is_static.end(), [](char is_static) { return is_static != 0; });
}

bool all_rust(const std::vector<std::string>& nodes) {
    return std::all_of(nodes.begin(), nodes.end(), [](const std::string& path) { return path.ends_with(".rs"); });
}

// Tries both orders, since is_rust_mod_child takes the parent first and a cycle does not say which
// file that is.
bool is_mod_pair(const std::vector<std::string>& nodes) {
    return nodes.size() == 2 && (is_rust_mod_child(nodes[0], nodes[1]) || is_rust_mod_child(nodes[1], nodes[0]));
}

// The order of the rules decides. Labels come before shape, so a single conditional edge makes the
// cycle CfgGated whatever its other edges are, and a wildcard counts only when there is no such
// edge. Degrees matter from three files on.
CyclePattern cycle_kind(const std::vector<std::string>& nodes, const std::vector<const GraphEdge*>& internal,
                        const Degrees& degrees, bool static_ring) {
    if (some_label_contains(internal, {"cfg", "conditional"})) return CyclePattern::CfgGated;
    if (some_label_contains(internal, {"wildcard"})) return CyclePattern::WildcardImport;
    const std::size_t n = nodes.size();
    if (n == 2) return is_mod_pair(nodes) ? CyclePattern::ModuleSelfReference : CyclePattern::HardBidirectional;
    if (n < 3) return CyclePattern::Unknown;
    // A closed ring of static imports is a real cycle however many of its
    // files share a module. Otherwise a shared module is one that at least
    // half the cycle (and never fewer than two files) imports.
    const std::size_t fan_in = std::max<std::size_t>(2, (n + 1) / 2);
    // In a cycle of five files the bound is (5 + 1) / 2 = 3 internal imports, in one of three it
    // is 2. The file must also import fewer than three others inside the cycle, counted by edges.
    for (const std::string& path : nodes) {
        if (!static_ring && degrees.in_of(path) >= fan_in && degrees.out_of(path) < 3) return CyclePattern::FanPattern;
    }
    // A file that has no internal edge in, or none out, cannot lie on a closed path, so the edges
    // do not bear out a two-way reference.
    for (const std::string& path : nodes) {
        if (degrees.out_of(path) == 0 || degrees.in_of(path) == 0) return CyclePattern::Unknown;
    }
    return CyclePattern::HardBidirectional;
}

// For two-way references and wildcard re-exports: a shared dependency that
// compiles as a diamond, unless an import, a Rust module pair or type-only
// edges make it a structural cycle.
bool is_diamond_shape(const std::vector<std::string>& nodes, const std::vector<const GraphEdge*>& internal,
                      const Degrees& degrees) {
    for (const GraphEdge* edge : internal) {
        // Compares the whole label: "type_import" is not stopped here and is left to the type test
        // below.
        if (edge->label == "use" || edge->label == "import") return false;
        // A module declaration rules out the diamond only when it stands in a mod.rs file. Paths
        // are not normalised here, hence both separators.
        if (edge->label == "mod" && edge->from.size() >= 7 &&
            (edge->from.ends_with("/mod.rs") || edge->from.ends_with("\\mod.rs"))) {
            return false;
        }
    }
    if (is_mod_pair(nodes)) return false;
    // Starts as false when there are no edges, so that an empty list does not pass for type-only.
    bool all_type_edges = !internal.empty();
    for (const GraphEdge* edge : internal) all_type_edges = all_type_edges && contains(edge->label, "type");
    if (all_type_edges) return false;
    if (nodes.size() < 3) return false;
    for (const std::string& path : nodes) {
        // Imported at least twice and importing at most once inside the cycle: the file that the
        // others share.
        if (degrees.in_of(path) >= 2 && degrees.out_of(path) <= 1) return true;
    }
    return false;
}

// Returns the first match in edge order, or null when no label fits. The pointer leads into the
// caller's edge list.
const GraphEdge* first_labelled(const std::vector<const GraphEdge*>& internal,
                                std::initializer_list<std::string_view> parts) {
    for (const GraphEdge* edge : internal) {
        if (label_contains_any(*edge, parts)) return edge;
    }
    return nullptr;
}

std::string edge_text(const GraphEdge& edge) { return edge.from + " -> " + edge.to + " [" + edge.label + "]"; }

// Why the rules gave the cycle its kind.
std::string kind_reason(CyclePattern kind, const std::vector<std::string>& nodes,
                        const std::vector<const GraphEdge*>& internal, const Degrees& degrees) {
    const std::size_t n = nodes.size();
    switch (kind) {
        // first_labelled can be dereferenced because cycle_kind gave this kind on finding the same
        // label parts; the lists here and there must stay equal. The same holds for the wildcard
        // case.
        case CyclePattern::CfgGated:
            return "an import between its files is conditional: " +
                   edge_text(*first_labelled(internal, {"cfg", "conditional"}));
        case CyclePattern::WildcardImport:
            return "an import between its files is a wildcard: " + edge_text(*first_labelled(internal, {"wildcard"}));
        case CyclePattern::ModuleSelfReference:
            // One of the two orders is known to hold for this kind, so when the first fails the
            // second is the parent and child.
            return is_rust_mod_child(nodes[0], nodes[1]) ? nodes[1] + " belongs to the Rust module " + nodes[0] + " declares"
                                                         : nodes[0] + " belongs to the Rust module " + nodes[1] + " declares";
        case CyclePattern::HardBidirectional:
            return n == 2 ? "the two files import each other"
                          : "every file of the cycle imports one of its files and is imported by one";
        case CyclePattern::FanPattern: {
            // The bound and the test repeat those of cycle_kind and so find the same file. The
            // static ring need not be asked about again: with one, the kind would not be
            // FanPattern.
            const std::size_t fan_in = std::max<std::size_t>(2, (n + 1) / 2);
            for (const std::string& path : nodes) {
                if (degrees.in_of(path) >= fan_in && degrees.out_of(path) < 3) {
                    return fmt::format("{} is imported {} times inside the cycle ({} make a shared module) and imports {}",
                                       path, degrees.in_of(path), fan_in, degrees.out_of(path));
                }
            }
            break;
        }
        case CyclePattern::TraitBased:
        case CyclePattern::Unknown: break;
    }
    if (n <= 1) return "a file that imports itself";
    // Repeats the check that leads cycle_kind to Unknown, to name the first file that fails it.
    for (const std::string& path : nodes) {
        if (degrees.out_of(path) == 0) return path + " imports no file of the cycle";
        if (degrees.in_of(path) == 0) return path + " is imported by no file of the cycle";
    }
    return "no rule of a known kind applies";
}

// Why the cycle compiles as it does.
std::string compilability_reason(const CycleClassification& record, const std::vector<const GraphEdge*>& internal,
                                 const Degrees& degrees) {
    // Reads the class and the kind from the record, so both must be set before this is called.
    const std::vector<std::string>& nodes = record.nodes;
    if (record.compilability == Compilability::Breaking) {
        return "both files import each other as they load (no lazy, type-only or conditional import between them)";
    }
    if (record.compilability == Compilability::DiamondDependency) {
        // A fan is called a diamond without passing through is_diamond_shape, so it has a text of
        // its own.
        if (record.classification == CyclePattern::FanPattern) return "a shared module compiles as a diamond, not a cycle";
        // The same test as at the end of is_diamond_shape, now to name the shared file.
        for (const std::string& path : nodes) {
            if (degrees.in_of(path) >= 2 && degrees.out_of(path) <= 1) {
                return path + " is a shared dependency (imported " + std::to_string(degrees.in_of(path)) +
                       " times): a diamond, not a cycle";
            }
        }
    }
    // From here on the reasons follow refusals of is_diamond_shape in their order: a plain import,
    // a module pair, type-only edges. The first that applies is given.
    for (const GraphEdge* edge : internal) {
        if (edge->label == "use" || edge->label == "import") return "a plain import joins its files: " + edge_text(*edge);
    }
    if (is_mod_pair(nodes)) return "a Rust module and its child are one structure";
    // all_of holds for an empty list, so a cycle without internal edges has to be ruled out first.
    if (!internal.empty() && std::all_of(internal.begin(), internal.end(),
                                         [](const GraphEdge* edge) { return contains(edge->label, "type"); })) {
        return "every import between its files is type-only";
    }
    return "no file of the cycle is a shared dependency";
}

std::string display_name(CyclePattern kind, std::size_t n) {
    switch (kind) {
        case CyclePattern::HardBidirectional:
            return n == 2 ? "Bidirectional reference" : "Cross-module references (" + std::to_string(n) + " files)";
        case CyclePattern::ModuleSelfReference: return "Rust mod/use separation";
        case CyclePattern::TraitBased: return "Trait-based abstraction";
        case CyclePattern::CfgGated: return "Conditional compilation (#[cfg])";
        case CyclePattern::FanPattern: return "Shared utility module";
        case CyclePattern::WildcardImport: return "Wildcard re-export";
        case CyclePattern::Unknown: break;
    }
    return "Unknown pattern";
}

// The risk changes only the advice for two-way references. Kinds without advice give nothing,
// which the JSON shows as null.
std::optional<std::string> suggestion_for(CyclePattern kind, bool medium_risk) {
    switch (kind) {
        case CyclePattern::HardBidirectional:
            return medium_risk ? "Consider facade pattern to reduce coupling" : "Review for tight coupling";
        case CyclePattern::ModuleSelfReference: return "Idiomatic Rust - no action needed";
        case CyclePattern::WildcardImport: return "Consider explicit imports instead of *";
        default: return std::nullopt;
    }
}

}  // namespace

// The enum value is the index into the key table, so the table must list its keys in the order of
// the enumerators; compilability_key below relies on the same.
std::string_view cycle_pattern_key(CyclePattern pattern) { return cycle_pattern_keys[static_cast<std::size_t>(pattern)]; }

std::string_view compilability_key(Compilability compilability) {
    return compilability_keys[static_cast<std::size_t>(compilability)];
}

// Reads the whole edge list, which suits one question about one cycle. The result is in edge
// order, as internal_edges gives it through the index, and points into `edges`.
std::vector<const GraphEdge*> internal_cycle_edges(const std::vector<std::string>& nodes,
                                                   const std::vector<GraphEdge>& edges) {
    const auto members = node_set(nodes);
    std::vector<const GraphEdge*> internal;
    for (const GraphEdge& edge : edges) {
        if (is_internal(edge, members)) internal.push_back(&edge);
    }
    return internal;
}

bool cycle_is_cfg_gated(const std::vector<std::string>& nodes, const std::vector<GraphEdge>& edges) {
    return some_label_contains(internal_cycle_edges(nodes, edges), {"cfg", "conditional"});
}

bool cycle_has_wildcard(const std::vector<std::string>& nodes, const std::vector<GraphEdge>& edges) {
    return some_label_contains(internal_cycle_edges(nodes, edges), {"wildcard"});
}

// Whether `b` lies in the module that `a` stands for; swapping the two changes the answer. For
// "src/net/mod.rs" and "src/net/tcp.rs", x is "src/net" and y is "src/net/tcp", which continues
// with a slash, so it holds. "src/net.rs" as the parent gives the same x. Files deeper down, such
// as "src/net/a/b.rs", count as well.
bool is_rust_mod_child(std::string_view a, std::string_view b) {
    const std::string a_slashed = with_forward_slashes(a);
    const std::string b_slashed = with_forward_slashes(b);
    const std::string_view x = trim_end_repeated(trim_end_repeated(a_slashed, ".rs"), "/mod");
    const std::string_view y = trim_end_repeated(b_slashed, ".rs");
    // The size test comes first to keep the index in range. The slash test keeps "src/network.rs"
    // from passing as a child of "src/net.rs".
    if (y.size() > x.size() && y.starts_with(x) && y[x.size()] == '/') return true;
    // A second test on the paths as given, with no separators replaced: the module path of `a`
    // against the directory of `b`. Without a slash, `b` is compared whole, so "net.rs" and "net"
    // match.
    std::string_view s = a;
    if (a.ends_with("/mod.rs")) {
        s = trim_end_repeated(a, "/mod.rs");
    } else if (a.ends_with(".rs")) {
        s = trim_end_repeated(a, ".rs");
    }
    const std::size_t slash = b.rfind('/');
    const std::string_view p = slash == std::string_view::npos ? b : b.substr(0, slash);
    return s == p && a != b;
}

namespace {

// Classifies one cycle from the prepared index. The steps build on each other: edges, then degrees
// and ring, then the kind, then compilability and risk, and the reasons last.
CycleClassification classify_indexed(Cycle cycle, const EdgesByImporter& index) {
    CycleClassification record;
    // The nodes are moved into the record first, and everything below reads them from there;
    // `cycle` is not used again.
    record.nodes = std::move(cycle);
    const std::vector<std::string>& nodes = record.nodes;
    const std::size_t n = nodes.size();
    const std::vector<const GraphEdge*> internal = internal_edges(nodes, index);
    const Degrees degrees = degrees_of(internal);

    const bool static_ring = ring_is_static(nodes, internal);
    record.classification = cycle_kind(nodes, internal, degrees, static_ring);
    bool no_risk = false;
    switch (record.classification) {
        case CyclePattern::FanPattern:
            record.compilability = Compilability::DiamondDependency;
            no_risk = true;
            break;
        case CyclePattern::HardBidirectional:
            // Two files that import each other as they load: whichever loads
            // first sees the other half-initialised. The modules of a Rust
            // crate compile as one unit and may name each other freely.
            if (n == 2 && static_ring && !all_rust(nodes)) {
                record.compilability = Compilability::Breaking;
                break;
            }
            // The remaining two-way references, among them Rust pairs and cycles of three or more
            // files, take the same diamond test as wildcard ones.
            [[fallthrough]];
        case CyclePattern::WildcardImport:
            // A closed ring of static imports is never passed off as a diamond, whatever its
            // degrees are.
            no_risk = !static_ring && is_diamond_shape(nodes, internal, degrees);
            record.compilability = no_risk ? Compilability::DiamondDependency : Compilability::Structural;
            break;
        default: record.compilability = Compilability::Structural;
    }
    // A cycle counts as a fixture only when each of its files is a test file; the start value
    // keeps an empty cycle from counting as one.
    record.fixture = n >= 1;
    for (const std::string& path : nodes) record.fixture = record.fixture && is_test_path(path);
    record.pattern = display_name(record.classification, n);
    if (no_risk) {
        record.risk = "none";
    } else {
        // Five files are still low, six are medium. Breaking cycles have exactly two files, so
        // "high" and "medium" never compete.
        const bool medium = n > 5;
        record.risk = record.compilability == Compilability::Breaking ? "high" : medium ? "medium" : "low";
        // A cycle without risk keeps no suggestion, even when its kind has one.
        record.suggestion = suggestion_for(record.classification, medium);
    }
    // Both flags are read from the edges and not from the kind: a cycle with a conditional and a
    // wildcard edge is CfgGated, yet has both flags set.
    record.has_wildcard = some_label_contains(internal, {"wildcard"});
    record.is_cfg_gated = some_label_contains(internal, {"cfg", "conditional"});
    // The kind's reason comes first, the compilability's second. This has to follow the switch
    // above, because compilability_reason reads its outcome from the record.
    record.reasons = {kind_reason(record.classification, nodes, internal, degrees),
                      compilability_reason(record, internal, degrees)};
    return record;
}

}  // namespace

// Numbers and indexes the whole edge list for a single cycle; for several cycles, classify_cycles
// does that work once.
CycleClassification classify_cycle_pattern(Cycle cycle, const std::vector<GraphEdge>& edges) {
    // Needs a name of its own, because the index keeps a reference to it.
    const EdgeEndNumbers numbered(edges);
    return classify_indexed(std::move(cycle), index_edges(edges, numbered));
}

ClassifiedCycles find_classified_cycles(const std::vector<GraphEdge>& edges) {
    // One numbering serves both the search for cycles and their classification.
    const EdgeEndNumbers numbered(edges);
    return classify_cycles(find_import_cycles(edges, numbered), edges, numbered);
}

ClassifiedCycles classify_cycles(ImportCycles cycles, const std::vector<GraphEdge>& edges) {
    // The temporary numbering lives until the call returns, which is as long as the index inside
    // needs it.
    return classify_cycles(std::move(cycles), edges, EdgeEndNumbers(edges));
}

// `numbered` must have been built from these same `edges`. The cycles are moved out of the lists,
// and the records keep the lists' order.
ClassifiedCycles classify_cycles(ImportCycles cycles, const std::vector<GraphEdge>& edges,
                                 const EdgeEndNumbers& numbered) {
    const EdgesByImporter index = index_edges(edges, numbered);
    ClassifiedCycles classified;
    classified.strict.reserve(cycles.strict.size());
    for (Cycle& cycle : cycles.strict) classified.strict.push_back(classify_indexed(std::move(cycle), index));
    classified.lazy.reserve(cycles.lazy.size());
    for (Cycle& cycle : cycles.lazy) classified.lazy.push_back(classify_indexed(std::move(cycle), index));
    // The counts cover strict cycles only; lazy ones are classified and listed but not counted.
    classified.counts = count_cycle_classes(classified.strict);
    // Strict cycles left off the list are classified for their class alone and the record is
    // dropped, so the counts can add up to more than the strict list holds.
    for (Cycle& cycle : cycles.strict_unlisted) {
        count_cycle_class(classified.counts, classify_indexed(std::move(cycle), index).compilability);
    }
    for (const CappedCycleGroup& group : cycles.capped) {
        // One group whose search was capped is enough to mark the counts. The groups are read here
        // before they are moved into the result below.
        classified.counts.search_capped = classified.counts.search_capped || group.search_capped;
    }
    classified.capped = std::move(cycles.capped);
    return classified;
}

// A new Compilability value needs a case and a counter here, or its cycles go uncounted.
void count_cycle_class(CycleClassCounts& counts, Compilability compilability) {
    switch (compilability) {
        case Compilability::Breaking: ++counts.breaking; break;
        case Compilability::Structural: ++counts.structural; break;
        case Compilability::DiamondDependency: ++counts.diamond; break;
    }
}

CycleClassCounts count_cycle_classes(const std::vector<CycleClassification>& records) {
    CycleClassCounts counts;
    for (const CycleClassification& record : records) count_cycle_class(counts, record.compilability);
    return counts;
}

// One class per record in the same order, so both lists can be read by the same position.
std::vector<Compilability> classes_of(const std::vector<CycleClassification>& records) {
    std::vector<Compilability> classes;
    classes.reserve(records.size());
    for (const CycleClassification& record : records) classes.push_back(record.compilability);
    return classes;
}

// Writes the enums as their text keys and leaves the record's reasons out. The library's default
// object sorts its keys, so the order of these assignments does not show in the output.
nlohmann::json serialize_cycle_classification(const CycleClassification& record) {
    nlohmann::json object = nlohmann::json::object();
    object["nodes"] = record.nodes;
    object["classification"] = std::string(cycle_pattern_key(record.classification));
    object["compilability"] = std::string(compilability_key(record.compilability));
    object["has_wildcard"] = record.has_wildcard;
    object["is_cfg_gated"] = record.is_cfg_gated;
    object["fixture"] = record.fixture;
    object["pattern"] = record.pattern;
    object["risk"] = record.risk;
    // The key is present in each object, with null when there is no suggestion.
    object["suggestion"] = record.suggestion ? nlohmann::json(*record.suggestion) : nlohmann::json(nullptr);
    return object;
}

}  // namespace corv::analyzer::findings
