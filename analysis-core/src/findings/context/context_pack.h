// The context pack: one request's agent-ready account of a repository
// (identity, scope, task, the structural, runtime, risk, action and memory
// slices, and the authority index), every entry labelled with its
// provenance. Each record has its one description, which gives the pack's
// JSON form in declared order (and the sorted-key value of the same data).
// The slices are filled by their builders beside this file.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "findings/context/authority.h"
#include "findings/context/memory_deadline.h"
#include "snapshot/bridges.h"
#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::analyzer::findings {

namespace pack_rules {
using snapshot::Emit;
using snapshot::Rules;
using snapshot::rules::defaulted;
using snapshot::rules::nullable;
// These three rules leave a key out of the output, unlike nullable and defaulted. Switching a
// field between the two groups changes which keys readers of the JSON see.
inline constexpr Rules omit_when_absent{.emit = Emit::omit_when_absent, .absent = snapshot::Absent::none};
inline constexpr Rules omit_when_empty{.emit = Emit::omit_when_empty};
inline constexpr Rules omit_when_false{.emit = Emit::omit_when_false};
}  // namespace pack_rules

// Each enumerator's position is its index into the name array below. A new role needs its name at
// the same position, and the array size has to grow with it.
enum class StructuralRole { Target, Dependency, Consumer };
inline constexpr std::array<std::string_view, 3> structural_role_names{"target", "dependency", "consumer"};
// The parameter only selects the overload by type; its value is ignored and the whole table is
// returned.
constexpr const std::array<std::string_view, 3>& enum_names(StructuralRole) { return structural_role_names; }

// Bound by position to its name table in the same way as StructuralRole. display_name derives its
// text from that table, so "reexport" shows as "Reexport".
enum class ConsumerImportKind { Direct, Reexport, Transitive };
inline constexpr std::array<std::string_view, 3> consumer_import_kind_names{"direct", "reexport", "transitive"};
constexpr const std::array<std::string_view, 3>& enum_names(ConsumerImportKind) { return consumer_import_kind_names; }

// "Target", "Direct", ...: the wire name with its first letter upper-cased.
std::string display_name(StructuralRole role);
std::string display_name(ConsumerImportKind kind);

// What a pack was asked for (the context command's words; copied and
// adjusted per task by the prism flow and per root by the artifacts writer).
struct ContextOptions {
    // Copying the options copies these fields but shares memory_step, because copies of a
    // shared_ptr point at one object. A newly constructed ContextOptions gets a step of its own.
    std::vector<std::string> scope{};  // AND-ed selectors
    // When set, the action slice takes its targets from this request alone and ignores the pack's
    // structural files.
    std::optional<std::string> file{};
    std::optional<std::string> task{};
    std::optional<std::string> project{};  // absent: "."
    std::optional<std::string> sorrel_project{};
    bool changed = false;
    // Independent flags: nothing in this struct makes with_sorrel and no_sorrel, or json and
    // markdown, exclude each other, so the code that reads them settles precedence.
    bool with_sorrel = false;
    bool no_sorrel = false;
    bool json = false;
    bool markdown = false;
    bool full = false;
    // The one deadline of the request's waits on the outside memory tool.
    std::shared_ptr<MemoryStep> memory_step = std::make_shared<MemoryStep>();
};

// Every field is optional, so an identity can be partly known. As with the records below, the
// defaulted equality picks up a new member by itself, but describe does not: a member without a
// line there never reaches the JSON.
struct ProjectIdentity {
    static constexpr std::string_view record_name = "ProjectIdentity";
    std::optional<std::string> canonical_root{};
    std::optional<std::string> branch{};
    std::optional<std::string> commit{};
    std::optional<std::string> snapshot_id{};
    bool operator==(const ProjectIdentity&) const = default;
};
// Calls the visitor once per member with its key, the member and the output rule. The order of the
// calls is the key order of the document, so moving a line changes the output. The record is taken
// by mutable reference, which also allows a visitor that fills it in.
template <class V>
void describe(V& v, ProjectIdentity& r) {
    v("canonical_root", r.canonical_root, pack_rules::nullable);
    v("branch", r.branch, pack_rules::nullable);
    v("commit", r.commit, pack_rules::nullable);
    v("snapshot_id", r.snapshot_id, pack_rules::nullable);
}

// One selector with its own count. The scope's selectors are AND-ed, so these counts are separate
// from the combined matched_files of ContextPackScope and need not add up to it.
struct SelectorMatchCount {
    static constexpr std::string_view record_name = "SelectorMatchCount";
    std::string selector{};
    std::uint64_t matched_files = 0;
    bool operator==(const SelectorMatchCount&) const = default;
};
template <class V>
void describe(V& v, SelectorMatchCount& r) {
    v("selector", r.selector, pack_rules::defaulted);
    v("matched_files", r.matched_files, pack_rules::defaulted);
}

// Describes how a request was narrowed. ContextPack holds it as an optional, so an unscoped pack
// has no scope object at all, which differs from a scope that matched nothing.
struct ContextPackScope {
    static constexpr std::string_view record_name = "ContextPackScope";
    std::vector<std::string> selectors{};
    std::uint64_t matched_files = 0;
    // Stored separately from matched_files; the struct does not derive one from the other, so
    // whoever fills it must keep the two in agreement.
    bool empty = false;
    std::string fingerprint{};
    std::optional<std::string> named_resolved_from{};
    std::vector<std::string> resolved_selectors{};
    std::vector<SelectorMatchCount> selector_match_counts{};  // only with two or more selectors
    bool operator==(const ContextPackScope&) const = default;
};
template <class V>
void describe(V& v, ContextPackScope& r) {
    v("selectors", r.selectors, pack_rules::defaulted);
    v("matched_files", r.matched_files, pack_rules::defaulted);
    v("empty", r.empty, pack_rules::defaulted);
    v("fingerprint", r.fingerprint, pack_rules::defaulted);
    // Kept as nullable, while the two lists after it vanish when empty. A scope with one selector
    // and no resolved selectors therefore prints five keys, the last being this one.
    v("named_resolved_from", r.named_resolved_from, pack_rules::nullable);
    v("resolved_selectors", r.resolved_selectors, pack_rules::omit_when_empty);
    v("selector_match_counts", r.selector_match_counts, pack_rules::omit_when_empty);
}

// Unlike the other labelled records, this one holds its label as text, so the compiler does not
// check it against Authority.
struct TaskHint {
    static constexpr std::string_view record_name = "TaskHint";
    std::string text{};
    std::string mode{};                        // "ranker_within_scope" or "legacy_set_cutting"
    // The same spelling as the SemanticGuess entry of authority_display_names; renaming that entry
    // means changing this literal too.
    std::string authority = "SemanticGuess";  // the label's display name, not its wire name
    bool operator==(const TaskHint&) const = default;
};
// Authority goes out as the stored string, so a task shows "SemanticGuess" where an enum field
// with the same label would show "semantic_guess".
template <class V>
void describe(V& v, TaskHint& r) {
    v("text", r.text, pack_rules::defaulted);
    v("mode", r.mode, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// ---- structural slice ----

struct PackFile {
    // The action slice reads only the path of these records, and it borrows that string as a view,
    // so the vector holding them must not change while a slice is being built.
    static constexpr std::string_view record_name = "PackFile";
    std::string path{};
    StructuralRole role = StructuralRole::Target;
    std::uint64_t depth = 0;
    std::string language{};
    std::uint64_t loc = 0;
    // Like most pack records, it starts as CorvaneDerived; a builder with stronger or weaker
    // evidence has to set the label itself.
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackFile&) const = default;
};
// The role is written through structural_role_names, so the JSON holds "target" and not the
// display form "Target".
template <class V>
void describe(V& v, PackFile& r) {
    v("path", r.path, pack_rules::defaulted);
    v("role", r.role, pack_rules::defaulted);
    v("depth", r.depth, pack_rules::defaulted);
    v("language", r.language, pack_rules::defaulted);
    v("loc", r.loc, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// The symbol's position is the pair of file and line. An absent line means the position is not
// known, which a zero would not say clearly.
struct PackSymbol {
    static constexpr std::string_view record_name = "PackSymbol";
    std::string name{};
    std::string kind{};
    std::string export_type{};
    std::string file{};
    std::optional<std::uint64_t> line{};
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackSymbol&) const = default;
};
// The line uses nullable rather than omit_when_absent, so symbols with and without a line keep the
// same set of keys.
template <class V>
void describe(V& v, PackSymbol& r) {
    v("name", r.name, pack_rules::defaulted);
    v("kind", r.kind, pack_rules::defaulted);
    v("export_type", r.export_type, pack_rules::defaulted);
    v("file", r.file, pack_rules::defaulted);
    v("line", r.line, pack_rules::nullable);
    v("authority", r.authority, pack_rules::defaulted);
}

// Keeps source and source_raw as two separate strings, so code that fills an import has to set
// both; neither is computed from the other here.
struct PackImport {
    static constexpr std::string_view record_name = "PackImport";
    std::string file{};
    std::string source{};
    std::string source_raw{};
    std::string kind{};
    std::string resolution{};
    // Optional because an import need not lead to a file. The resolution text is a separate field
    // and is not tied to this one by the type.
    std::optional<std::string> resolved_path{};
    std::optional<std::uint64_t> line{};
    std::vector<std::string> symbols{};
    bool is_bare = false;
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackImport&) const = default;
};
// An empty symbols list is written under the defaulted rule and not omitted, so every import has
// the same keys.
template <class V>
void describe(V& v, PackImport& r) {
    v("file", r.file, pack_rules::defaulted);
    v("source", r.source, pack_rules::defaulted);
    v("source_raw", r.source_raw, pack_rules::defaulted);
    v("kind", r.kind, pack_rules::defaulted);
    v("resolution", r.resolution, pack_rules::defaulted);
    v("resolved_path", r.resolved_path, pack_rules::nullable);
    v("line", r.line, pack_rules::nullable);
    v("symbols", r.symbols, pack_rules::defaulted);
    v("is_bare", r.is_bare, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// A file on the importing side, with the names it uses. The default kind is Direct, so a builder
// must set it for re-exported or transitive use.
struct PackConsumer {
    static constexpr std::string_view record_name = "PackConsumer";
    std::string file{};
    ConsumerImportKind import_kind = ConsumerImportKind::Direct;
    std::vector<std::string> imports_used{};
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackConsumer&) const = default;
};
// import_kind goes out in its lower-case wire form, taken from consumer_import_kind_names.
template <class V>
void describe(V& v, PackConsumer& r) {
    v("file", r.file, pack_rules::defaulted);
    v("import_kind", r.import_kind, pack_rules::defaulted);
    v("imports_used", r.imports_used, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// A path can carry several kinds at once, so one record with a list is used instead of one record
// per kind.
struct PackEntrypoint {
    static constexpr std::string_view record_name = "PackEntrypoint";
    std::string path{};
    std::vector<std::string> kinds{};
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackEntrypoint&) const = default;
};
template <class V>
void describe(V& v, PackEntrypoint& r) {
    v("path", r.path, pack_rules::defaulted);
    v("kinds", r.kinds, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// The labels in these lists are visible only on the entries themselves, since filing the authority
// index skips this slice. Its files also steer the action slice: when they are empty and no file
// was requested, the whole snapshot becomes the target.
struct StructuralSlice {
    static constexpr std::string_view record_name = "StructuralSlice";
    std::vector<PackFile> files{};
    std::vector<PackSymbol> symbols{};
    std::vector<PackImport> imports{};
    std::vector<PackConsumer> consumers{};
    std::vector<PackEntrypoint> entrypoints{};
    bool operator==(const StructuralSlice&) const = default;
};
// All five lists use the same rule and none is omitted when empty, so a reader can rely on the
// five keys being there.
template <class V>
void describe(V& v, StructuralSlice& r) {
    v("files", r.files, pack_rules::defaulted);
    v("symbols", r.symbols, pack_rules::defaulted);
    v("imports", r.imports, pack_rules::defaulted);
    v("consumers", r.consumers, pack_rules::defaulted);
    v("entrypoints", r.entrypoints, pack_rules::defaulted);
}

// ---- runtime slice ----

struct PackIdiomTag {
    // Symbol and name together form the authority key, "runtime.idiom_tags.<symbol>::<name>". Two
    // tags that differ only in classifier or source end up with the same key.
    static constexpr std::string_view record_name = "PackIdiomTag";
    std::string symbol{};
    std::string name{};
    std::string classifier{};
    std::string runtime_role{};
    std::string source{};
    std::string reasoning{};
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackIdiomTag&) const = default;
};
// These keys match the member names one for one, but they are separate literals: renaming a member
// leaves the JSON as it was, while editing a literal changes the format.
template <class V>
void describe(V& v, PackIdiomTag& r) {
    v("symbol", r.symbol, pack_rules::defaulted);
    v("name", r.name, pack_rules::defaulted);
    v("classifier", r.classifier, pack_rules::defaulted);
    v("runtime_role", r.runtime_role, pack_rules::defaulted);
    v("source", r.source, pack_rules::defaulted);
    v("reasoning", r.reasoning, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// The authority key uses from_file, from_line and handler_symbol. Changing how any of them is
// filled also changes the keys in the index.
struct PackDispatchEdge {
    static constexpr std::string_view record_name = "PackDispatchEdge";
    std::string from_file{};
    std::uint32_t from_line = 0;
    std::string dispatch_kind{};
    std::string handler_symbol{};
    // Optional because a handler may be known by symbol without its file being known.
    std::optional<std::string> handler_file{};
    Authority authority = Authority::CorvaneDerived;
    // Task packs only: the HTTP route an "http_route" edge stands for.
    std::optional<std::string> route_framework{};
    // Each of the three route fields is its own optional, so the type allows an edge with some of
    // them set and others not.
    std::optional<std::string> route_method{};
    std::optional<std::string> route_path{};
    bool operator==(const PackDispatchEdge&) const = default;
};
template <class V>
void describe(V& v, PackDispatchEdge& r) {
    v("from_file", r.from_file, pack_rules::defaulted);
    v("from_line", r.from_line, pack_rules::defaulted);
    v("dispatch_kind", r.dispatch_kind, pack_rules::defaulted);
    v("handler_symbol", r.handler_symbol, pack_rules::defaulted);
    v("handler_file", r.handler_file, pack_rules::nullable);
    v("authority", r.authority, pack_rules::defaulted);
    // Omitted rather than null when absent, so edges without a route keep the shorter form with
    // six keys, ending in authority.
    v("route_framework", r.route_framework, pack_rules::omit_when_absent);
    v("route_method", r.route_method, pack_rules::omit_when_absent);
    v("route_path", r.route_path, pack_rules::omit_when_absent);
}

// `reached` picks the authority key's prefix: an unreached symbol load_all is filed as
// "runtime.reachability.unreached.load_all". Both outcomes are claims and both are filed.
struct PackReachability {
    static constexpr std::string_view record_name = "PackReachability";
    std::string symbol{};
    // Defaults to false, so a record left half filled reads as a claim that the symbol is
    // unreached.
    bool reached = false;
    std::string reason{};
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackReachability&) const = default;
};
template <class V>
void describe(V& v, PackReachability& r) {
    v("symbol", r.symbol, pack_rules::defaulted);
    v("reached", r.reached, pack_rules::defaulted);
    v("reason", r.reason, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// One record stands for a variable and gathers its uses. The authority key holds the name alone,
// so two records for one variable would collide.
struct PackEnvContract {
    static constexpr std::string_view record_name = "PackEnvContract";
    std::string name{};
    std::vector<std::string> used_in_files{};
    std::vector<std::string> required_for{};
    Authority authority = Authority::CorvaneDerived;
    // Task packs only: every read of the variable, and whether any needs it.
    std::vector<snapshot::EnvContractOccurrence> occurrences{};
    // Left out of the JSON when false. A missing key therefore does not tell whether the variable
    // is optional or the pack is not a task pack.
    bool required = false;
    bool operator==(const PackEnvContract&) const = default;
};
template <class V>
void describe(V& v, PackEnvContract& r) {
    v("name", r.name, pack_rules::defaulted);
    v("used_in_files", r.used_in_files, pack_rules::defaulted);
    v("required_for", r.required_for, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
    // Together with `required`, this keeps a plain pack's contract at four keys; the occurrences
    // appear only once some are recorded.
    v("occurrences", r.occurrences, pack_rules::omit_when_empty);
    v("required", r.required, pack_rules::omit_when_false);
}

// Holds both sides of a command: where it is handled and how often it is invoked. File and line
// are absent when there is no handler location to give.
struct PackTauriCommand {
    static constexpr std::string_view record_name = "PackTauriCommand";
    std::string name{};
    std::optional<std::string> handler_file{};
    std::optional<std::uint64_t> handler_line{};
    std::uint64_t invoke_site_count = 0;
    // has_handler and is_called are stored facts, not computed from handler_file or
    // invoke_site_count, so a builder has to set them consistently.
    bool has_handler = false;
    bool is_called = false;
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackTauriCommand&) const = default;
};
// The counts and flags are written even when zero or false, so an uncalled command is stated
// openly instead of having to be inferred from a missing key.
template <class V>
void describe(V& v, PackTauriCommand& r) {
    v("name", r.name, pack_rules::defaulted);
    v("handler_file", r.handler_file, pack_rules::nullable);
    v("handler_line", r.handler_line, pack_rules::nullable);
    v("invoke_site_count", r.invoke_site_count, pack_rules::defaulted);
    v("has_handler", r.has_handler, pack_rules::defaulted);
    v("is_called", r.is_called, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// Emits and listens are counted separately, so an event with only one side shows as a zero in the
// other count.
struct PackTauriEvent {
    static constexpr std::string_view record_name = "PackTauriEvent";
    std::string name{};
    std::uint64_t emit_count = 0;
    std::uint64_t listen_count = 0;
    // Both sync flags start as false and are independent of the counts; nothing here derives them.
    bool is_fe_sync = false;
    bool same_file_sync = false;
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackTauriEvent&) const = default;
};
// Here a false flag is still printed, unlike `required` in PackEnvContract, because these keys
// belong to every pack.
template <class V>
void describe(V& v, PackTauriEvent& r) {
    v("name", r.name, pack_rules::defaulted);
    v("emit_count", r.emit_count, pack_rules::defaulted);
    v("listen_count", r.listen_count, pack_rules::defaulted);
    v("is_fe_sync", r.is_fe_sync, pack_rules::defaulted);
    v("same_file_sync", r.same_file_sync, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// Kind and symbol make up the authority key, as in "runtime.framework_hints.<kind>.<symbol>"; file
// and line are left out of it.
struct PackFrameworkHint {
    static constexpr std::string_view record_name = "PackFrameworkHint";
    std::string kind{};
    std::string symbol{};
    std::string file{};
    std::optional<std::uint32_t> line{};
    std::optional<std::string> detail{};
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackFrameworkHint&) const = default;
};
// Line and detail use nullable, so a hint that lacks them still has the same six keys as one that
// has both.
template <class V>
void describe(V& v, PackFrameworkHint& r) {
    v("kind", r.kind, pack_rules::defaulted);
    v("symbol", r.symbol, pack_rules::defaulted);
    v("file", r.file, pack_rules::defaulted);
    v("line", r.line, pack_rules::nullable);
    v("detail", r.detail, pack_rules::nullable);
    v("authority", r.authority, pack_rules::defaulted);
}

// The lists are declared, written and filed in the same order. A new list needs a line in describe
// and a loop in index_runtime_authority, or its claims will be missing from the index.
struct RuntimeSlice {
    static constexpr std::string_view record_name = "RuntimeSlice";
    std::vector<PackIdiomTag> idiom_tags{};
    std::vector<PackDispatchEdge> dispatch_edges{};
    std::vector<PackReachability> reachability{};
    std::vector<PackEnvContract> env_contracts{};
    std::vector<PackTauriCommand> tauri_commands{};
    std::vector<PackTauriEvent> tauri_events{};
    std::vector<PackFrameworkHint> framework_hints{};
    bool operator==(const RuntimeSlice&) const = default;
};
// Empty lists stay in the document, so a pack without Tauri commands still shows the key.
template <class V>
void describe(V& v, RuntimeSlice& r) {
    v("idiom_tags", r.idiom_tags, pack_rules::defaulted);
    v("dispatch_edges", r.dispatch_edges, pack_rules::defaulted);
    v("reachability", r.reachability, pack_rules::defaulted);
    v("env_contracts", r.env_contracts, pack_rules::defaulted);
    v("tauri_commands", r.tauri_commands, pack_rules::defaulted);
    v("tauri_events", r.tauri_events, pack_rules::defaulted);
    v("framework_hints", r.framework_hints, pack_rules::defaulted);
}

// ---- risk slice ----

struct PackHotspot {
    // The importer count is evidence shown to the reader; the authority key uses only the file.
    static constexpr std::string_view record_name = "PackHotspot";
    std::string file{};
    std::uint64_t importers = 0;
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackHotspot&) const = default;
};
template <class V>
void describe(V& v, PackHotspot& r) {
    v("file", r.file, pack_rules::defaulted);
    v("importers", r.importers, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// Carries the threshold next to the count so that a reader can see the rule that was applied: 12
// importers against a threshold of 10 explains itself.
struct PackFanIn {
    static constexpr std::string_view record_name = "PackFanIn";
    std::string file{};
    std::uint64_t importers = 0;
    std::uint64_t threshold = 0;
    Authority authority = Authority::CorvaneDerived;
    bool operator==(const PackFanIn&) const = default;
};
// One file can appear both here and among the hotspots, and the different key prefixes keep the
// two claims apart in the index.
template <class V>
void describe(V& v, PackFanIn& r) {
    v("file", r.file, pack_rules::defaulted);
    v("importers", r.importers, pack_rules::defaulted);
    v("threshold", r.threshold, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// Its defaults say that nothing is known about freshness. missing_snapshot_health replaces them
// when there is no snapshot, and other packs need their builder to set them.
struct RiskSlice {
    static constexpr std::string_view record_name = "RiskSlice";
    std::vector<PackHotspot> hotspots{};
    std::vector<PackFanIn> high_fan_in{};
    std::optional<std::string> snapshot_health{};  // freshness verdict, or "missing_snapshot"
    // Named explicitly because a default-constructed variant holds its first alternative, which
    // here is Clean; an unfilled pack would then claim a clean state.
    SnapshotHealth cache_scope = snapshot_health::Unknown{};
    // Labels the cache scope alone, not the whole slice, and is filed under "risk.cache_scope". It
    // should be changed whenever cache_scope is.
    Authority cache_scope_authority = Authority::StaleOrUnknown;
    bool stale_snapshot = false;
    bool dirty_worktree = false;
    bool operator==(const RiskSlice&) const = default;
};
// snapshot_health is free text or null, while cache_scope is the typed state. The two are separate
// keys and can be filled independently.
template <class V>
void describe(V& v, RiskSlice& r) {
    v("hotspots", r.hotspots, pack_rules::defaulted);
    v("high_fan_in", r.high_fan_in, pack_rules::defaulted);
    v("snapshot_health", r.snapshot_health, pack_rules::nullable);
    v("cache_scope", r.cache_scope, pack_rules::defaulted);
    v("cache_scope_authority", r.cache_scope_authority, pack_rules::defaulted);
    v("stale_snapshot", r.stale_snapshot, pack_rules::defaulted);
    v("dirty_worktree", r.dirty_worktree, pack_rules::defaulted);
}

// The risk record of a pack with no snapshot behind it.
RiskSlice missing_snapshot_health();

// ---- action and memory slices ----

struct ActionSlice {
    // Plain strings without labels; filing gives each of them CorvaneDerived. build_action_slice
    // fills exactly three next commands, at most kContextGateCap gates, and sorted tests without
    // repeats.
    static constexpr std::string_view record_name = "ActionSlice";
    std::vector<std::string> next_safe_commands{};
    std::vector<std::string> verification_gates{};
    std::vector<std::string> likely_tests{};
    bool operator==(const ActionSlice&) const = default;
};
// The lists are printed in stored order, which for the gates is their order of priority.
template <class V>
void describe(V& v, ActionSlice& r) {
    v("next_safe_commands", r.next_safe_commands, pack_rules::defaulted);
    v("verification_gates", r.verification_gates, pack_rules::defaulted);
    v("likely_tests", r.likely_tests, pack_rules::defaulted);
}

struct MemoryEntry {
    static constexpr std::string_view record_name = "MemoryEntry";
    std::string kind{};
    std::string text{};
    // The one record here whose label does not start as CorvaneDerived or unknown: memories come
    // from the outside tool, so they begin with its agent label.
    Authority authority = Authority::SorrelAgent;
    std::string source_chunk{};
    std::string agent{};
    std::string date{};
    std::optional<std::string> timestamp{};
    // Forms the authority key together with kind, as "memory.entries.<session_id>::<kind>".
    std::string session_id{};
    std::string project{};
    std::uint32_t relevance = 0;
    // The three retrieval fields are optional, so a missing score stays distinct from a real score
    // of 0.
    std::optional<std::int64_t> retrieval_score{};
    std::optional<std::string> retrieval_label{};
    std::optional<std::string> retrieval_mode{};
    bool low_lexical_match = false;
    bool operator==(const MemoryEntry&) const = default;
};
// Unknown retrieval details and a false low_lexical_match are left out, so an entry without them
// has nine keys. The timestamp is omitted in the same way, while date is always written, even when
// empty.
template <class V>
void describe(V& v, MemoryEntry& r) {
    v("kind", r.kind, pack_rules::defaulted);
    v("text", r.text, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
    v("source_chunk", r.source_chunk, pack_rules::defaulted);
    v("agent", r.agent, pack_rules::defaulted);
    v("date", r.date, pack_rules::defaulted);
    v("timestamp", r.timestamp, pack_rules::omit_when_absent);
    v("session_id", r.session_id, pack_rules::defaulted);
    v("project", r.project, pack_rules::defaulted);
    v("relevance", r.relevance, pack_rules::defaulted);
    v("retrieval_score", r.retrieval_score, pack_rules::omit_when_absent);
    v("retrieval_label", r.retrieval_label, pack_rules::omit_when_absent);
    v("retrieval_mode", r.retrieval_mode, pack_rules::omit_when_absent);
    v("low_lexical_match", r.low_lexical_match, pack_rules::omit_when_false);
}

// source_chunks is a list of its own beside the source_chunk of each entry. Nothing here keeps
// them in step, so code that drops an entry has to decide about this list too.
struct MemorySlice {
    static constexpr std::string_view record_name = "MemorySlice";
    std::vector<MemoryEntry> entries{};
    std::vector<std::string> source_chunks{};
    bool operator==(const MemorySlice&) const = default;
};
// Both lists remain when empty, so a pack without memories still has a memory object with two
// keys.
template <class V>
void describe(V& v, MemorySlice& r) {
    v("entries", r.entries, pack_rules::defaulted);
    v("source_chunks", r.source_chunks, pack_rules::defaulted);
}

// ---- authority index ----

// One list of pack keys per label, in label order.
struct AuthorityIndex {
    static constexpr std::string_view record_name = "AuthorityIndex";
    // Sized from the wire names, so the array grows with that table. Each slot starts as an empty
    // vector.
    std::array<std::vector<std::string>, authority_wire_names.size()> keys;
    // The label's numeric value is the slot: RepoVerified is 0 and StaleOrUnknown is 6. There is
    // no range check, so a value cast from an invalid number would read outside the array.
    std::vector<std::string>& of(Authority authority) { return keys[static_cast<std::size_t>(authority)]; }
    const std::vector<std::string>& of(Authority authority) const { return keys[static_cast<std::size_t>(authority)]; }
    // Counts keys, not distinct keys, so entries that share a key are counted separately.
    std::size_t claim_count() const;
    bool operator==(const AuthorityIndex&) const = default;
};
// Produces one key per label from the wire names, strongest first, so slot 0 appears as
// "repo_verified". Labels with no claims are kept. Reordering the enum without both name tables
// would file claims under the wrong heading.
template <class V>
void describe(V& v, AuthorityIndex& r) {
    for (std::size_t label = 0; label < r.keys.size(); ++label) {
        v(authority_wire_names[label], r.keys[label], pack_rules::defaulted);
    }
}

// ---- the pack ----

inline constexpr std::string_view kContextPackSchemaVersion = "1.0";

// Slices are filled first and the authority index last, since its keys are copies of their
// content: changing a slice afterwards leaves the index out of date.
struct ContextPack {
    static constexpr std::string_view record_name = "ContextPack";
    // The braces are needed because a std::string is built from a string_view only by explicit
    // construction. Each pack carries its own copy of the version.
    std::string schema_version{kContextPackSchemaVersion};
    ProjectIdentity project{};
    std::optional<ContextPackScope> scope{};
    std::optional<TaskHint> task{};
    StructuralSlice structural{};
    RuntimeSlice runtime{};
    RiskSlice risk{};
    ActionSlice action{};
    MemorySlice memory{};
    AuthorityIndex authority{};
    bool operator==(const ContextPack&) const = default;
};
// Scope and task disappear when absent, so a reader must treat both as optional; the other eight
// keys are there in every pack. The authority index is written last, after the slices its keys
// refer to.
template <class V>
void describe(V& v, ContextPack& r) {
    v("schema_version", r.schema_version, pack_rules::defaulted);
    v("project", r.project, pack_rules::defaulted);
    v("scope", r.scope, pack_rules::omit_when_absent);
    v("task", r.task, pack_rules::omit_when_absent);
    v("structural", r.structural, pack_rules::defaulted);
    v("runtime", r.runtime, pack_rules::defaulted);
    v("risk", r.risk, pack_rules::defaulted);
    v("action", r.action, pack_rules::defaulted);
    v("memory", r.memory, pack_rules::defaulted);
    v("authority", r.authority, pack_rules::defaulted);
}

// A new pack for this identity: no scope or task, every list empty, the
// cache scope Unknown with the StaleOrUnknown label.
ContextPack new_context_pack(ProjectIdentity project);

// The pretty JSON document in declared member order, no final line feed.
Result<std::string> context_pack_to_json(const ContextPack& pack);

}  // namespace corv::analyzer::findings
