// parse_snapshot_json on whole documents: what reads and with which values,
// and a table of malformed documents with their exact messages and positions.
// Long rows put the failing token at the start of a new line so that its
// column stays easy to check.
#include <gtest/gtest.h>

#include <string>

#include "snapshot/reader/snapshot_reader.h"

namespace corv::snapshot {
namespace {

// `{"metadata":{},` : the document's opening with a valid header.
const std::string head = R"({"metadata":{},)";

std::string document_error(const std::string& text) {
    auto result = parse_snapshot_json(text);
    if (result) return "ok";
    EXPECT_EQ(result.error().kind, ErrorKind::InvalidData);
    return result.error().message;
}

Snapshot read_ok(const std::string& text) {
    auto result = parse_snapshot_json(text);
    EXPECT_TRUE(result) << (result ? "" : result.error().message) << "\n" << text;
    return result ? std::move(result).value() : Snapshot{};
}

struct ErrorCase {
    std::string input;
    std::string expected;
};

TEST(SnapshotReaderDocument, MalformedDocuments) {
    const std::string deep = head + R"("x":)" + std::string(127, '[') + std::string(127, ']') + "}";
    const ErrorCase cases[] = {
        // The document.
        {"{}", "missing field `metadata` at line 1 column 2"},
        {"[]", "invalid length 0, expected struct Snapshot with 8 elements at line 1 column 2"},
        {"", "EOF while parsing a value at line 1 column 0"},
        {" \n ", "EOF while parsing a value at line 2 column 1"},
        {"null", "invalid type: null, expected struct Snapshot at line 1 column 4"},
        {R"({"metadata":{)", "EOF while parsing an object at line 1 column 13"},
        {R"({"metadata":{},"edges":[],"edges":[]})", "duplicate field `edges` at line 1 column 33"},
        {R"({"metadata":{},"metadata":{}})", "duplicate field `metadata` at line 1 column 25"},
        {R"({"metadata":{}} x)", "trailing characters at line 1 column 17"},
        {R"({"metadata":{}}{})", "trailing characters at line 1 column 16"},
        {"\xEF\xBB\xBF{\"metadata\":{}}", "expected value at line 1 column 1"},
        {R"({"metadata":{},"files":null})", "invalid type: null, expected a sequence at line 1 column 27"},
        {head + R"("export_index":null})", "invalid type: null, expected a map at line 1 column 34"},
        {head + R"("x":{"a":[1}})", "expected `,` or `]` at line 1 column 27"},
        {deep, "recursion limit exceeded at line 1 column 146"},
        // The header.
        {R"({"metadata":{"file_count":-1}})", "invalid value: integer `-1`, expected usize at line 1 column 28"},
        {R"({"metadata":{"file_count":1.5}})", "invalid type: floating point `1.5`, expected usize at line 1 column 29"},
        {R"({"metadata":{"file_count":"3"}})", "invalid type: string \"3\", expected usize at line 1 column 29"},
        {R"({"metadata":{"file_count":18446744073709551616}})",
         "invalid type: floating point `18446744073709552000.0`, expected usize at line 1 column 46"},
        {R"({"metadata":{"scan_duration_ms":2.0}})",
         "invalid type: floating point `2.0`, expected u64 at line 1 column 35"},
        {R"({"metadata":{"git_branch":null,"git_branch":"x"}})", "duplicate field `git_branch` at line 1 column 43"},
        {R"({"metadata":{"roots":[],"roots":5}})", "duplicate field `roots` at line 1 column 31"},
        {R"({"metadata":{"roots":null}})", "invalid type: null, expected a sequence at line 1 column 25"},
        {R"({"metadata":{"manifest_summary":null}})", "invalid type: null, expected a sequence at line 1 column 36"},
        {R"({"metadata":{"entrypoint_drift":null}})",
         "invalid type: null, expected struct EntrypointDriftSummary at line 1 column 36"},
        {R"({"metadata":{"resolver_config":{}}})", "missing field `ts_paths` at line 1 column 33"},
        {R"({"metadata":{"resolver_config":{"py_roots":[],"rust_crate_roots":[]}}})",
         "missing field `ts_paths` at line 1 column 68"},
        {R"({"metadata":{"resolver_config":[{},null,[]]}})",
         "invalid length 3, expected struct ResolverConfig with 4 elements at line 1 column 43"},
        {R"({"metadata":{"resolver_config":[{},null,[],[],[]]}})", "trailing characters at line 1 column 47"},
        {R"({"metadata":["v","t",[],[],0,0,0,null,[],[],{},null,null,null,null,null,[],1,1]})",
         "trailing characters at line 1 column 78"},
        {R"({"metadata":{"manifest_summary":[{"package_json":{"bin":[{"key":"tool")"
         "\n}]}}]}}",
         "missing field `path` at line 2 column 1"},
        {R"({"metadata":{"entrypoints":[)"
         "\nnull]}}",
         "invalid type: null, expected struct EntrypointSummary at line 2 column 4"},
        {R"({"metadata":{"entrypoints":[{"path":)"
         "\nnull}]}}",
         "invalid type: null, expected a string at line 2 column 4"},
        // Edges and bridges.
        {head + R"("edges":[{"from":"a","to":"b"})" + "\n]}", "missing field `label` at line 1 column 45"},
        {head + R"("edges":[{"from":"a","label":"c"}]})", "missing field `to` at line 1 column 48"},
        {head + R"("edges":[{"From":"a","to":"b","label":"c"}]})", "missing field `from` at line 1 column 57"},
        {head + R"("edges":[["a","b"]]})", "invalid length 2, expected struct GraphEdge with 3 elements at line 1 column 33"},
        {head + R"("edges":[["a","b","c","d"]]})", "trailing characters at line 1 column 38"},
        {head + R"("command_bridges":[["n",[],null,true]]})",
         "invalid length 4, expected struct CommandBridge with 5 elements at line 1 column 52"},
        {head + R"("command_bridges":[{"name":"n","frontend_calls":[],"is_called":true)" + "\n}]}",
         "missing field `has_handler` at line 2 column 1"},
        {head + R"("command_bridges":[{"name":"n","frontend_calls":[["a","1"]]}]})",
         "invalid type: string \"1\", expected usize at line 1 column 72"},
        {head + R"("event_bridges":[{"name":"e","emits":[["a",1]],"listens":[]}]})",
         "invalid length 2, expected a tuple of size 3 at line 1 column 60"},
        {head + R"("event_bridges":[{"name":"e","emits":[],"listens":[["a",1,"x"]]}]})",
         "trailing characters at line 1 column 74"},
        {head + R"("event_bridges":[{"name":"e","emits":[{}],"listens":[]}]})",
         "invalid type: map, expected a tuple of size 3 at line 1 column 53"},
        {head + R"("event_bridges":[["e",[]]]})",
         "invalid length 2, expected struct EventBridge with 5 elements at line 1 column 40"},
        {head + R"("export_index":{"k":null}})", "invalid type: null, expected a sequence at line 1 column 39"},
        // Barrels and semantic facts.
        {head + R"("barrels":[{"path":"p","module_id":"m","targets":[],"reexport_count":)" + "\n-1}]}",
         "invalid value: integer `-1`, expected usize at line 2 column 2"},
        {head + R"("barrels":[{"path":"p","module_id":"m","targets":[],"reexport_count":)" + "\n1.5}]}",
         "invalid type: floating point `1.5`, expected usize at line 2 column 3"},
        {head + R"("barrels":[{"path":"p","module_id":"m","reexport_count":1)" + "\n}]}",
         "missing field `targets` at line 2 column 1"},
        {head + R"("semantic_facts":{"idiom_tags":{},"reachability":{"reached_symbols":[],"unreached_symbols":[],)"
                R"("reasons":{}},"dispatch_edges":[])" + "\n}}",
         "missing field `env_contracts` at line 2 column 1"},
        {head + R"("semantic_facts":{"idiom_tags":{},"env_contracts":[])" + "\n}}",
         "missing field `reachability` at line 2 column 1"},
        {head + R"("semantic_facts":{"dispatch_edges":[["f",1,"CaseStatement","h")" + "\n]]}}",
         "invalid length 4, expected struct DispatchEdge with 5 elements at line 2 column 1"},
        {head + R"("semantic_facts":{"env_contracts":[{"name":"N","used_in_files":[],"required_for":[],)"
                R"("occurrences":[{"file":"f","access_kind":"read","required":true,"line":)" + "\n4294967296}]}]}}",
         "invalid value: integer `4294967296`, expected u32 at line 2 column 10"},
        {head + R"("semantic_facts":{"env_contracts":[["N",[])" + "\n]]}}",
         "invalid length 2, expected struct EnvContract with 4 elements at line 2 column 1"},
        {head + R"("semantic_facts":{"reachability":{"reasons":{"s":)" + "\n\"directImport\"}}}}",
         "unknown variant `directImport`, expected one of `DirectImport`, `DispatchHandler`, `SourceInclude`, "
         "`PhonyMakeTarget`, `RecipeShellCall`, `IdiomRuntimeRole`, `Unknown` at line 2 column 14"},
        {head + R"("semantic_facts":{"reachability":{"reasons":{"s":)" + "\n\"DispatchHandler\"}}}}",
         "invalid type: unit variant, expected struct variant at line 2 column 17"},
        {head + R"("semantic_facts":{"reachability":{"reasons":{"s":{"DirectImport":)" + "\n{}}}}}}",
         "invalid type: map, expected unit at line 2 column 0"},
        {head + R"("semantic_facts":{"reachability":{"reasons":{"s":{"DirectImport":null)" + "\n,\"Unknown\":null}}}}}",
         "expected value at line 2 column 0"},
        {head + R"("semantic_facts":{"reachability":{"reasons":{"s":{"SourceInclude":[)" + "\n]}}}}}",
         "invalid length 0, expected struct variant ReachReason::SourceInclude with 1 element at line 2 column 1"},
        {head + R"("semantic_facts":{"reachability":{"reasons":{"s":{"IdiomRuntimeRole":)" + "\n\"Env\"}}}}}",
         "unknown variant `Env`, expected one of `UserFacing`, `PrimaryEntrypoint`, `PublicEntrypoint`, "
         "`LibraryHelper`, `EnvInput`, `Metadata`, `Internal` at line 2 column 5"},
        {head + R"("semantic_facts":{"idiom_tags":{"k":[{"name":"n","classifier":)" + "\n\"Custom\"}]}}}",
         "invalid type: unit variant, expected newtype variant at line 2 column 8"},
        {head + R"("semantic_facts":{"idiom_tags":{"k":[{"name":"n","classifier":"Metadata",)" + "\n\"classifier\"}]}}}",
         "duplicate field `classifier` at line 2 column 12"},
        // File records.
        {head + R"("files":[)" + "\n\"x\"]}", "invalid type: string \"x\", expected struct FileAnalysis at line 2 column 3"},
        {head + R"("files":[)" + "\nnull]}", "invalid type: null, expected struct FileAnalysis at line 2 column 4"},
        {head + R"("files":[{"loc":)" + "\nnull}]}", "invalid type: null, expected usize at line 2 column 4"},
        {head + R"("files":[{"mtime":)" + "\n-1}]}", "invalid value: integer `-1`, expected u64 at line 2 column 2"},
        {head + R"("files":[{"language":)" + "\nnull}]}", "invalid type: null, expected a string at line 2 column 4"},
        {head + R"("files":[{"event_consts":{"A":)" + "\n1}}]}", "invalid type: integer `1`, expected a string at line 2 column 1"},
        {head + R"("files":[{"event_consts":)" + "\n[]}]}", "invalid type: sequence, expected a map at line 2 column 0"},
        {head + R"("files":[{"imports":[],)" + "\n\"imports\":[]}]}", "duplicate field `imports` at line 2 column 9"},
        {head + R"("files":[{"path":"a",)" + "\n\"path\":\"a\"}]}", "duplicate field `path` at line 2 column 6"},
        {head + R"("files":[{"dynamic_imports":[)" + "\n{}]}]}", "invalid type: map, expected a string at line 2 column 0"},
        {head + R"("files":[["",0,"","",null,false,false,false,[],[],[],[],[],[],[],[],[],[],[],[],{},[],[],[],0,0,)"
                R"([],false,false,[],[],[],[],false,[],[],null,[],[],[],null,[],[],null,)" + "\n1]]}",
         "trailing characters at line 2 column 1"},
        {head + R"("files":[{"semantic_facts_ref":)" + "\n{}}]}", "missing field `idiom_tag_count` at line 2 column 2"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(document_error(row.input), row.expected) << row.input;
}

// Nested records of a file: `record` is placed inside `"member":[...]` of one
// file element.
std::string in_file(const std::string& member, const std::string& record) {
    return head + R"("files":[{")" + member + R"(":[)" + record + "]}]}";
}

TEST(SnapshotReaderDocument, MalformedFileRecords) {
    const std::string import_tail = R"("source_raw":"x","is_bare":false,"symbols":[],"resolution":"Local","is_type_checking":false)";
    const ErrorCase cases[] = {
        {in_file("imports", "{" + import_tail + "\n}"), "missing field `source` at line 2 column 1"},
        {in_file("imports", R"({"source":"s","source_raw":"x","kind":"Static","is_bare":false,"symbols":[],)"
                            R"("resolution":"Local")" "\n}"),
         "missing field `is_type_checking` at line 2 column 1"},
        {in_file("imports", R"({"source":"s","kind":)" "\n\"static\"," + import_tail + "}"),
         "unknown variant `static`, expected one of `Static`, `Type`, `SideEffect`, `Dynamic` at line 2 column 8"},
        {in_file("imports", R"({"source":"s","kind":)" "\nnull," + import_tail + "}"), "expected value at line 2 column 1"},
        {in_file("imports", R"({"source":"s","kind":{"Static":)" "\n1}," + import_tail + "}"),
         "invalid type: integer `1`, expected unit at line 2 column 1"},
        {in_file("imports", "[\n]"), "invalid length 1, expected struct ImportEntry with 15 elements at line 2 column 1"},
        {in_file("imports", R"([null,"s","r","Static")" "\n]"),
         "invalid length 4, expected struct ImportEntry with 15 elements at line 2 column 1"},
        {in_file("imports", R"({"source":"s","kind":"Static",)" + import_tail + ",\n\"symbols\":null}"),
         "duplicate field `symbols` at line 2 column 9"},
        {in_file("imports", R"({"source":"s","source_raw":"x","kind":"Static","is_bare":false,"resolution":"Local",)"
                            R"("is_type_checking":false,"symbols":[)" "\n[\"x\"]]}"),
         "invalid length 1, expected struct ImportSymbol with 3 elements at line 2 column 5"},
        {in_file("reexports", R"({"source":"s","kind":)" "\n\"Named\"}"),
         "invalid type: unit variant, expected newtype variant at line 2 column 7"},
        {in_file("reexports", R"({"source":"s","kind":{"Named":[["a")" "\n]]}}"),
         "invalid length 1, expected a tuple of size 2 at line 2 column 1"},
        {in_file("reexports", R"({"source":"s","kind":{"Named":)" "\nnull}}"),
         "invalid type: null, expected a sequence at line 2 column 4"},
        {in_file("reexports", R"({"source":"s","kind":)" "\n\"star\"}"),
         "unknown variant `star`, expected `Star` or `Named` at line 2 column 6"},
        {in_file("reexports", R"({"source":"s","kind":{"Star":null)" "\n,\"Named\":[]}}"), "expected value at line 2 column 0"},
        {in_file("reexports", R"(["s","Star")" "\n]"),
         "invalid length 2, expected struct ReexportEntry with 4 elements at line 2 column 1"},
        {in_file("exports", R"(["n","function","named")" "\n]"),
         "invalid length 3, expected struct ExportSymbol with 6 elements at line 2 column 1"},
        {in_file("exports", R"({"name":"n","kind":"function")" "\n}"), "missing field `export_type` at line 2 column 1"},
        {in_file("exports", R"({"name":"n","kind":"f","export_type":"named","params":[{"name":"p","has_default":)" "\nnull}]}"),
         "invalid type: null, expected a boolean at line 2 column 4"},
        {in_file("command_calls", R"(["save",null,3,null)" "\n]"),
         "invalid length 4, expected struct CommandRef with 6 elements at line 2 column 1"},
        {in_file("command_calls", R"({"name":"save")" "\n}"), "missing field `line` at line 2 column 1"},
        {in_file("command_payload_casing", R"({"command":"c","path":"p")" "\n}"), "missing field `key` at line 2 column 1"},
        {in_file("event_emits", "[\n]"), "invalid length 0, expected struct EventRef with 7 elements at line 2 column 1"},
        {in_file("event_emits", R"({"name":"e","line":1,"kind":"emit")" "\n}"), "missing field `awaited` at line 2 column 1"},
        {in_file("event_emits", R"({"kind":"emit","awaited":true)" "\n}"), "missing field `name` at line 2 column 1"},
        {in_file("matches", R"({"line":1)" "\n}"), "missing field `context` at line 2 column 1"},
        {in_file("string_literals", R"({"line":1)" "\n}"), "missing field `value` at line 2 column 1"},
        {in_file("string_literals", R"({"value":"v","line":)" "\n-3}"),
         "invalid value: integer `-3`, expected usize at line 2 column 2"},
        {in_file("impl_methods", R"({"name":"m","qualifier":"T","visibility":)" "\n\"restricted\"}"),
         "invalid type: unit variant, expected newtype variant at line 2 column 12"},
        {in_file("impl_methods", R"({"name":"m","qualifier":"T","visibility":)" "\n\"Public\"}"),
         "unknown variant `Public`, expected one of `public`, `crate`, `restricted`, `private` at line 2 column 8"},
        {in_file("impl_methods", R"({"name":"m","qualifier":"T","is_definition":)" "\nnull}"),
         "invalid type: null, expected a boolean at line 2 column 4"},
        {in_file("cargo_targets", R"({"name":"c","kind":)" "\n\"tests\"}"),
         "unknown variant `tests`, expected one of `bin`, `lib`, `example`, `bench`, `test` at line 2 column 7"},
        {in_file("cargo_targets", R"({"name":"c","kind":"bin","crate_root":"src/main.rs","path":)" "\n1}"),
         "invalid type: integer `1`, expected path string at line 2 column 1"},
        {in_file("log_messages", R"({"macro_or_fn":"m","format_string":"f","line":1,"level":)" "\n\"warning\"}"),
         "unknown variant `warning`, expected one of `trace`, `debug`, `info`, `warn`, `error`, `panic` at line 2 column 9"},
        {in_file("dynamic_exec_templates", R"({"template":"t","line":1,"call_type":"c","generated_prefixes":)" "\nnull}"),
         "invalid type: null, expected a sequence at line 2 column 4"},
        {in_file("py_race_indicators", R"({"line":1,"concurrency_type":"c","pattern":"p")" "\n}"),
         "missing field `risk` at line 2 column 1"},
        {in_file("signature_uses", R"({"function":"f","type_name":"T","usage":)" "\n\"param\"}"),
         "unknown variant `param`, expected `parameter` or `return` at line 2 column 7"},
        {in_file("routes", R"(["axum","GET",null,null)" "\n]"),
         "invalid length 4, expected struct RouteInfo with 5 elements at line 2 column 1"},
    };
    for (const ErrorCase& row : cases) EXPECT_EQ(document_error(row.input), row.expected) << row.input;
}

TEST(SnapshotReaderDocument, MinimalDocumentsTakeTheDefaults) {
    for (const std::string text : {R"({"metadata":{}})", R"([{}])", R"({"metadata":[]})", "{\"metadata\":{}}\n",
                                   R"({"Files":[1],"metadata":{},"FILES":{"x":[]},"semantic_facts":null})"}) {
        const Snapshot snapshot = read_ok(text);
        EXPECT_EQ(snapshot, Snapshot{}) << text;
    }
    const Snapshot header = read_ok(R"({"metadata":["0.11.0","now"]})");
    EXPECT_EQ(header.metadata.schema_version, "0.11.0");
    EXPECT_EQ(header.metadata.generated_at, "now");
    EXPECT_TRUE(header.metadata.roots.empty());
}

TEST(SnapshotReaderDocument, ReadsValuesByTheirRules) {
    const Snapshot snapshot = read_ok(
        R"({"metadata":{"languages":["ts","ts","py"],"file_count":18446744073709551615,)"
        R"("resolver_config":[{"@/*":["a"],"@/*":["b"]},null,[],[]],"git_branch":null},)"
        R"("export_index":{"A":["x"],"A":["y"]},)"
        R"("command_bridges":[{"name":"c","frontend_calls":[["a",1]],"has_handler":false,"is_called":true}],)"
        R"("event_bridges":[["e",[["a",1,"emit"]],[["b",2]]]],)"
        R"("files":[["src/a.ts",12,"typescript"],{"p\u0061th":"b","Path":"ignored",)"
        R"("imports":[[null,"s","s",{"Type":null},null,false,[{"name":"x"}],"Local",false]],)"
        R"("reexports":[{"source":"s","kind":{"Named":[["a","b"]]}}],)"
        R"("exports":[["n","function","named",null]],"local_symbols":[["render","function"]],)"
        R"("command_calls":[["save",null,3,null,null]],"event_emits":[[null,"e",3,"emit",false,null]],)"
        R"("event_consts":{"A":"x","A":"y"},"impl_methods":[["m","T"]],"signature_uses":[["f","return","T"]],)"
        R"("semantic_facts_ref":[3,true,false]}],)"
        R"("semantic_facts":{"idiom_tags":{"k":[{"name":"n","classifier":{"Custom":"c"},"runtime_role":"Internal",)"
        R"("source":"UserOverride","reasoning":"r","note":{"deep":[{}]}}]},)"
        R"("reachability":{"reached_symbols":["a","a"],"unreached_symbols":[],"reasons":{)"
        R"("d":{"DirectImport":null},"h":{"DispatchHandler":["f","TauriInvoke"]},"i":{"IdiomRuntimeRole":{"EnvInput":null}}}},)"
        R"("dispatch_edges":[{"from_file":"f","from_line":4294967295,"dispatch_kind":"CaseStatement","handler_symbol":"h"}],)"
        R"("env_contracts":[["N",[],[]]]}})");
    const SnapshotMetadata& header = snapshot.metadata;
    EXPECT_EQ(header.languages, (std::set<std::string>{"py", "ts"}));
    EXPECT_EQ(header.file_count, UINT64_MAX);
    ASSERT_TRUE(header.resolver_config);
    EXPECT_EQ(header.resolver_config->ts_paths.at("@/*"), std::vector<std::string>{"b"});
    EXPECT_EQ(snapshot.export_index.at("A"), std::vector<std::string>{"y"});
    EXPECT_FALSE(snapshot.command_bridges.at(0).backend_handler);
    EXPECT_FALSE(snapshot.event_bridges.at(0).is_fe_sync);
    EXPECT_EQ(snapshot.event_bridges.at(0).emits.at(0), (EmitSite{"a", 1, "emit"}));

    ASSERT_EQ(snapshot.files.size(), 2u);
    EXPECT_EQ(snapshot.files[0].path, "src/a.ts");
    EXPECT_EQ(snapshot.files[0].loc, 12u);
    EXPECT_EQ(snapshot.files[0].language, "typescript");
    const FileAnalysis& file = snapshot.files[1];
    EXPECT_EQ(file.path, "b");
    EXPECT_EQ(file.kind, "");
    EXPECT_EQ(file.imports.at(0).kind, ImportKind::Type);
    EXPECT_EQ(file.imports.at(0).raw_path, "");
    EXPECT_EQ(std::get<reexport_kind::Named>(file.reexports.at(0).kind).value.at(0).second, "b");
    EXPECT_TRUE(file.exports.at(0).params.empty());
    EXPECT_FALSE(file.local_symbols.at(0).line);
    EXPECT_FALSE(file.command_calls.at(0).plugin_name);
    EXPECT_FALSE(file.event_emits.at(0).is_dynamic);
    EXPECT_EQ(file.event_consts, (std::map<std::string, std::string>{{"A", "y"}}));
    EXPECT_EQ(file.impl_methods.at(0).visibility, ImplVisibility(impl_visibility::Private{}));
    EXPECT_TRUE(file.impl_methods.at(0).is_definition);
    EXPECT_EQ(file.signature_uses.at(0).usage, SignatureUsage::return_type);
    EXPECT_EQ(file.semantic_facts_ref, (SemanticFactsRef{3, true, false}));

    ASSERT_TRUE(snapshot.semantic_facts);
    const SemanticFacts& facts = *snapshot.semantic_facts;
    EXPECT_EQ(facts.idiom_tags.at("k").at(0).classifier, IdiomClassifier(idiom_classifier::Custom{"c"}));
    EXPECT_EQ(facts.reachability.reached_symbols.size(), 1u);
    EXPECT_EQ(facts.reachability.reasons.at("h"),
              ReachReason(reach_reason::DispatchHandler{"f", DispatchKind::TauriInvoke}));
    EXPECT_EQ(facts.reachability.reasons.at("i"), ReachReason(reach_reason::IdiomRuntimeRole{RuntimeRole::EnvInput}));
    EXPECT_EQ(facts.dispatch_edges.at(0).from_line, UINT32_MAX);
    EXPECT_TRUE(facts.env_contracts.at(0).occurrences.empty());
}

}  // namespace
}  // namespace corv::snapshot
