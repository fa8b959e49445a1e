/*
 * Fetches intents for one project scope, choosing between an MCP session and the command line.
 * sorrel_mcp_session reads the mode and tries to open the session; SorrelClient::fetch then looks
 * in the cache, tries MCP where the mode and its breaker allow, and in auto mode falls back to
 * fetch_over_cli. Each transport has its own FailureBreaker, so trouble with one does not block
 * the other. The cache, the notices and the breakers are guarded by separate mutexes, none of
 * which is held during a call to the tool.
 */
#include "findings/context/sorrel_client.h"

#include <algorithm>
#include <cstdlib>

#include "common/text/unicode.h"
#include "findings/context/intent_envelope.h"
#include "findings/context/sorrel_cli.h"
#include "findings/context/sorrel_debug.h"
#include "platform/stdio.h"

namespace corv::analyzer::findings {

// Reading the state does not change it. Failures at 0 s, 50 s and 100 s count 1, 2 and 3, because
// each gap is under 60 s, and keep the breaker open until 160 s.
bool FailureBreaker::open() {
    std::lock_guard lock(mutex_);
    if (!last_failure_) return false;
    const auto since = std::max(Clock::now() - *last_failure_, Clock::duration::zero());
    return since < window_ && failures_ >= threshold_;
}

void FailureBreaker::record_failure() {
    std::lock_guard lock(mutex_);
    const auto now = Clock::now();
    // A gap of 60 s or more starts a new run at one, so once the breaker has closed by time it
    // takes three fresh failures to open it again.
    if (last_failure_ && std::max(now - *last_failure_, Clock::duration::zero()) < window_) {
        // The count stops at its maximum, since wrapping to zero would close the breaker.
        if (failures_ != UINT64_MAX) ++failures_;
    } else {
        failures_ = 1;
    }
    last_failure_ = now;
}

void FailureBreaker::reset() {
    std::lock_guard lock(mutex_);
    failures_ = 0;
    last_failure_.reset();
}

// Surrounding space and ASCII case are ignored, so " MCP " selects Mcp.
SorrelMode sorrel_mode() {
    const char* value = std::getenv("CORV_SORREL_MODE");
    if (value == nullptr) return SorrelMode::Auto;
    std::string word(corv::text::trim(value));
    std::transform(word.begin(), word.end(), word.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    if (word.empty() || word == "auto") return SorrelMode::Auto;
    if (word == "cli") return SorrelMode::Cli;
    if (word == "mcp") return SorrelMode::Mcp;
    sorrel_debug_log("unknown CORV_SORREL_MODE=" + word + "; using auto");
    return SorrelMode::Auto;
}

// The prefixes keep a single name apart from a list. Names are sorted on a copy, so {b, a} and {a,
// b} both give "m:a,b" and the scope keeps its own order.
std::string scope_key(const ProjectScope& scope) {
    if (const auto* one = std::get_if<ProjectScope::One>(&scope.which)) return "s:" + one->name;
    if (const auto* many = std::get_if<ProjectScope::Many>(&scope.which)) {
        std::vector<std::string> names = many->names;
        std::sort(names.begin(), names.end());
        std::string key = "m:";
        for (std::size_t index = 0; index < names.size(); ++index) key += (index > 0 ? "," : "") + names[index];
        return key;
    }
    return "a:*";
}

std::optional<std::string> requested_project(const ProjectScope& scope) {
    if (const auto* one = std::get_if<ProjectScope::One>(&scope.which)) {
        // An empty name counts as no project, so callers need only test whether the optional holds
        // a value.
        if (!one->name.empty()) return one->name;
    } else if (const auto* many = std::get_if<ProjectScope::Many>(&scope.which)) {
        if (!many->names.empty() && !many->names.front().empty()) return many->names.front();
    }
    return std::nullopt;
}

// A session that fails to open is not an error here: the client is built with a null session, and
// fetch decides by mode what that means.
std::unique_ptr<SorrelClient> sorrel_mcp_session(ProjectScope scope, MemoryDeadline deadline) {
    const SorrelMode mode = sorrel_mode();
    std::unique_ptr<SorrelMcpSession> session;
    if (mode != SorrelMode::Cli) {
        auto opened = open_sorrel_mcp_session(deadline);
        if (opened) {
            session = std::move(*opened);
        } else if (mode == SorrelMode::Mcp) {
            sorrel_debug_log("MCP unavailable: " + opened.error().message());
        } else {
            sorrel_debug_log("MCP unavailable; falling back to SORREL CLI: " + opened.error().message());
        }
    }
    return std::make_unique<SorrelClient>(std::move(scope), mode, std::move(session), deadline);
}

SorrelClient::SorrelClient(ProjectScope scope, SorrelMode mode, std::unique_ptr<SorrelMcpSession> mcp,
                           MemoryDeadline deadline)
    : scope_(std::move(scope)), mcp_(std::move(mcp)), mode_(mode), deadline_(deadline) {}

std::vector<IntentRecord> SorrelClient::store(const CacheKey& key, std::vector<IntentRecord> intents) {
    std::lock_guard lock(cache_mutex_);
    // The list is copied into the cache, so the caller may change the one it receives without
    // touching later hits.
    intents_cache_[key] = intents;
    return intents;
}

std::vector<IntentRecord> SorrelClient::fetch(std::uint64_t hours, std::uint64_t limit) {
    const CacheKey key{scope_key(scope_), hours, limit};
    {
        // The lock covers only the lookup, so a slow call does not hold up hits for other keys.
        // Two threads that miss the same key may both ask the tool, and the later answer replaces
        // the earlier one.
        std::lock_guard lock(cache_mutex_);
        if (auto hit = intents_cache_.find(key); hit != intents_cache_.end()) return hit->second;
    }
    const std::optional<std::string> project = requested_project(scope_);
    if (mode_ == SorrelMode::Cli) return fetch_over_cli(project, key, hours, limit);

    const bool hard = mode_ == SorrelMode::Mcp;
    // A null session must be caught before *mcp_ is used below. Hard mode stores an empty list for
    // the key; auto mode goes to the command line.
    if (!mcp_ || mcp_breaker_.open()) {
        return hard ? store(key, {}) : fetch_over_cli(project, key, hours, limit);
    }
    nlohmann::ordered_json arguments{{"emit", "json"}, {"hours", hours}, {"limit", limit}};
    // Without a single project to name, the argument is left out altogether, which is how the All
    // scope is sent.
    if (project) arguments["project"] = *project;
    auto answer = call_sorrel_intents_tool(*mcp_, arguments, deadline_);
    if (answer) return store(key, parse_intent_envelope(*answer));

    // Every kind of error counts towards the breaker, a tool or parse error as much as a time-out.
    mcp_breaker_.record_failure();
    const SorrelMcpError& error = answer.error();
    if (hard) {
        if (error.kind == SorrelMcpError::Kind::Timeout) {
            platform::write_stderr(
                "corvane: SORREL MCP timeout in hard MCP mode (CORV_SORREL_MODE=mcp). Returning empty result. Unset "
                "CORV_SORREL_MODE or set it to 'auto' to allow CLI fallback.\n");
        } else {
            sorrel_debug_log("MCP call failed in hard mode: " + error.message());
        }
        // The empty list is cached, so asking again with the same hours and limit returns it
        // without another call.
        return store(key, {});
    }
    {
        // The flag is tested and set under one lock, so concurrent failures produce a single
        // fallback line.
        std::lock_guard lock(notices_mutex_);
        if (!mcp_fallback_noticed_) {
            sorrel_debug_log("MCP call failed; falling back to CLI for this session: " + error.message());
            mcp_fallback_noticed_ = true;
        }
    }
    return fetch_over_cli(project, key, hours, limit);
}

std::vector<IntentRecord> SorrelClient::fetch_over_cli(const std::optional<std::string>& project, const CacheKey& key,
                                                       std::uint64_t hours, std::uint64_t limit) {
    if (!project) {
        sorrel_debug_log(
            "intents: ProjectScope::All has no CLI shape; configure sorrel-mcp (CORV_SORREL_MODE=auto|mcp) for "
            "cross-project intents");
        return {};
    }
    // This empty result is not cached, so the same request can reach the tool again once the
    // breaker has closed.
    if (cli_breaker_.open()) return {};
    if (auto text = run_sorrel_intents_cli(*project, hours, limit, deadline_)) {
        // One success clears the count, so only failures in a row can open this breaker.
        cli_breaker_.reset();
        return store(key, parse_intent_envelope(*text));
    }
    cli_breaker_.record_failure();
    // Asked again after recording, so the notice appears with the very failure that opens the
    // breaker, the third of a run, and not for the first two.
    if (cli_breaker_.open()) {
        std::lock_guard lock(notices_mutex_);
        if (!cli_unavailable_noticed_) {
            platform::write_stderr(
                "[corvane::sorrel] sorrel unavailable, atlas without overlay: SORREL CLI timed out/failed. Disabling "
                "for this session.\n");
            cli_unavailable_noticed_ = true;
        }
    }
    return {};
}

}  // namespace corv::analyzer::findings
