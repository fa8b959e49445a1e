/*
 * Collects a file's Tauri facts by running regular expressions over its text. Command functions
 * are searched in a copy whose string bodies are blanked, and the matched offsets then serve to
 * read arguments and parameters from the untouched source. Registered handler names come from the
 * macro's bracketed list, cut at commas once its attributes are removed. The plugin builder's name
 * is looked up only when the record already holds registered handlers, so set_plugin_builder must
 * run after add_registered_handlers.
 */
#include "lang/rust/tauri.h"

#include <algorithm>

#include "common/text/unicode.h"
#include "lang/rust/helpers.h"
#include "lang/rust/patterns.h"
#include "lang/rust/source_masking.h"

namespace corv::lang::rust {

namespace {

std::string dashes_to_underscores(std::string_view name) {
    std::string out(name);
    std::replace(out.begin(), out.end(), '-', '_');
    return out;
}

bool is_identifier(std::string_view text) {
    return !text.empty() && is_ident_start(text.front()) && std::all_of(text.begin(), text.end(), is_ident_char);
}

// The text of a group matched in the string-masked copy, read from the
// source at the same place (the copy has the source's byte length).
std::string_view source_text(std::string_view source, const std::optional<regex::Match>& group) {
    // Attribute arguments can hold string values, which are blank in the masked copy. A group that
    // took no part in the match gives an empty view.
    return group ? source.substr(group->start, group->end - group->start) : std::string_view();
}

// Matches run on `masked` (string bodies blanked: an attribute quoted in a
// doc string is no handler); names, arguments and parameters are read from
// `source`.
void add_matches(const regex::Regex& pattern, std::string_view source, std::string_view masked,
                 const text::LineIndex& lines, const std::optional<std::string>& plugin_name, bool skip_known,
                 snapshot::FileAnalysis& record) {
    for (const regex::Captures& match : pattern.captures_all(masked)) {
        // Group 2 holds the function name and is dereferenced unchecked, so each pattern passed
        // in, custom ones included, must capture it in every match.
        const regex::Match& name = *match.get(2);
        // The comparison is by name and also covers handlers added earlier in this same loop.
        if (skip_known && std::any_of(record.command_handlers.begin(), record.command_handlers.end(),
                                      [&](const snapshot::CommandRef& known) { return known.name == name.text; })) {
            continue;
        }
        const std::string_view arguments = source_text(source, match.get(1));
        snapshot::CommandRef handler;
        handler.name = std::string(name.text);
        handler.exposed_name = command_wire_name(arguments, name.text);
        std::string_view payload = text::trim(source_text(source, match.name("params")));
        if (!payload.empty()) handler.payload = std::string(payload);
        if (plugin_name && command_root_is_crate(arguments)) handler.plugin_name = plugin_name;
        // The offset comes from the masked copy while `lines` indexes the source; their equal byte
        // length makes that valid.
        handler.line = lines.line_of(name.start);
        record.command_handlers.push_back(std::move(handler));
    }
}

// The handler list from `start` up to the "]" that closes it (brackets
// counted); the captured text when it never closes.
std::string_view handler_list(std::string_view source, const regex::Match& captured) {
    // Depth 0 means inside the macro's own list, so `captured` must start after its opening
    // bracket. In `#[cfg(x)] a, b]` the first `]` brings the depth from 1 back to 0 and the second
    // ends the list. The search may run past the end of the captured text.
    int depth = 0;
    for (std::size_t i = captured.start; i < source.size(); ++i) {
        if (source[i] == '[') {
            ++depth;
        } else if (source[i] == ']') {
            if (depth == 0) return source.substr(captured.start, i - captured.start);
            --depth;
        }
    }
    return captured.text;
}

// The list without its attributes (`#[...]`, nested brackets counted).
std::string without_attributes(std::string_view list) {
    std::string out;
    out.reserve(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i] == '#' && i + 1 < list.size() && list[i + 1] == '[') {
            // Depth returns to 0 on the attribute's own `]`, and the outer loop resumes after it.
            // An attribute that never closes drops the rest of the list.
            int depth = 0;
            std::size_t j = i + 1;
            for (; j < list.size(); ++j) {
                if (list[j] == '[') ++depth;
                if (list[j] == ']' && --depth == 0) break;
            }
            i = j;
            continue;
        }
        out += list[i];
    }
    return out;
}

}  // namespace

std::optional<std::string> plugin_name_of(std::string_view source, std::string_view path) {
    // The first hit wins. A declared identifier is returned as written; only names read from the
    // path have their dashes replaced, so `crates/tauri-plugin-deep-link/src/lib.rs` gives
    // `deep_link`.
    const regex::Regex& declared =
        CORV_STATIC_REGEX(R"re((?m)^#!\s*\[\s*plugin\s*\(\s*identifier\s*=\s*"([^"]+)"\s*\)\s*\])re");
    if (auto match = declared.captures(source)) return std::string(match->str(1));
    if (auto match = CORV_STATIC_REGEX(R"re(tauri-plugin-([a-z][a-z0-9_-]*))re").captures(path)) {
        return dashes_to_underscores(match->str(1));
    }
    if (auto match = CORV_STATIC_REGEX(R"re(plugins/([a-z][a-z0-9_-]*)/)re").captures(path)) {
        return dashes_to_underscores(match->str(1));
    }
    // The parent directory names the plugin: `src/audio/plugin.rs` gives `audio`.
    if (path.size() >= 10 && (path.ends_with("/plugin.rs") || path.ends_with("\\plugin.rs"))) {
        if (auto match = CORV_STATIC_REGEX(R"re(/([a-z][a-z0-9_-]*)/plugin\.rs$)re").captures(path)) {
            return dashes_to_underscores(match->str(1));
        }
    }
    return std::nullopt;
}

void add_command_handlers(std::string_view source, const text::LineIndex& lines,
                          const std::optional<std::string>& plugin_name, const regex::Regex* custom_macros,
                          snapshot::FileAnalysis& record) {
    const std::string masked = mask_rust_string_literals(source);
    // The custom pattern runs second and skips known names, so that a function matched by both
    // patterns is not listed twice.
    add_matches(tauri_command_fn_pattern(), source, masked, lines, plugin_name, false, record);
    if (custom_macros != nullptr) add_matches(*custom_macros, source, masked, lines, plugin_name, true, record);
}

void add_registered_handlers(std::string_view source, snapshot::FileAnalysis& record) {
    std::vector<std::string>& handlers = record.tauri_registered_handlers;
    for (const regex::Captures& match : tauri_generate_handler_pattern().captures_all(source)) {
        // Attributes go first, since a comma in one, as in `#[cfg(any(a, b))]`, would split the
        // list there. `list` must outlive the loop below, whose views point into it.
        const std::string list = without_attributes(handler_list(source, *match.get(1)));
        std::string_view rest = list;
        while (true) {
            std::size_t comma = rest.find(',');
            // Without a comma the piece is the whole rest, and the loop ends after it.
            // `commands::open, save,` gives `open` and `save`; the empty piece after the last
            // comma fails is_identifier.
            std::string_view piece = text::trim(rest.substr(0, comma));
            std::string_view name = piece.empty() ? piece : last_path_segment(piece);
            if (is_identifier(name) && std::find(handlers.begin(), handlers.end(), name) == handlers.end()) {
                handlers.emplace_back(name);
            }
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
}

void set_plugin_builder(std::string_view masked, snapshot::FileAnalysis& record) {
    if (record.tauri_registered_handlers.empty()) return;
    // `Builder::new("p")`, `Builder::<R>::new("p")`, `PluginBuilder::new("p")`,
    // under any path (`tauri::plugin::Builder`).
    const regex::Regex& builder = CORV_STATIC_REGEX(
        R"re(\b(?:Plugin)?Builder\s*(?:::\s*<[^"(){};]*>\s*)?::\s*new\s*\(\s*"([^"\\]+)"\s*[,)])re");
    // The first builder in the text wins. Its name is captured from inside a string literal, so
    // `masked` must still have its string bodies, unlike the output of mask_rust_string_literals.
    if (auto match = builder.captures(masked)) record.tauri_plugin_builder = std::string(match->str(1));
}

}  // namespace corv::lang::rust
