// manifest.json: the guide to a run's artifacts for agents: which version
// wrote them and when, the project in three numbers, what the three big
// documents are for and how to query them, and ready-made commands. Written
// in the records' member order (not sorted), no final line feed.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "common/error/result.h"
#include "reports/model/dist_records.h"
#include "snapshot/record_support.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer {

// Goes into the manifest's `corvane` member as it stands; the builder does not compare it with any
// other version.
inline constexpr std::string_view kArtifactManifestVersion = "0.12.4";

struct ArtifactManifestProject {
    static constexpr std::string_view record_name = "ArtifactManifestProject";
    std::optional<std::string> name;
    // The set keeps each language once and in byte order, so "ts", "css", "ts" is written as
    // "css", "ts" whatever order the files came in.
    std::set<std::string> languages;
    std::uint64_t files = 0;
    std::uint64_t loc = 0;
    bool operator==(const ArtifactManifestProject&) const = default;
};
// Names the members for a visitor, one call each, and the order of the calls is the order in the
// JSON. The reference is not const, so a visitor may fill the members as well as read them.
template <class V>
void describe(V& v, ArtifactManifestProject& r) {
    // A project without a name has no "name" key at all, rather than a null.
    v("name", r.name, snapshot::Rules{.emit = snapshot::Emit::omit_when_absent, .absent = snapshot::Absent::none});
    v("languages", r.languages, snapshot::rules::required);
    v("files", r.files, snapshot::rules::required);
    v("loc", r.loc, snapshot::rules::required);
}

// One artifact's guide: how big it is, what it is for and which commands query it.
struct ArtifactEntry {
    static constexpr std::string_view record_name = "ArtifactEntry";
    // In kilobytes already; the builder copies the number without converting it.
    std::uint64_t size_kb = 0;
    std::string purpose;
    std::vector<std::string> query_with;
    bool operator==(const ArtifactEntry&) const = default;
};
template <class V>
void describe(V& v, ArtifactEntry& r) {
    v("size_kb", r.size_kb, snapshot::rules::required);
    v("purpose", r.purpose, snapshot::rules::required);
    v("query_with", r.query_with, snapshot::rules::required);
}

// A fixed member per document instead of a list, so each of the three has an entry in each
// manifest.
struct ArtifactManifestEntries {
    static constexpr std::string_view record_name = "ArtifactManifestEntries";
    ArtifactEntry snapshot;
    ArtifactEntry findings;
    ArtifactEntry agent;
    bool operator==(const ArtifactManifestEntries&) const = default;
};
template <class V>
void describe(V& v, ArtifactManifestEntries& r) {
    // The JSON key is the document's file name, which cannot be a C++ member name because of its
    // dot; `written_key` supplies it. Renaming the member therefore leaves the output as it is,
    // while changing `written_key` changes what readers look up.
    v("snapshot", r.snapshot, snapshot::Rules{.absent = snapshot::Absent::required, .written_key = "snapshot.json"});
    v("findings", r.findings, snapshot::Rules{.absent = snapshot::Absent::required, .written_key = "findings.json"});
    v("agent", r.agent, snapshot::Rules{.absent = snapshot::Absent::required, .written_key = "agent.json"});
}

// The defaults are the real content: the builder passes an empty initializer for this record, so
// an edit to a text here shows up directly in the manifest.
struct ArtifactManifestCommands {
    static constexpr std::string_view record_name = "ArtifactManifestCommands";
    std::string scan = "corv";
    std::string slice = "corv slice <file>";
    std::string find = "corv find <pattern>";
    std::string jq = "corv '<jq-query>'";
    bool operator==(const ArtifactManifestCommands&) const = default;
};
template <class V>
void describe(V& v, ArtifactManifestCommands& r) {
    v("scan", r.scan, snapshot::rules::required);
    v("slice", r.slice, snapshot::rules::required);
    v("find", r.find, snapshot::rules::required);
    v("jq", r.jq, snapshot::rules::required);
}

// A task in words paired with the command that answers it; the list is written in the order the
// builder gives it.
struct ArtifactExample {
    static constexpr std::string_view record_name = "ArtifactExample";
    std::string task;
    std::string cmd;
    bool operator==(const ArtifactExample&) const = default;
};
template <class V>
void describe(V& v, ArtifactExample& r) {
    v("task", r.task, snapshot::rules::required);
    v("cmd", r.cmd, snapshot::rules::required);
}

// A short extract of the bundle report. Its members are spelled as their JSON keys, unlike the
// records above with their underscores.
struct ArtifactManifestDist {
    static constexpr std::string_view record_name = "ArtifactManifestDist";
    std::string srcDir;
    // Only a starting value; the builder overwrites it with the report's level.
    reports::DistAnalysisLevel analysisLevel = reports::DistAnalysisLevel::Mixed;
    std::uint64_t treeShakenExports = 0;
    std::uint64_t coveragePct = 0;
    bool operator==(const ArtifactManifestDist&) const = default;
};
template <class V>
void describe(V& v, ArtifactManifestDist& r) {
    v("srcDir", r.srcDir, snapshot::rules::required);
    v("analysisLevel", r.analysisLevel, snapshot::rules::required);
    v("treeShakenExports", r.treeShakenExports, snapshot::rules::required);
    v("coveragePct", r.coveragePct, snapshot::rules::required);
}

// The whole document as one record. The nested records have descriptions of their own, so a new
// member needs both a field and a line in the matching `describe`, or it would not be written.
struct ArtifactManifest {
    static constexpr std::string_view record_name = "ArtifactManifest";
    std::string corvane;
    std::string generated_at;
    ArtifactManifestProject project;
    ArtifactManifestEntries artifacts;
    ArtifactManifestCommands commands;
    std::vector<ArtifactExample> examples;
    std::optional<ArtifactManifestDist> dist;
    // Compares the time stamp too, so two manifests of the same run built at different times may
    // be unequal.
    bool operator==(const ArtifactManifest&) const = default;
};
template <class V>
void describe(V& v, ArtifactManifest& r) {
    v("corvane", r.corvane, snapshot::rules::required);
    v("generated_at", r.generated_at, snapshot::rules::required);
    v("project", r.project, snapshot::rules::required);
    v("artifacts", r.artifacts, snapshot::rules::required);
    v("commands", r.commands, snapshot::rules::required);
    v("examples", r.examples, snapshot::rules::required);
    // Leaves the key out when there was no bundle report, so readers must test for its presence.
    v("dist", r.dist, snapshot::Rules{.emit = snapshot::Emit::omit_when_absent, .absent = snapshot::Absent::none});
}

// The sizes of the three documents as written, in kilobytes (bytes / 1024).
struct ArtifactSizes {
    // Each size goes to the entry of the same name; the caller does the division by 1024.
    std::uint64_t snapshot_kb = 0;
    std::uint64_t findings_kb = 0;
    std::uint64_t agent_kb = 0;
};

// The manifest of a run over `project`, stamped now, with the suggested
// commands of this build.
ArtifactManifest artifact_manifest_examples(ArtifactManifestProject project, const ArtifactSizes& sizes,
                                            const std::optional<reports::DistReport>& dist);

// Pretty JSON, two-space indentation, no final line feed.
Result<std::string> build_artifact_manifest(const ArtifactManifest& manifest);

}  // namespace corv::analyzer
