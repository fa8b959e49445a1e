// One intent of the outside context tool as the memory slice reads it, and
// the tool's account of how it found the rows. Data only: the reader of the
// tool's answers and the client that fetches them live with the context
// command.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corv::analyzer::findings {

enum class OracleBackend { CanonicalCorpus, FilesystemFuzzy, SteerMetadata, ContentSemantic, Hybrid, Unknown };
// The names written for each backend (two differ from the tool's wire words).
inline constexpr std::array<std::string_view, 6> oracle_backend_output_names{
    "canonical_corpus", "filesystem_fuzzy_fallback", "steer_metadata", "embedded_semantic", "hybrid", "unknown"};
constexpr std::string_view backend_name(OracleBackend backend) {
    return oracle_backend_output_names[static_cast<std::size_t>(backend)];
}

enum class OracleIndexKind { None, MetadataSteer, CanonicalChunks, ContentChunks, OnionContent, Unknown };

struct OracleStatus {
    bool stale_or_unknown = false;
    std::string source_layer{};
    OracleBackend backend = OracleBackend::Unknown;
    OracleIndexKind index_kind = OracleIndexKind::Unknown;
    std::optional<std::string> fallback_reason{};
    std::string derived_view{};
    std::uint64_t indexed_count = 0;
    std::uint64_t scanned_count = 0;
    std::uint64_t candidate_count = 0;
    bool source_paths_verified = false;
    bool corvane_scope_safe = false;  // false: rows are not attributed to the asked scope
    bool operator==(const OracleStatus&) const = default;
};

struct IntentRecord {
    std::string kind{};
    std::string summary{};
    std::string agent{};
    std::string date{};
    std::string session_id{};
    std::string project{};  // the tool's bucket
    std::string source_chunk{};
    std::optional<std::string> timestamp{};
    std::optional<std::string> frame_kind{};
    std::optional<OracleStatus> oracle_status{};
    bool operator==(const IntentRecord&) const = default;
};

}  // namespace corv::analyzer::findings
