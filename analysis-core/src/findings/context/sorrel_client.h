// The bridge to the outside context tool: a client per project scope asks
// for recent intents, over the tool's MCP server when it opens, else over
// its command line. It never fails: problems become debug lines, at most one
// notice, and an empty list. Answers are cached per client, and a transport
// that keeps failing is skipped for a while.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "findings/context/intent_record.h"
#include "findings/context/sorrel_mcp_session.h"

namespace corv::analyzer::findings {

struct ProjectScope {
    struct One {
        std::string name;
    };
    struct Many {
        std::vector<std::string> names;
    };
    struct All {};
    std::variant<One, Many, All> which{All{}};
};

enum class SorrelMode { Auto, Cli, Mcp };

// Three failures, each within a minute of the one before, open it; it
// closes a minute after the last failure.
class FailureBreaker {
public:
    bool open();
    void record_failure();
    void reset();

private:
    using Clock = std::chrono::steady_clock;
    std::mutex mutex_;
    std::uint64_t failures_ = 0;
    std::optional<Clock::time_point> last_failure_{};
    static constexpr std::uint64_t threshold_ = 3;
    static constexpr std::chrono::seconds window_{60};
};

class SorrelClient {
public:
    SorrelClient(ProjectScope scope, SorrelMode mode, std::unique_ptr<SorrelMcpSession> mcp, MemoryDeadline deadline);

    // The memory step the client's calls keep within.
    const MemoryDeadline& deadline() const { return deadline_; }

    // The intents of the scope within the last `hours` hours, at most `limit`.
    std::vector<IntentRecord> fetch(std::uint64_t hours, std::uint64_t limit);

private:
    using CacheKey = std::tuple<std::string, std::uint64_t, std::uint64_t>;
    std::vector<IntentRecord> store(const CacheKey& key, std::vector<IntentRecord> intents);
    std::vector<IntentRecord> fetch_over_cli(const std::optional<std::string>& project, const CacheKey& key,
                                             std::uint64_t hours, std::uint64_t limit);

    ProjectScope scope_;
    FailureBreaker mcp_breaker_;
    FailureBreaker cli_breaker_;
    std::unique_ptr<SorrelMcpSession> mcp_;
    std::mutex notices_mutex_;
    bool mcp_fallback_noticed_ = false;
    bool cli_unavailable_noticed_ = false;
    std::mutex cache_mutex_;
    std::map<CacheKey, std::vector<IntentRecord>> intents_cache_;
    SorrelMode mode_;
    MemoryDeadline deadline_;
};

// CORV_SORREL_MODE: "auto" (also empty or unknown), "cli" or "mcp".
SorrelMode sorrel_mode();
// Builds a client, opening the MCP session unless the mode is command line,
// for one memory step (which starts now unless given).
std::unique_ptr<SorrelClient> sorrel_mcp_session(ProjectScope scope,
                                                 MemoryDeadline deadline = MemoryDeadline::from_now());
inline std::vector<IntentRecord> fetch_sorrel_intents(SorrelClient& client, std::uint64_t hours, std::uint64_t limit) {
    return client.fetch(hours, limit);
}

// The cache's first key member: "s:<name>", "m:<sorted names>" or "a:*".
std::string scope_key(const ProjectScope& scope);
// The project the tool is asked about: the one name, the first of many.
std::optional<std::string> requested_project(const ProjectScope& scope);

}  // namespace corv::analyzer::findings
