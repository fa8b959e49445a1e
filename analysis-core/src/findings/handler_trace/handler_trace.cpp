/*
 * Traces one command name, as typed, to a verdict. The query is widened into several spellings,
 * these are reduced to match keys, and separate finders then look for the Rust definition, the
 * frontend invokes and the frontend exports. Names are compared by key, so spellings that differ
 * only in case or punctuation meet. Each finder's result goes into one TraceResult, and the
 * verdict is worked out last from what is stored there. Nothing is kept between calls.
 */
#include "findings/handler_trace/handler_trace.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <unordered_set>
#include <utility>

#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer::findings {

namespace {

bool is_ascii_lower(char c) { return c >= 'a' && c <= 'z'; }

// Underscores removed, the ASCII letter after each raised; the first
// character stays as it is.
std::string camel_form(std::string_view query) {
    // "toggle_assistant" gives "toggleAssistant". A run of underscores raises one letter, so
    // "a__b" gives "aB", and a trailing underscore disappears. The i > 0 test keeps a leading
    // underscore, so "_run" is unchanged. A digit uses up the raise: "a_1b" gives "a1b".
    std::string camel;
    bool raise = false;
    for (std::size_t i = 0; i < query.size(); ++i) {
        const char c = query[i];
        if (c == '_' && i > 0) {
            raise = true;
            continue;
        }
        camel.push_back(raise && is_ascii_lower(c) ? static_cast<char>(c - 'a' + 'A') : c);
        raise = false;
    }
    return camel;
}

// The first match in file order, then handler order, wins, so the order of `files` decides between
// handlers with equal keys. A handler matches by its function name or its exposed name, and
// against the query's own key, not those of the variations.
std::optional<BackendDefinition> find_backend(std::string_view query,
                                              const std::vector<snapshot::FileAnalysis>& files) {
    const std::string key = trace_match_key(query);
    // Registrations are gathered from the whole list before the search, because the file that
    // registers a handler may come after the one that defines it. The lookup below takes the exact
    // function name, not its key or its exposed name.
    std::unordered_set<std::string> registered;
    for (const snapshot::FileAnalysis& file : files) {
        registered.insert(file.tauri_registered_handlers.begin(), file.tauri_registered_handlers.end());
    }
    for (const snapshot::FileAnalysis& file : files) {
        if (!file.path.ends_with(".rs")) continue;
        for (const snapshot::CommandRef& handler : file.command_handlers) {
            if (trace_match_key(handler.name) != key &&
                !(handler.exposed_name && trace_match_key(*handler.exposed_name) == key)) {
                continue;
            }
            return BackendDefinition{file.path, handler.line, handler.name, handler.exposed_name,
                                     registered.contains(handler.name)};
        }
    }
    return std::nullopt;
}

std::vector<FrontendMention> find_invokes(const std::unordered_set<std::string>& keys,
                                          const snapshot::CommandSiteMap& frontend_calls) {
    std::vector<FrontendMention> invokes;
    // Shared by all commands, so one path and line is listed once even when two command spellings
    // fall on the same key. The invoke count in the verdict is therefore a number of distinct
    // places.
    std::set<std::pair<std::string, std::uint64_t>> listed;
    for (const auto& [command, sites] : frontend_calls) {
        if (!keys.contains(trace_match_key(command))) continue;
        for (const snapshot::CommandSite& site : sites) {
            if (!listed.emplace(site.path, site.line).second) continue;
            invokes.push_back({site.path, site.line, "invoke", true, std::nullopt});
        }
    }
    return invokes;
}

std::vector<FrontendMention> find_export_mentions(std::string_view query, const std::unordered_set<std::string>& keys,
                                                  const std::vector<snapshot::FileAnalysis>& files) {
    std::vector<FrontendMention> mentions;
    for (const snapshot::FileAnalysis& file : files) {
        if (file.path.ends_with(".rs")) continue;
        for (const snapshot::ExportSymbol& symbol : file.exports) {
            if (!keys.contains(trace_match_key(symbol.name)) && symbol.name.find(query) == std::string::npos) continue;
            mentions.push_back(
                {file.path, symbol.line.value_or(0), "export/allowlist", false, "export: " + symbol.name});
        }
    }
    return mentions;
}

// Reads the handler name, the backend and both frontend lists, so these must be filled first. The
// missing backend is dealt with before anything else, since the later cases dereference it.
std::pair<std::string, std::string> verdict_and_suggestion(const TraceResult& result) {
    const std::size_t invokes = result.frontend_invokes.size();
    if (!result.backend) {
        if (invokes > 0) {
            return {fmt::format("MISSING HANDLER - FE calls '{}' but BE doesn't have it", result.handler_name),
                    "Add #[tauri::command] handler to backend and register it"};
        }
        return {fmt::format("NOT FOUND - '{}' not defined in backend", result.handler_name),
                "Check spelling or add the handler to your Rust code"};
    }
    const BackendDefinition& backend = *result.backend;
    if (invokes > 0) {
        return {fmt::format("CONNECTED - defined at {}:{}, invoked {} time(s)", backend.file, backend.line, invokes),
                "Handler is properly connected. No action needed."};
    }
    const std::string mentions_note =
        result.frontend_mentions.empty()
            ? std::string()
            : fmt::format(" (found {} non-invoke mentions in FE)", result.frontend_mentions.size());
    if (backend.is_registered) {
        return {fmt::format("UNUSED - defined at {}:{} but never invoked{}", backend.file, backend.line, mentions_note),
                "Either wire up invoke() in frontend or remove the handler"};
    }
    return {fmt::format("UNUSED - defined at {}:{} but never invoked (NOT registered in generate_handler!){}",
                        backend.file, backend.line, mentions_note),
            "Handler not in generate_handler![]. Add it there or remove if unused."};
}

}  // namespace

std::string trace_match_key(std::string_view text) {
    std::string kept;
    // The loop header has no increment because decode_next moves `offset` past the character it
    // reads.
    for (std::size_t offset = 0; offset < text.size();) {
        const char32_t c = text::decode_next(text, offset);
        if (text::is_alphanumeric(c)) text::append_utf8(kept, c);
    }
    return text::to_lower(kept);
}

std::vector<std::string> search_variations(std::string_view query) {
    std::vector<std::string> variations{std::string(query)};
    const auto add_new = [&](std::string candidate) {
        if (std::find(variations.begin(), variations.end(), candidate) == variations.end()) {
            variations.push_back(std::move(candidate));
        }
    };
    add_new(snapshot::snake_form(query));
    add_new(camel_form(query));
    constexpr std::string_view suffix = "_command";
    // The suffix goes one way or the other: "save_command" also tries "save", while "save" also
    // tries "save_command".
    add_new(query.ends_with(suffix) ? std::string(query.substr(0, query.size() - suffix.size()))
                                    : std::string(query) + std::string(suffix));
    return variations;
}

TraceResult trace_handler(std::string_view query, const std::vector<snapshot::FileAnalysis>& files,
                          const snapshot::CommandSiteMap& frontend_calls) {
    TraceResult result;
    result.handler_name = std::string(query);
    result.search_variations = search_variations(query);
    std::unordered_set<std::string> keys;
    // Spellings often collapse here: "toggle_assistant" and "toggleAssistant" share the key
    // "toggleassistant", and the suffixed form adds "toggleassistantcommand".
    for (const std::string& variation : result.search_variations) keys.insert(trace_match_key(variation));
    result.backend = find_backend(query, files);
    result.frontend_invokes = find_invokes(keys, frontend_calls);
    result.frontend_mentions = find_export_mentions(query, keys, files);
    result.files_searched = files.size();
    // Must stay after the finders, because the verdict depends on their results.
    std::tie(result.verdict, result.suggestion) = verdict_and_suggestion(result);
    return result;
}

}  // namespace corv::analyzer::findings
