// Every record of the snapshot, read from an empty array and from a value of
// the wrong kind: the struct names, member counts and required array
// positions that reader messages show, as the format words them.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "snapshot/reader/record_reader.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {
namespace {

// One row of the table. The read functions of different record types share one signature, so a
// plain function pointer can hold each of them.
struct RecordCase {
    // The name as messages print it after the word struct; the body of a variant carries the
    // prefix variant and the name of its enumeration.
    std::string_view record;
    std::string (*read)(std::string_view text);
    std::string empty_array;  // what `[]` gives: "ok" or the message
};

// Reads text as one T and throws the value away, since the rows compare the outcome alone. The
// default setting for record forms lets arrays through as well as objects, which is why [] gets as
// far as the member rules instead of failing on its kind.
template <class T>
std::string read_as(std::string_view text) {
    T value;
    json::ReadError error;
    if (reading::read_document(text, value, error)) return "ok";
    return json::render_read_error(error);
}

std::string too_short(std::size_t position, std::string_view arity) {
    return "invalid length " + std::to_string(position) + ", expected struct " + std::string(arity) +
           " at line 1 column 2";
}

TEST(SnapshotReaderRecords, EveryRecordNamesItselfAndItsRequiredArrayPositions) {
    // Rows marked ok belong to records whose members can all be left out of an array. Adding a
    // member to a record changes the count in its row, and changing which member is the first
    // required one changes the position. Position 0 tells nothing about later members, because
    // reading stops at the first one that is required and lacking.
    const std::vector<RecordCase> cases{
        {"Snapshot", read_as<Snapshot>, too_short(0, "Snapshot with 8 elements")},
        {"SnapshotMetadata", read_as<SnapshotMetadata>, "ok"},
        {"ResolverConfig", read_as<ResolverConfig>, too_short(0, "ResolverConfig with 4 elements")},
        {"ManifestSummary", read_as<ManifestSummary>, "ok"},
        {"PackageJsonSummary", read_as<PackageJsonSummary>, "ok"},
        {"CargoTomlSummary", read_as<CargoTomlSummary>, "ok"},
        {"CargoBinSummary", read_as<CargoBinSummary>, "ok"},
        {"PyProjectSummary", read_as<PyProjectSummary>, "ok"},
        {"ManifestEntry", read_as<ManifestEntry>, too_short(0, "ManifestEntry with 2 elements")},
        {"EntrypointSummary", read_as<EntrypointSummary>, "ok"},
        {"EntrypointDriftSummary", read_as<EntrypointDriftSummary>, "ok"},
        {"EntrypointDriftItem", read_as<EntrypointDriftItem>, "ok"},
        {"GraphEdge", read_as<GraphEdge>, too_short(0, "GraphEdge with 3 elements")},
        {"CommandBridge", read_as<CommandBridge>, too_short(0, "CommandBridge with 5 elements")},
        {"EventBridge", read_as<EventBridge>, too_short(0, "EventBridge with 5 elements")},
        {"BarrelFile", read_as<BarrelFile>, too_short(0, "BarrelFile with 4 elements")},
        {"SemanticFacts", read_as<SemanticFacts>, too_short(0, "SemanticFacts with 4 elements")},
        {"IdiomTag", read_as<IdiomTag>, too_short(0, "IdiomTag with 5 elements")},
        {"ReachabilityClaims", read_as<ReachabilityClaims>, too_short(0, "ReachabilityClaims with 3 elements")},
        {"DispatchEdge", read_as<DispatchEdge>, too_short(0, "DispatchEdge with 5 elements")},
        {"EnvContract", read_as<EnvContract>, too_short(0, "EnvContract with 4 elements")},
        {"EnvContractOccurrence", read_as<EnvContractOccurrence>, too_short(0, "EnvContractOccurrence with 5 elements")},
        {"variant ReachReason::DispatchHandler", read_as<reach_reason::DispatchHandler>,
         too_short(0, "variant ReachReason::DispatchHandler with 2 elements")},
        {"variant ReachReason::SourceInclude", read_as<reach_reason::SourceInclude>,
         too_short(0, "variant ReachReason::SourceInclude with 1 element")},
        {"variant ReachReason::RecipeShellCall", read_as<reach_reason::RecipeShellCall>,
         too_short(0, "variant ReachReason::RecipeShellCall with 1 element")},
        {"FileAnalysis", read_as<FileAnalysis>, "ok"},
        // `line` may be left out of an array; `source` after it may not.
        {"ImportEntry", read_as<ImportEntry>, too_short(1, "ImportEntry with 15 elements")},
        {"ImportSymbol", read_as<ImportSymbol>, too_short(0, "ImportSymbol with 3 elements")},
        {"ReexportEntry", read_as<ReexportEntry>, too_short(0, "ReexportEntry with 4 elements")},
        {"ExportSymbol", read_as<ExportSymbol>, too_short(0, "ExportSymbol with 6 elements")},
        {"ParamInfo", read_as<ParamInfo>, too_short(0, "ParamInfo with 3 elements")},
        {"LocalSymbol", read_as<LocalSymbol>, too_short(0, "LocalSymbol with 5 elements")},
        {"SymbolUsage", read_as<SymbolUsage>, too_short(0, "SymbolUsage with 3 elements")},
        {"CommandRef", read_as<CommandRef>, too_short(0, "CommandRef with 6 elements")},
        {"CommandPayloadCasing", read_as<CommandPayloadCasing>, too_short(0, "CommandPayloadCasing with 4 elements")},
        {"StringLiteral", read_as<StringLiteral>, too_short(0, "StringLiteral with 2 elements")},
        {"EventRef", read_as<EventRef>, too_short(0, "EventRef with 7 elements")},
        {"SymbolMatch", read_as<SymbolMatch>, too_short(0, "SymbolMatch with 2 elements")},
        {"PyRaceIndicator", read_as<PyRaceIndicator>, too_short(0, "PyRaceIndicator with 5 elements")},
        {"SignatureUse", read_as<SignatureUse>, too_short(0, "SignatureUse with 4 elements")},
        {"RouteInfo", read_as<RouteInfo>, too_short(0, "RouteInfo with 5 elements")},
        {"DynamicExecTemplate", read_as<DynamicExecTemplate>, too_short(0, "DynamicExecTemplate with 4 elements")},
        {"SysModulesInjection", read_as<SysModulesInjection>, too_short(0, "SysModulesInjection with 3 elements")},
        {"SemanticFactsRef", read_as<SemanticFactsRef>, too_short(0, "SemanticFactsRef with 3 elements")},
        {"ImplMethod", read_as<ImplMethod>, too_short(0, "ImplMethod with 7 elements")},
        {"CargoTarget", read_as<CargoTarget>, too_short(0, "CargoTarget with 4 elements")},
        {"LogMessage", read_as<LogMessage>, too_short(0, "LogMessage with 5 elements")},
    };
    for (const RecordCase& row : cases) {
        // The empty array gets past the kind check and fails, if at all, on a required member.
        EXPECT_EQ(row.read("[]"), row.empty_array) << row.record;
        // A boolean fails before members are looked at, so this message has the bare name without
        // the count and holds for the ok rows too. Column 4 is the last letter of true.
        EXPECT_EQ(row.read("true"),
                  "invalid type: boolean `true`, expected struct " + std::string(row.record) + " at line 1 column 4")
            << row.record;
    }
}

}  // namespace
}  // namespace corv::snapshot
