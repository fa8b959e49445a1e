#include "cli/parse/scan_commands.h"

#include "cli/parse/usage_error.h"
#include "cli/parse/word_cursor.h"
#include "platform/stdio.h"

namespace corv::cli {

namespace {

Result<std::uint64_t> wait_seconds(std::string_view word) {
    std::string_view text = joined_value(word, "--wait=");
    if (auto value = parse_unsigned(text)) return *value;
    return usage_error("--wait=" + std::string(text) + " must be a non-negative integer");
}

std::optional<std::uint16_t> watch_port(std::string_view text) {
    auto value = parse_unsigned_at_most(text, 65535);
    if (!value || *value == 0) return std::nullopt;
    return static_cast<std::uint16_t>(*value);
}

}  // namespace

Result<AutoCommand> parse_auto_args(std::span<const std::string> words) {
    AutoCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--scan-all") {
            command.scan_all = true;
        } else if (word == "--full-scan") {
            command.full_scan = true;
        } else if (word == "--agent-json") {
            platform::write_stderr(
                "warning: --agent-json is deprecated; use `corv context --json` for a raw ContextPack.\n");
            command.for_agent_feed = true;
            command.agent_json = true;
        } else if (word == "--for-agent-feed") {
            platform::write_stderr(
                "warning: --for-agent-feed is deprecated; use `corv context --json` for an agent-ready "
                "ContextPack.\n");
            command.for_agent_feed = true;
        } else if (word == "--no-duplicates") {
            command.no_duplicates = true;
        } else if (word == "--no-dynamic-imports") {
            command.no_dynamic_imports = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, AutoCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

Result<ScanCommand> parse_scan_args(std::span<const std::string> words) {
    ScanCommand command;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        if (word == "--wait") {
            command.wait = true;
        } else if (word == "--watch") {
            command.watch = true;
        } else if (word.starts_with("--wait=")) {
            auto seconds = wait_seconds(word);
            if (!seconds) return seconds.take_error();
            command.wait_secs = *seconds;
        } else if (word == "--replace") {
            command.replace = true;
        } else if (word == "--scan-all") {
            command.scan_all = true;
        } else if (word == "--full-scan") {
            command.full_scan = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, ScanCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    if ((command.replace || command.wait || command.wait_secs) && !command.watch) {
        return usage_error("--replace and --wait only make sense together with --watch.");
    }
    return command;
}

Result<WatchCommand> parse_watch_args(std::span<const std::string> words) {
    WatchCommand command;
    bool mode_given = false;
    WordCursor cursor(words);
    while (!cursor.done()) {
        const std::string& word = cursor.next();
        std::optional<WatchMode> mode;
        if (word == "--dev") mode = WatchMode::Dev;
        if (word == "--bg") mode = WatchMode::Background;
        if (word == "--lsp") mode = WatchMode::Lsp;
        if (word == "--http") mode = WatchMode::Http;
        if (word == "--report") mode = WatchMode::Report;
        if (mode) {
            if (mode_given) return usage_error("`corv watch`: only one mode flag may be passed");
            mode_given = true;
            command.mode = *mode;
        } else if (word == "--wait") {
            command.wait = true;
        } else if (word == "--port") {
            auto value = cursor.take_value();
            if (!value) return usage_error("--port requires a value (e.g. --port 5174)");
            command.port = watch_port(*value);
            if (!command.port) return usage_error("--port " + *value + " must be a u16 (1..65535)");
        } else if (word.starts_with("--wait=")) {
            auto seconds = wait_seconds(word);
            if (!seconds) return seconds.take_error();
            command.wait_secs = *seconds;
        } else if (word.starts_with("--port=")) {
            std::string_view text = joined_value(word, "--port=");
            command.port = watch_port(text);
            if (!command.port) return usage_error("--port=" + std::string(text) + " must be a u16 (1..65535)");
        } else if (word == "--replace") {
            command.replace = true;
        } else if (word == "--scan-all") {
            command.scan_all = true;
        } else if (word == "--full-scan") {
            command.full_scan = true;
        } else if (word.starts_with('-')) {
            return unknown_option(word, WatchCommand::word);
        } else {
            command.roots.push_back(word);
        }
    }
    if (command.roots.empty()) command.roots.emplace_back(".");
    return command;
}

}  // namespace corv::cli
