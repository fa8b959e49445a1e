// Project-wide blocks of a snapshot computed after every file is analysed:
// command and event bridges, barrel files and the semantic facts, with their
// nested records and enumerations, each with its one description (see
// describe.h). Default member values are what the reader gives a missing
// member.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <variant>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::snapshot {

// A site as (file path, line), written [path, line].
using LocationPair = std::pair<std::string, std::uint64_t>;
// An emit site as (file path, line, kind of the emitting call), written
// [path, line, kind].
using EmitSite = std::tuple<std::string, std::uint64_t, std::string>;

// A Tauri command joined with its handler.
struct CommandBridge {
    static constexpr std::string_view record_name = "CommandBridge";
    std::string name;
    std::vector<LocationPair> frontend_calls;
    std::optional<LocationPair> backend_handler;
    // Both flags are stored, not worked out from backend_handler and frontend_calls, so code that
    // changes those members has to set the flags as well.
    bool has_handler = false;
    bool is_called = false;
    // Equality compares member by member, vectors in order: the same call sites listed in another
    // order make two bridges unequal.
    bool operator==(const CommandBridge&) const = default;
};
// The one list of this record's stored members, handed to the visitor v in order. The quoted keys
// belong to the stored form, so a C++ member can be renamed while its key stays. r is a non-const
// reference, so a visitor can fill the record as well as read it.
template <class V>
void describe(V& v, CommandBridge& r) {
    v("name", r.name, rules::required);
    v("frontend_calls", r.frontend_calls, rules::required);
    v("backend_handler", r.backend_handler, rules::nullable);
    v("has_handler", r.has_handler, rules::required);
    v("is_called", r.is_called, rules::required);
}

// An event joined with its emitters and listeners.
struct EventBridge {
    static constexpr std::string_view record_name = "EventBridge";
    std::string name;
    std::vector<EmitSite> emits;
    std::vector<LocationPair> listens;
    bool is_fe_sync = false;      // every emitting and listening file is frontend code
    bool same_file_sync = false;  // ... and one file both emits and listens
    bool operator==(const EventBridge&) const = default;
};
// The two sync flags are defaulted where the other members are required: a stored event without
// them reads back with both false, the values given by the initializers above.
template <class V>
void describe(V& v, EventBridge& r) {
    v("name", r.name, rules::required);
    v("emits", r.emits, rules::required);
    v("listens", r.listens, rules::required);
    v("is_fe_sync", r.is_fe_sync, rules::defaulted);
    v("same_file_sync", r.same_file_sync, rules::defaulted);
}

// A module that mostly re-exports others.
struct BarrelFile {
    static constexpr std::string_view record_name = "BarrelFile";
    std::string path;
    std::string module_id;  // module id and language family joined by ':'
    // A separate count, not the size of targets: that list holds unique keys, so the two numbers
    // need not agree.
    std::uint64_t reexport_count = 0;
    std::vector<std::string> targets;  // module keys, sorted, unique
    bool operator==(const BarrelFile&) const = default;
};
template <class V>
void describe(V& v, BarrelFile& r) {
    v("path", r.path, rules::required);
    v("module_id", r.module_id, rules::required);
    v("reexport_count", r.reexport_count, rules::required);
    v("targets", r.targets, rules::required);
}

// ---- enumerations without data ----

enum class RuntimeRole { UserFacing, PrimaryEntrypoint, PublicEntrypoint, LibraryHelper, EnvInput, Metadata, Internal };
// Names stand in enumerator order, which is their only tie to the enumeration: EnvInput has value
// 4 and runtime_role_names[4] is "EnvInput". A new role needs its name at the same position and a
// larger array size.
inline constexpr std::array<std::string_view, 7> runtime_role_names{
    "UserFacing", "PrimaryEntrypoint", "PublicEntrypoint", "LibraryHelper", "EnvInput", "Metadata", "Internal"};
// The argument only selects the overload by its type; its value is not used. The returned
// reference stays valid because the array has static storage.
constexpr const std::array<std::string_view, 7>& enum_names(RuntimeRole) { return runtime_role_names; }

enum class IdiomSource { EmbeddedDefault, UserOverride, InferredFromCode };
inline constexpr std::array<std::string_view, 3> idiom_source_names{"EmbeddedDefault", "UserOverride",
                                                                    "InferredFromCode"};
constexpr const std::array<std::string_view, 3>& enum_names(IdiomSource) { return idiom_source_names; }

// The order here and in dispatch_kind_names must agree, so a new kind goes into both at the same
// position. Both reach_reason::DispatchHandler and DispatchEdge carry a kind, and both start out
// as CaseStatement.
enum class DispatchKind {
    CaseStatement,
    FunctionPointer,
    EvalString,
    RecipeShellCall,
    TauriInvoke,
    TauriEvent,
    HttpRoute,
    CliCommand,
    EventHandler,
    TaskTarget,
};
// The size is written out: one name too many does not compile, while one too few leaves an empty
// last entry without an error. TauriInvoke, value 4, has its name at index 4.
inline constexpr std::array<std::string_view, 10> dispatch_kind_names{
    "CaseStatement", "FunctionPointer", "EvalString", "RecipeShellCall", "TauriInvoke",
    "TauriEvent",    "HttpRoute",       "CliCommand", "EventHandler",    "TaskTarget"};
constexpr const std::array<std::string_view, 10>& enum_names(DispatchKind) { return dispatch_kind_names; }

// ---- tagged enumerations ----

namespace idiom_classifier {
using HelpPrinter = UnitVariant<"HelpPrinter">;
using ErrorExit = UnitVariant<"ErrorExit">;
using PrimaryEntrypoint = UnitVariant<"PrimaryEntrypoint">;
using UserFacingEntrypoint = UnitVariant<"UserFacingEntrypoint">;
using PublicEntrypoint = UnitVariant<"PublicEntrypoint">;
using LibraryHelper = UnitVariant<"LibraryHelper">;
using Metadata = UnitVariant<"Metadata">;
using EnvVar = UnitVariant<"EnvVar">;
using EnvContract = UnitVariant<"EnvContract">;
using SourceLibraryApi = UnitVariant<"SourceLibraryApi">;
using DispatchHandler = UnitVariant<"DispatchHandler">;
// A classifier named by a catalogue.
struct Custom {
    // variant_name is the tag text and shape tells how the payload is laid out. A newtype
    // alternative holds one bare value, so it has no member keys, and hence no describe function
    // or record_name.
    static constexpr std::string_view variant_name = "Custom";
    static constexpr VariantShape shape = VariantShape::newtype;
    std::string value;
    bool operator==(const Custom&) const = default;
};
}  // namespace idiom_classifier
using IdiomClassifier =
    std::variant<idiom_classifier::HelpPrinter, idiom_classifier::ErrorExit, idiom_classifier::PrimaryEntrypoint,
                 idiom_classifier::UserFacingEntrypoint, idiom_classifier::PublicEntrypoint,
                 idiom_classifier::LibraryHelper, idiom_classifier::Metadata, idiom_classifier::EnvVar,
                 idiom_classifier::EnvContract, idiom_classifier::SourceLibraryApi,
                 idiom_classifier::DispatchHandler, idiom_classifier::Custom>;

namespace reach_reason {
using DirectImport = UnitVariant<"DirectImport">;
// The name also exists in idiom_classifier as a variant without data; the namespaces keep the two
// apart. This one carries named members, so its shape is record and it has a describe function.
struct DispatchHandler {
    static constexpr std::string_view record_name = "variant ReachReason::DispatchHandler";
    static constexpr std::string_view variant_name = "DispatchHandler";
    static constexpr VariantShape shape = VariantShape::record;
    std::string from_symbol;
    DispatchKind dispatch_kind = DispatchKind::CaseStatement;
    bool operator==(const DispatchHandler&) const = default;
};
// Placed in the namespace of its record so that an unqualified describe call finds it through
// argument-dependent lookup.
template <class V>
void describe(V& v, DispatchHandler& r) {
    v("from_symbol", r.from_symbol, rules::required);
    v("dispatch_kind", r.dispatch_kind, rules::required);
}
struct SourceInclude {
    static constexpr std::string_view record_name = "variant ReachReason::SourceInclude";
    static constexpr std::string_view variant_name = "SourceInclude";
    static constexpr VariantShape shape = VariantShape::record;
    std::string from_file;
    bool operator==(const SourceInclude&) const = default;
};
template <class V>
void describe(V& v, SourceInclude& r) {
    v("from_file", r.from_file, rules::required);
}
using PhonyMakeTarget = UnitVariant<"PhonyMakeTarget">;
struct RecipeShellCall {
    static constexpr std::string_view record_name = "variant ReachReason::RecipeShellCall";
    static constexpr std::string_view variant_name = "RecipeShellCall";
    static constexpr VariantShape shape = VariantShape::record;
    std::string recipe_owner;
    bool operator==(const RecipeShellCall&) const = default;
};
template <class V>
void describe(V& v, RecipeShellCall& r) {
    v("recipe_owner", r.recipe_owner, rules::required);
}
// Wraps a RuntimeRole as a bare value in the newtype shape, so like Custom it has no member keys
// to describe.
struct IdiomRuntimeRole {
    static constexpr std::string_view variant_name = "IdiomRuntimeRole";
    static constexpr VariantShape shape = VariantShape::newtype;
    RuntimeRole value = RuntimeRole::UserFacing;
    bool operator==(const IdiomRuntimeRole&) const = default;
};
using Unknown = UnitVariant<"Unknown">;
}  // namespace reach_reason
// Why a symbol is reached.
using ReachReason =
    std::variant<reach_reason::DirectImport, reach_reason::DispatchHandler, reach_reason::SourceInclude,
                 reach_reason::PhonyMakeTarget, reach_reason::RecipeShellCall, reach_reason::IdiomRuntimeRole,
                 reach_reason::Unknown>;

// ---- semantic facts ----

struct IdiomTag {
    static constexpr std::string_view record_name = "IdiomTag";
    std::string name;  // the catalogue entry that matched
    // A default-constructed tag holds HelpPrinter, the first alternative of the variant; putting
    // another alternative first would change that starting value.
    IdiomClassifier classifier;
    RuntimeRole runtime_role = RuntimeRole::UserFacing;
    IdiomSource source = IdiomSource::EmbeddedDefault;
    std::string reasoning;
    bool operator==(const IdiomTag&) const = default;
};
template <class V>
void describe(V& v, IdiomTag& r) {
    v("name", r.name, rules::required);
    v("classifier", r.classifier, rules::required);
    v("runtime_role", r.runtime_role, rules::required);
    v("source", r.source, rules::required);
    v("reasoning", r.reasoning, rules::required);
}

// Symbols are sorted by the set and map types, so equal claims are walked in one order whatever
// order they were inserted in. The type itself does not keep the two sets disjoint or tie the keys
// of reasons to either; that is up to the code that fills it.
struct ReachabilityClaims {
    static constexpr std::string_view record_name = "ReachabilityClaims";
    std::set<std::string> reached_symbols;
    std::set<std::string> unreached_symbols;
    // Holds one reason per symbol: a second assignment for the same key replaces the first, while
    // emplace would leave the first in place.
    std::map<std::string, ReachReason> reasons;
    bool operator==(const ReachabilityClaims&) const = default;
};
template <class V>
void describe(V& v, ReachabilityClaims& r) {
    v("reached_symbols", r.reached_symbols, rules::required);
    v("unreached_symbols", r.unreached_symbols, rules::required);
    v("reasons", r.reasons, rules::required);
}

// An indirect call edge.
struct DispatchEdge {
    static constexpr std::string_view record_name = "DispatchEdge";
    std::string from_file;
    // Line numbers are 32 bits wide here, against 64 bits in LocationPair and EmitSite; describe
    // uses required_u32 for this member to match.
    std::uint32_t from_line = 0;
    DispatchKind dispatch_kind = DispatchKind::CaseStatement;
    std::string handler_symbol;
    std::optional<std::string> handler_file;
    bool operator==(const DispatchEdge&) const = default;
};
template <class V>
void describe(V& v, DispatchEdge& r) {
    v("from_file", r.from_file, rules::required);
    v("from_line", r.from_line, rules::required_u32);
    v("dispatch_kind", r.dispatch_kind, rules::required);
    v("handler_symbol", r.handler_symbol, rules::required);
    v("handler_file", r.handler_file, rules::nullable);
}

// One read of an environment variable.
struct EnvContractOccurrence {
    static constexpr std::string_view record_name = "EnvContractOccurrence";
    std::string file;
    std::uint32_t line = 0;
    std::string access_kind;
    std::optional<std::string> default_value;  // the fallback given at the read
    bool required = false;
    bool operator==(const EnvContractOccurrence&) const = default;
};
template <class V>
void describe(V& v, EnvContractOccurrence& r) {
    v("file", r.file, rules::required);
    v("line", r.line, rules::required_u32);
    v("access_kind", r.access_kind, rules::required);
    // The key is default, a C++ keyword, so the member has to bear another name. nullopt leaves
    // the key out, and a missing key reads back as nullopt, so the value survives the round trip.
    v("default", r.default_value, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("required", r.required, rules::required);
}

// An environment variable the code reads.
struct EnvContract {
    static constexpr std::string_view record_name = "EnvContract";
    std::string name;
    std::vector<std::string> used_in_files;
    std::vector<std::string> required_for;
    std::vector<EnvContractOccurrence> occurrences;
    bool operator==(const EnvContract&) const = default;
};
template <class V>
void describe(V& v, EnvContract& r) {
    v("name", r.name, rules::required);
    v("used_in_files", r.used_in_files, rules::required);
    v("required_for", r.required_for, rules::required);
    // An empty list is left out when writing, and a missing key reads back as the initial empty
    // vector, so both forms mean the same.
    v("occurrences", r.occurrences, Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
}

// The semantic layer of a snapshot.
struct SemanticFacts {
    static constexpr std::string_view record_name = "SemanticFacts";
    // symbol key ("<file path>::<symbol name>") -> its idiom tags
    std::map<std::string, std::vector<IdiomTag>> idiom_tags;
    ReachabilityClaims reachability;
    std::vector<DispatchEdge> dispatch_edges;
    std::vector<EnvContract> env_contracts;
    bool operator==(const SemanticFacts&) const = default;
};
// Names only the four top-level members; the records nested in them have their own describe
// functions, so a new member of DispatchEdge, say, is added there and not here.
template <class V>
void describe(V& v, SemanticFacts& r) {
    v("idiom_tags", r.idiom_tags, rules::required);
    v("reachability", r.reachability, rules::required);
    v("dispatch_edges", r.dispatch_edges, rules::required);
    v("env_contracts", r.env_contracts, rules::required);
}

}  // namespace corv::snapshot
