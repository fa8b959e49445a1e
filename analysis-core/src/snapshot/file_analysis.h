// The per-file record of a snapshot: everything one language analyser learnt
// about one file, with its nested records and enumerations, each with its one
// description (member order, writer and reader rules; see describe.h).
// Default member values are what the reader gives a missing member.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "snapshot/describe.h"
#include "snapshot/record_support.h"

namespace corv::snapshot {

// ---- enumerations without data ----

enum class ImportKind { Static, Type, SideEffect, Dynamic };
// The words are matched to enumerators by position, so a new or moved enumerator needs the same
// change here. An initialiser that is too short still compiles and leaves an empty word at the
// end.
inline constexpr std::array<std::string_view, 4> import_kind_names{"Static", "Type", "SideEffect", "Dynamic"};
// The parameter has no name because only its type matters: it selects the overload for the
// enumeration at hand. The returned reference stays valid for the whole program, as the array has
// static storage.
constexpr const std::array<std::string_view, 4>& enum_names(ImportKind) { return import_kind_names; }

enum class ImportResolution { Local, Stdlib, Dynamic, Unknown };
// "Dynamic" is also a word of ImportKind; the two stay apart because each enumeration has its own
// overload of enum_names.
inline constexpr std::array<std::string_view, 4> import_resolution_names{"Local", "Stdlib", "Dynamic", "Unknown"};
constexpr const std::array<std::string_view, 4>& enum_names(ImportResolution) { return import_resolution_names; }

enum class SignatureUsage { parameter, return_type };
// The second word is "return", not the enumerator's own name, since `return` is a keyword in C++
// and can't name an enumerator.
inline constexpr std::array<std::string_view, 2> signature_usage_names{"parameter", "return"};
constexpr const std::array<std::string_view, 2>& enum_names(SignatureUsage) { return signature_usage_names; }

enum class CargoTargetKind { bin, lib, example, bench, test };
// Position is the only link between the two lists: bench has the value 3 and takes the word at
// index 3, "bench".
inline constexpr std::array<std::string_view, 5> cargo_target_kind_names{"bin", "lib", "example", "bench", "test"};
constexpr const std::array<std::string_view, 5>& enum_names(CargoTargetKind) { return cargo_target_kind_names; }

enum class LogLevel { trace, debug, info, warn, error, panic };
// The values run from 0 for trace to 5 for panic and serve as indexes into this array, so a level
// put in the middle shifts the words of those after it.
inline constexpr std::array<std::string_view, 6> log_level_names{"trace", "debug", "info", "warn", "error", "panic"};
constexpr const std::array<std::string_view, 6>& enum_names(LogLevel) { return log_level_names; }

// ---- tagged enumerations ----

namespace reexport_kind {
using Star = UnitVariant<"Star">;
// (name in the source module, exported name) pairs, in the order recorded.
struct Named {
    // This text, not the struct's name, is the key in the snapshot. With the newtype shape, `foo`
    // exported as `bar` is written {"Named": [["foo", "bar"]]}.
    static constexpr std::string_view variant_name = "Named";
    static constexpr VariantShape shape = VariantShape::newtype;
    // A list rather than a map, so the recorded order survives and one source name may be exported
    // under several names.
    std::vector<std::pair<std::string, std::string>> value;
    // Comparing two variants needs equality on each alternative; without this one the defaulted
    // comparison of ReexportEntry would be deleted.
    bool operator==(const Named&) const = default;
};
}  // namespace reexport_kind
using ReexportKind = std::variant<reexport_kind::Star, reexport_kind::Named>;

namespace impl_visibility {
using Public = UnitVariant<"public">;
using Crate = UnitVariant<"crate">;
// Visible within the given path only.
struct Restricted {
    // The word is lower-case in the snapshot although the struct is capitalised, so a path is
    // written as {"restricted": "<path>"}. Renaming the struct leaves the format alone; changing
    // this text does not.
    static constexpr std::string_view variant_name = "restricted";
    static constexpr VariantShape shape = VariantShape::newtype;
    std::string value;
    bool operator==(const Restricted&) const = default;
};
using Private = UnitVariant<"private">;
}  // namespace impl_visibility
using ImplVisibility =
    std::variant<impl_visibility::Public, impl_visibility::Crate, impl_visibility::Restricted, impl_visibility::Private>;

// ---- nested records ----

struct ImportSymbol {
    // Reader messages name the record by this text, as in "struct ImportSymbol"; it is not written
    // as a member of the record.
    static constexpr std::string_view record_name = "ImportSymbol";
    std::string name;
    std::optional<std::string> alias;  // the local name, when it differs
    bool is_default = false;
    bool operator==(const ImportSymbol&) const = default;
};
// The record is taken by non-const reference because one description serves both directions: a
// writer reads the members through it and the reader fills them. The order of the calls is the
// order in the output and the order of elements in the array form.
template <class V>
void describe(V& v, ImportSymbol& r) {
    v("name", r.name, rules::required);
    v("alias", r.alias, rules::nullable);
    v("is_default", r.is_default, rules::defaulted);
}

// One import as the analyser recorded it. Which of the flags can be set together is not enforced
// here; the record stores them independently.
struct ImportEntry {
    static constexpr std::string_view record_name = "ImportEntry";
    // Absent means that no line is known, which a plain 0 could not tell apart from a recorded
    // value.
    std::optional<std::uint64_t> line;
    std::string source;
    std::string source_raw;
    // The initialiser gives a fresh record a definite value, so that two value-initialised records
    // compare equal.
    ImportKind kind = ImportKind::Static;
    std::optional<std::string> resolved_path;
    bool is_bare = false;
    std::vector<ImportSymbol> symbols;
    ImportResolution resolution = ImportResolution::Local;
    bool is_type_checking = false;
    bool is_lazy = false;
    bool is_crate_relative = false;
    bool is_super_relative = false;
    bool is_self_relative = false;
    bool is_mod_declaration = false;
    std::string raw_path;
    bool operator==(const ImportEntry&) const = default;
};
// Nothing in the struct itself forces this list to be complete. A member added above but not here
// would still count in the defaulted comparison, yet be lost when the record is written and read
// back.
template <class V>
void describe(V& v, ImportEntry& r) {
    v("line", r.line, rules::nullable_trailing);
    v("source", r.source, rules::required);
    v("source_raw", r.source_raw, rules::required);
    v("kind", r.kind, rules::required);
    v("resolved_path", r.resolved_path, rules::nullable);
    v("is_bare", r.is_bare, rules::required);
    // Each element is a record of its own and goes through the describe of ImportSymbol, found by
    // argument-dependent lookup.
    v("symbols", r.symbols, rules::required);
    v("resolution", r.resolution, rules::required);
    v("is_type_checking", r.is_type_checking, rules::required);
    v("is_lazy", r.is_lazy, rules::defaulted);
    v("is_crate_relative", r.is_crate_relative, rules::defaulted);
    v("is_super_relative", r.is_super_relative, rules::defaulted);
    v("is_self_relative", r.is_self_relative, rules::defaulted);
    v("is_mod_declaration", r.is_mod_declaration, rules::defaulted);
    v("raw_path", r.raw_path, rules::defaulted);
}

struct ReexportEntry {
    static constexpr std::string_view record_name = "ReexportEntry";
    std::string source;
    // Without an initialiser the variant holds its first alternative, so a fresh entry is a Star.
    // Reordering the alternatives of ReexportKind would change that default.
    ReexportKind kind;
    std::optional<std::string> resolved;
    bool is_type_only = false;  // `export type { … } from`: nothing passes at run time
    bool operator==(const ReexportEntry&) const = default;
};
template <class V>
void describe(V& v, ReexportEntry& r) {
    v("source", r.source, rules::required);
    // The form depends on the alternative held: a bare word for Star, an object with the single
    // key "Named" for a list of names.
    v("kind", r.kind, rules::required);
    v("resolved", r.resolved, rules::nullable);
    // The two rules belong together: false is left out when writing and a missing key reads as
    // false, so the value survives a round trip. Only `true` is ever written.
    v("is_type_only", r.is_type_only, Rules{.emit = Emit::omit_when_false, .absent = Absent::default_value});
}

// One parameter of an exported symbol. A parameter with neither annotation nor default is written
// as just {"name": "x"}.
struct ParamInfo {
    static constexpr std::string_view record_name = "ParamInfo";
    std::string name;
    std::optional<std::string> type_annotation;
    bool has_default = false;
    bool operator==(const ParamInfo&) const = default;
};
template <class V>
void describe(V& v, ParamInfo& r) {
    v("name", r.name, rules::required);
    // An object may lack this key, but in the array form the element must be there, null if need
    // be, because the rule is `none` and not `none_trailing`.
    v("type_annotation", r.type_annotation, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("has_default", r.has_default, Rules{.emit = Emit::omit_when_false, .absent = Absent::default_value});
}

// An exported symbol. Its kind and export type are free texts, so the reader does not check them
// against a list of words as it does for the enumerations.
struct ExportSymbol {
    static constexpr std::string_view record_name = "ExportSymbol";
    std::string name;
    std::string kind;
    std::string export_type;
    std::optional<std::uint64_t> line;
    std::vector<ParamInfo> params;
    std::string symbol_id;
    bool operator==(const ExportSymbol&) const = default;
};
template <class V>
void describe(V& v, ExportSymbol& r) {
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
    v("export_type", r.export_type, rules::required);
    v("line", r.line, rules::nullable);
    // An empty list is left out and a missing one reads as empty, so the snapshot cannot tell a
    // function without parameters from a symbol whose parameters were not recorded.
    v("params", r.params, Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
    // Empty stands for no identifier, and leaving it out loses nothing, since the reader restores
    // the empty text.
    v("symbol_id", r.symbol_id, Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
}

// A symbol declared in the file, whether or not it is exported; `is_exported` tells the two apart.
struct LocalSymbol {
    static constexpr std::string_view record_name = "LocalSymbol";
    std::string name;
    std::string kind;
    std::optional<std::uint64_t> line;
    std::string context;
    bool is_exported = false;
    bool operator==(const LocalSymbol&) const = default;
};
template <class V>
void describe(V& v, LocalSymbol& r) {
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
    v("line", r.line, rules::nullable_trailing);
    v("context", r.context, rules::defaulted);
    v("is_exported", r.is_exported, rules::defaulted);
}

// A use of a name in the file. The line is a plain number, so unlike LocalSymbol this record has
// no separate state for an unknown line.
struct SymbolUsage {
    static constexpr std::string_view record_name = "SymbolUsage";
    std::string name;
    std::uint64_t line = 0;
    std::string context;
    bool operator==(const SymbolUsage&) const = default;
};
template <class V>
void describe(V& v, SymbolUsage& r) {
    v("name", r.name, rules::required);
    v("line", r.line, rules::required);
    v("context", r.context, rules::defaulted);
}

// A Tauri command call or handler.
struct CommandRef {
    static constexpr std::string_view record_name = "CommandRef";
    // For a handler this is the function name, for a call the name as written there.
    // PluginRegistrations looks handlers up by it even when an exposed name is set.
    std::string name;
    // For a handler this replaces `name` in the command key: a function `exists_cmd` exposed as
    // "exists" is keyed "exists". The key of a call ignores it.
    std::optional<std::string> exposed_name;
    std::uint64_t line = 0;
    std::optional<std::string> generic_type;
    std::optional<std::string> payload;
    // When set, the command key gets the prefix "plugin:<name>|", and a plugin found through the
    // crate's builder is no longer considered.
    std::optional<std::string> plugin_name;
    bool operator==(const CommandRef&) const = default;
};
template <class V>
void describe(V& v, CommandRef& r) {
    v("name", r.name, rules::required);
    v("exposed_name", r.exposed_name, rules::nullable);
    v("line", r.line, rules::required);
    v("generic_type", r.generic_type, rules::nullable);
    v("payload", r.payload, rules::nullable);
    // As the last member with a trailing rule, it may be missing from the array form: five
    // elements are enough. A member added after it would have to tolerate being missing too.
    v("plugin_name", r.plugin_name, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none_trailing});
}

// A payload key noted for a command. The entry has its own path and line, so it can be reported
// without the FileAnalysis that lists it.
struct CommandPayloadCasing {
    static constexpr std::string_view record_name = "CommandPayloadCasing";
    std::string command;
    std::string key;
    std::string path;
    std::uint64_t line = 0;
    bool operator==(const CommandPayloadCasing&) const = default;
};
template <class V>
void describe(V& v, CommandPayloadCasing& r) {
    v("command", r.command, rules::required);
    v("key", r.key, rules::required);
    v("path", r.path, rules::required);
    v("line", r.line, rules::required);
}

// A literal text and its line. Equal texts on different lines are separate entries, as the list in
// FileAnalysis does not merge them.
struct StringLiteral {
    static constexpr std::string_view record_name = "StringLiteral";
    std::string value;
    std::uint64_t line = 0;
    bool operator==(const StringLiteral&) const = default;
};
template <class V>
void describe(V& v, StringLiteral& r) {
    v("value", r.value, rules::required);
    v("line", r.line, rules::required);
}

// An event emit, listen or event-name constant.
struct EventRef {
    static constexpr std::string_view record_name = "EventRef";
    std::optional<std::string> raw_name;  // the name as written, when it differs from `name`
    // An empty text or "?" means that no event could be named; is_nameless_event tests for exactly
    // these two.
    std::string name;
    std::uint64_t line = 0;
    // The ending carries meaning: is_dynamic_event treats a kind that ends in "_ident", such as
    // "emit_ident", as an event without a known name. A new kind with that ending would be treated
    // the same way.
    std::string kind;
    bool awaited = false;
    std::optional<std::string> payload;
    // A recorded flag of its own: is_dynamic_event decides from `name` and `kind` and does not
    // read it.
    bool is_dynamic = false;
    bool operator==(const EventRef&) const = default;
};
template <class V>
void describe(V& v, EventRef& r) {
    v("raw_name", r.raw_name, rules::nullable);
    v("name", r.name, rules::required);
    v("line", r.line, rules::required);
    v("kind", r.kind, rules::required);
    v("awaited", r.awaited, rules::required);
    v("payload", r.payload, rules::nullable);
    v("is_dynamic", r.is_dynamic, rules::defaulted);
}

// A line with its surrounding text. It does not repeat the path, which is that of the FileAnalysis
// whose `matches` holds it.
struct SymbolMatch {
    static constexpr std::string_view record_name = "SymbolMatch";
    std::uint64_t line = 0;
    std::string context;
    bool operator==(const SymbolMatch&) const = default;
};
template <class V>
void describe(V& v, SymbolMatch& r) {
    v("line", r.line, rules::required);
    v("context", r.context, rules::required);
}

// A possible race in Python code. Concurrency type, pattern and risk are texts rather than
// enumerations, so a new value needs no change to the format.
struct PyRaceIndicator {
    static constexpr std::string_view record_name = "PyRaceIndicator";
    std::uint64_t line = 0;
    std::string concurrency_type;
    std::string pattern;
    std::string risk;
    std::string message;
    bool operator==(const PyRaceIndicator&) const = default;
};
template <class V>
void describe(V& v, PyRaceIndicator& r) {
    v("line", r.line, rules::required);
    v("concurrency_type", r.concurrency_type, rules::required);
    v("pattern", r.pattern, rules::required);
    v("risk", r.risk, rules::required);
    v("message", r.message, rules::required);
}

// A type named in a function's signature. A type that is both taken and returned needs two
// records, since `usage` holds one value.
struct SignatureUse {
    static constexpr std::string_view record_name = "SignatureUse";
    std::string function;
    SignatureUsage usage = SignatureUsage::parameter;
    std::string type_name;
    std::optional<std::uint64_t> line;
    bool operator==(const SignatureUse&) const = default;
};
template <class V>
void describe(V& v, SignatureUse& r) {
    v("function", r.function, rules::required);
    // Written as a word from signature_usage_names: return_type appears as "return".
    v("usage", r.usage, rules::required);
    v("type_name", r.type_name, rules::required);
    v("line", r.line, rules::nullable_trailing);
}

// An HTTP route declared in the file. Path and name are optional because a declaration may give
// neither.
struct RouteInfo {
    static constexpr std::string_view record_name = "RouteInfo";
    std::string framework;
    std::string method;
    std::optional<std::string> path;
    std::optional<std::string> name;
    std::uint64_t line = 0;
    bool operator==(const RouteInfo&) const = default;
};
template <class V>
void describe(V& v, RouteInfo& r) {
    v("framework", r.framework, rules::required);
    v("method", r.method, rules::required);
    // Left out of the object when absent. The array form still needs an element here and for the
    // name below, because the required line comes after both and elements are matched by position.
    v("path", r.path, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("name", r.name, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none});
    v("line", r.line, rules::required);
}

// A declaration that a decorator hands to a framework (Python's
// `@app.get(...)`, `@bp.before_app_request`, `@receiver(...)`): the
// framework calls it, so no call site shows in the code.
struct RegisteredSymbol {
    static constexpr std::string_view record_name = "RegisteredSymbol";
    std::string name;
    // Points at the declaration itself, so a finding about an unused symbol can be matched with it
    // by name and line.
    std::uint64_t line = 0;  // the declaration's line
    std::string decorator;   // as written after "@", without arguments ("app.get")
    bool operator==(const RegisteredSymbol&) const = default;
};
template <class V>
void describe(V& v, RegisteredSymbol& r) {
    v("name", r.name, rules::required);
    v("line", r.line, rules::required);
    v("decorator", r.decorator, rules::required);
}

// A code template that is executed at run time, with the name prefixes it generates.
struct DynamicExecTemplate {
    static constexpr std::string_view record_name = "DynamicExecTemplate";
    std::string template_text;
    std::vector<std::string> generated_prefixes;
    std::uint64_t line = 0;
    std::string call_type;
    bool operator==(const DynamicExecTemplate&) const = default;
};
template <class V>
void describe(V& v, DynamicExecTemplate& r) {
    // The key is "template", but the member can't have that name, as it is a keyword in C++. The
    // key belongs to the format and must stay even if the member is renamed.
    v("template", r.template_text, rules::required);
    v("generated_prefixes", r.generated_prefixes, rules::required);
    v("line", r.line, rules::required);
    v("call_type", r.call_type, rules::required);
}

// An entry that Python code puts into `sys.modules`. The value is kept as text and not evaluated.
struct SysModulesInjection {
    static constexpr std::string_view record_name = "SysModulesInjection";
    std::string module_name;
    std::uint64_t line = 0;
    std::string value;
    bool operator==(const SysModulesInjection&) const = default;
};
template <class V>
void describe(V& v, SysModulesInjection& r) {
    v("module_name", r.module_name, rules::required);
    v("line", r.line, rules::required);
    v("value", r.value, rules::required);
}

// Per-file summary of the semantic facts.
struct SemanticFactsRef {
    static constexpr std::string_view record_name = "SemanticFactsRef";
    // Narrower than the line numbers and counts elsewhere in these records, which are 64 bits
    // wide.
    std::uint32_t idiom_tag_count = 0;
    bool has_dispatch_edges = false;
    bool has_env_contracts = false;
    bool operator==(const SemanticFactsRef&) const = default;
};
template <class V>
void describe(V& v, SemanticFactsRef& r) {
    // The rule's width has to follow the member's type, because it selects the word that reader
    // messages use for the number.
    v("idiom_tag_count", r.idiom_tag_count, rules::required_u32);
    v("has_dispatch_edges", r.has_dispatch_edges, rules::required);
    v("has_env_contracts", r.has_env_contracts, rules::required);
}

// A method of a Rust impl block.
struct ImplMethod {
    static constexpr std::string_view record_name = "ImplMethod";
    std::string name;
    // Together with `trait_qualifier` this keeps methods of the same name apart when they come
    // from different impl blocks.
    std::string qualifier;
    std::optional<std::string> trait_qualifier;  // absent for an inherent impl
    std::optional<std::uint64_t> line;
    bool is_async = false;
    // The initialiser is needed: the first alternative of ImplVisibility is Public, so without it
    // a method with no recorded visibility would read as public.
    ImplVisibility visibility = impl_visibility::Private{};
    // The one flag here that starts as true, so a record without the key counts as a definition.
    bool is_definition = true;
    bool operator==(const ImplMethod&) const = default;
};
template <class V>
void describe(V& v, ImplMethod& r) {
    v("name", r.name, rules::required);
    v("qualifier", r.qualifier, rules::required);
    v("trait_qualifier", r.trait_qualifier, rules::nullable_trailing);
    v("line", r.line, rules::nullable_trailing);
    v("is_async", r.is_async, rules::defaulted);
    // Written as a bare word such as "private", or as an object with the key "restricted" when the
    // visibility is limited to a path.
    v("visibility", r.visibility, rules::defaulted);
    // This must not get the omit_when_false rule used for other flags: a false left out would come
    // back as true, the member's default.
    v("is_definition", r.is_definition, rules::defaulted);
}

// A Cargo build target that owns the file. Its paths are file-system paths:
// writing one that is not valid UTF-8 fails.
struct CargoTarget {
    static constexpr std::string_view record_name = "CargoTarget";
    std::string name;
    CargoTargetKind kind = CargoTargetKind::bin;
    // Comparing paths is purely lexical: "a//b" equals "a/b", but "a/./b" does not, and the disk
    // is not consulted.
    std::filesystem::path path;
    std::filesystem::path crate_root;
    bool operator==(const CargoTarget&) const = default;
};
template <class V>
void describe(V& v, CargoTarget& r) {
    v("name", r.name, rules::required);
    v("kind", r.kind, rules::required);
    v("path", r.path, rules::required);
    v("crate_root", r.crate_root, rules::required);
}

// One logging call. The format string is kept apart from the macro or function that receives it,
// and the enclosing function may be unknown.
struct LogMessage {
    static constexpr std::string_view record_name = "LogMessage";
    // Starts at the lowest level, but the description requires the key, so a record read from an
    // object without "level" fails instead of passing as trace.
    LogLevel level = LogLevel::trace;
    std::string macro_or_fn;
    std::string format_string;
    std::uint64_t line = 0;
    std::optional<std::string> function_context;
    bool operator==(const LogMessage&) const = default;
};
template <class V>
void describe(V& v, LogMessage& r) {
    v("level", r.level, rules::required);
    v("macro_or_fn", r.macro_or_fn, rules::required);
    v("format_string", r.format_string, rules::required);
    v("line", r.line, rules::required);
    v("function_context", r.function_context, rules::nullable_trailing);
}

// ---- the file record ----

// A value-initialised record is what the reader builds for an empty object
// (empty `kind`); the scan's fresh record (`kind` "code") is made elsewhere.
struct FileAnalysis {
    static constexpr std::string_view record_name = "FileAnalysis";
    std::string path;  // relative to the scanned root, '/' separators
    std::uint64_t loc = 0;
    std::string language;
    std::string kind;
    std::optional<std::string> resource_kind;
    bool is_test = false;
    bool is_generated = false;
    bool is_flow_file = false;
    std::vector<ImportEntry> imports;
    std::vector<ReexportEntry> reexports;
    std::vector<std::string> dynamic_imports;
    std::vector<ExportSymbol> exports;
    std::vector<LocalSymbol> local_symbols;
    std::vector<SymbolUsage> symbol_usages;
    // Calls and handlers share one record type, and nothing inside a CommandRef says which it is.
    // Only the list it comes from does, which is why command_site_key takes a `handler` flag.
    std::vector<CommandRef> command_calls;
    std::vector<CommandRef> command_handlers;
    std::vector<CommandPayloadCasing> command_payload_casing;
    std::vector<StringLiteral> string_literals;
    std::vector<EventRef> event_emits;
    std::vector<EventRef> event_listens;
    // A sorted map, so the written order does not depend on the order in which the constants were
    // found.
    std::map<std::string, std::string> event_consts;  // constant name -> event name
    std::vector<SymbolMatch> matches;
    std::vector<std::string> entry_points;
    // Function names, not exposed names. The functions may be defined in other files of the crate,
    // so an entry need not have a counterpart in `command_handlers`.
    std::vector<std::string> tauri_registered_handlers;
    std::uint64_t mtime = 0;  // whole seconds since the epoch; 0 when unknown
    std::uint64_t size = 0;
    std::vector<PyRaceIndicator> py_race_indicators;
    bool is_typed_package = false;
    bool is_namespace_package = false;
    std::vector<std::string> local_uses;
    std::vector<SignatureUse> signature_uses;
    std::vector<RouteInfo> routes;
    std::vector<std::string> pytest_fixtures;
    bool has_weak_collections = false;
    std::vector<DynamicExecTemplate> dynamic_exec_templates;
    std::vector<SysModulesInjection> sys_modules_injections;
    // Absent differs from a summary with a count of 0 and both flags false; the optional keeps the
    // two apart.
    std::optional<SemanticFactsRef> semantic_facts_ref;
    std::vector<ImplMethod> impl_methods;
    std::vector<CargoTarget> cargo_targets;
    std::vector<LogMessage> log_messages;
    std::optional<std::string> crate_membership;
    std::vector<RegisteredSymbol> registered_symbols;
    // Lines of `invoke(name, ...)` calls whose command is not a literal; left
    // out when empty, so that records without one read and write as before.
    std::vector<std::uint64_t> dynamic_command_calls;
    // The name given to a Tauri plugin builder here (`Builder::new("<p>")`):
    // the handlers its `generate_handler!` list registers answer
    // `plugin:<p>|<command>`. Left out when absent.
    std::optional<std::string> tauri_plugin_builder;
    // Compares every member, including `mtime` and `size`, so a file that was saved again without
    // a change of content yields an unequal record.
    bool operator==(const FileAnalysis&) const = default;
};
// The calls follow the order of the members above. The array form is matched by position, so a new
// member goes at the end, with a rule that lets it be missing; put in the middle, it would shift
// the elements after it in existing arrays.
template <class V>
void describe(V& v, FileAnalysis& r) {
    v("path", r.path, rules::defaulted);
    v("loc", r.loc, rules::defaulted);
    v("language", r.language, rules::defaulted);
    v("kind", r.kind, rules::defaulted);
    // The key appears only for files that have a resource kind, and a missing key reads back as
    // absent.
    v("resource_kind", r.resource_kind, Rules{.emit = Emit::omit_when_absent, .absent = Absent::none_trailing});
    v("is_test", r.is_test, rules::defaulted);
    v("is_generated", r.is_generated, rules::defaulted);
    v("is_flow_file", r.is_flow_file, rules::defaulted);
    v("imports", r.imports, rules::defaulted);
    v("reexports", r.reexports, rules::defaulted);
    v("dynamic_imports", r.dynamic_imports, rules::defaulted);
    v("exports", r.exports, rules::defaulted);
    v("local_symbols", r.local_symbols, rules::defaulted);
    v("symbol_usages", r.symbol_usages, rules::defaulted);
    v("command_calls", r.command_calls, rules::defaulted);
    v("command_handlers", r.command_handlers, rules::defaulted);
    v("command_payload_casing", r.command_payload_casing, rules::defaulted);
    v("string_literals", r.string_literals, rules::defaulted);
    v("event_emits", r.event_emits, rules::defaulted);
    v("event_listens", r.event_listens, rules::defaulted);
    v("event_consts", r.event_consts, rules::defaulted);
    v("matches", r.matches, rules::defaulted);
    v("entry_points", r.entry_points, rules::defaulted);
    v("tauri_registered_handlers", r.tauri_registered_handlers, rules::defaulted);
    // Like `loc`, this member and the next are 64-bit numbers in memory; the separate rule only
    // concerns the width word in reader messages.
    v("mtime", r.mtime, rules::defaulted_u64);
    v("size", r.size, rules::defaulted_u64);
    v("py_race_indicators", r.py_race_indicators, rules::defaulted);
    v("is_typed_package", r.is_typed_package, rules::defaulted);
    v("is_namespace_package", r.is_namespace_package, rules::defaulted);
    v("local_uses", r.local_uses, rules::defaulted);
    v("signature_uses", r.signature_uses, rules::defaulted);
    v("routes", r.routes, rules::defaulted);
    v("pytest_fixtures", r.pytest_fixtures, rules::defaulted);
    v("has_weak_collections", r.has_weak_collections, rules::defaulted);
    v("dynamic_exec_templates", r.dynamic_exec_templates, rules::defaulted);
    // A file without such injections has no key at all, and the reader turns that back into an
    // empty list.
    v("sys_modules_injections", r.sys_modules_injections,
      Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
    // Omission depends on the optional alone: a summary that is present is written even if its
    // count is 0 and its flags are false.
    v("semantic_facts_ref", r.semantic_facts_ref,
      Rules{.emit = Emit::omit_when_absent, .absent = Absent::none_trailing});
    v("impl_methods", r.impl_methods, rules::defaulted);
    v("cargo_targets", r.cargo_targets, rules::defaulted);
    v("log_messages", r.log_messages, rules::defaulted);
    v("crate_membership", r.crate_membership, rules::nullable_trailing);
    v("registered_symbols", r.registered_symbols, Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
    v("dynamic_command_calls", r.dynamic_command_calls,
      Rules{.emit = Emit::omit_when_empty, .absent = Absent::default_value});
    // Needed after a snapshot is read back as well: PluginRegistrations skips files without it, so
    // if it were not written, handlers registered through a builder would lose their plugin
    // prefix.
    v("tauri_plugin_builder", r.tauri_plugin_builder,
      Rules{.emit = Emit::omit_when_absent, .absent = Absent::none_trailing});
}

}  // namespace corv::snapshot
