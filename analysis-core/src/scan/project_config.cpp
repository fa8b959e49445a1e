/*
 * Reads a root's optional TOML configuration and combines configured command names with built-in
 * ones. load_project_config gets the text, checks it and hands the parsed table to
 * parse_project_config, which reports wrong types as errors. The loader turns failures into a
 * default configuration, so a bad file costs its settings but does not stop the caller.
 * build_command_name_filters is separate and takes plain lists, which it adds to the built-in
 * names.
 */
#include "scan/project_config.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <set>
#include <string_view>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "platform/stdio.h"
#include "support/toml_admission.h"

namespace corv::analyzer {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 5> kDomExclusions = {"execCommand", "queryCommandState", "queryCommandEnabled",
                                                            "queryCommandSupported", "queryCommandValue"};

// The array size is part of the type, so adding or removing a name means changing the number too.
// Too many names fail to compile, but too few leave empty entries at the end, which with_defaults
// would put into the set as an empty name. The same holds for the two other lists.
constexpr std::array<std::string_view, 30> kNonInvokeExclusions = {"useVoiceCommands",
                                                                   "useAssistantToolCommands",
                                                                   "useNewVisitVoiceCommands",
                                                                   "useAiTopicCommands",
                                                                   "registerCommand",
                                                                   "registerTextEditorCommand",
                                                                   "runGitCommand",
                                                                   "executeCommand",
                                                                   "buildCommandString",
                                                                   "buildCommandArgs",
                                                                   "classifyCommand",
                                                                   "onCommandContext",
                                                                   "enqueueCommandContext",
                                                                   "setLastCommand",
                                                                   "setCommandError",
                                                                   "recordCommandInvokeStart",
                                                                   "recordCommandInvokeFinish",
                                                                   "handleInvokeFailure",
                                                                   "isCommandMissingError",
                                                                   "isRetentionCommandMissing",
                                                                   "collectInvokeCommands",
                                                                   "collectUsedCommandsFromRoamLogs",
                                                                   "extractInvokeCommandsFromText",
                                                                   "scanCommandsInFiles",
                                                                   "parseBackendCommands",
                                                                   "buildSessionCommandPayload",
                                                                   "onMentionCommand",
                                                                   "onSlashCommand",
                                                                   "invokeFallbackMock",
                                                                   "resolveMockCommand"};

constexpr std::array<std::string_view, 27> kInvalidCommandNames = {
    "node", "npm",    "pnpm",    "yarn",   "bun",     "cargo", "rustc", "rustup", "git",
    "gh",   "python", "python3", "pip",    "brew",    "apt",   "yum",   "sh",     "bash",
    "zsh",  "curl",   "wget",    "docker", "kubectl", "test",  "mock",  "stub",   "fake"};

// Names the bare key without its table, for example "invalid type for `parser`: expected a
// string".
Error type_error(std::string_view key, std::string_view expected) {
    return Error::custom(ErrorKind::InvalidData,
                         "invalid type for `" + std::string(key) + "`: expected " + std::string(expected));
}

// Reads `key` of `table` into `out` when present; a wrong type is an error.
Result<void> read_string_list(const toml::table& table, std::string_view key, std::vector<std::string>& out) {
    const toml::node* node = table.get(key);
    // An absent key is no error and leaves `out` as it was.
    if (node == nullptr) return success();
    const toml::array* items = node->as_array();
    if (items == nullptr) return type_error(key, "a sequence of strings");
    // Items are appended as they are checked, so ["a", 3] leaves "a" in `out` and returns an
    // error. Callers must then drop the list, as parse_project_config does by returning the error
    // in place of its config.
    for (const toml::node& item : *items) {
        const auto* text = item.as_string();
        if (text == nullptr) return type_error(key, "a sequence of strings");
        out.push_back(text->get());
    }
    return success();
}

// Configuration can only add names, not remove built-in ones, and a name in both appears once. The
// transparent std::less<> lets the set be searched with a string_view without building a string.
template <std::size_t N>
std::set<std::string, std::less<>> with_defaults(const std::array<std::string_view, N>& builtin,
                                                 const std::vector<std::string>& configured) {
    std::set<std::string, std::less<>> names(builtin.begin(), builtin.end());
    names.insert(configured.begin(), configured.end());
    return names;
}

std::string describe_parse_error(const toml::parse_error& error) {
    std::string text(error.description());
    const toml::source_position begin = error.source().begin;
    // A source position converts to false when it holds no line and column, and the description
    // then stands alone.
    if (begin) {
        text += " at line " + std::to_string(begin.line) + " column " + std::to_string(begin.column);
    }
    return text;
}

}  // namespace

// Stops at the first value of a wrong type, in the order of the checks below, and returns no
// partial configuration. Keys not asked for here are ignored, and absent ones keep the defaults of
// ProjectConfig.
Result<ProjectConfig> parse_project_config(const toml::table& document) {
    ProjectConfig config;
    if (const toml::node* tauri = document.get("tauri")) {
        const toml::table* table = tauri->as_table();
        if (table == nullptr) return type_error("tauri", "a table");
        // Pairs each key with the member it fills, so the four lists share one read and one error
        // path. The pointers refer to the local config, which outlives the loop.
        for (auto [key, out] : {std::pair{"command_macros", &config.tauri.command_macros},
                                std::pair{"dom_exclusions", &config.tauri.dom_exclusions},
                                std::pair{"non_invoke_exclusions", &config.tauri.non_invoke_exclusions},
                                std::pair{"invalid_command_names", &config.tauri.invalid_command_names}}) {
            if (auto read = read_string_list(*table, key, *out); !read) return read.take_error();
        }
    }
    if (const toml::node* mode = document.get("library_mode")) {
        // No conversion takes place: `library_mode = "true"` is a string and is rejected.
        const auto* flag = mode->as_boolean();
        if (flag == nullptr) return type_error("library_mode", "a boolean");
        config.library_mode = flag->get();
    }
    // Read from the top level of the document, beside library_mode and not inside `tauri`.
    if (auto read = read_string_list(document, "library_example_globs", config.library_example_globs); !read) {
        return read.take_error();
    }
    if (const toml::node* analyzer = document.get("analyzer")) {
        const toml::table* table = analyzer->as_table();
        if (table == nullptr) return type_error("analyzer", "a table");
        if (const toml::node* parser = table->get("parser")) {
            const auto* text = parser->as_string();
            // Only the type is checked; any string is accepted as the parser's name.
            if (text == nullptr) return type_error("parser", "a string");
            config.analyzer.parser = text->get();
        }
    }
    return config;
}

ProjectConfig load_project_config(const fs::path& root) {
    const fs::path path = root / ".corvane" / "config.toml";
    std::error_code error;
    (void)fs::status(path, error);
    // A missing file sets the error as well, so a root without configuration gets the defaults
    // with no warning. The same silent way out is taken when the path cannot be examined.
    if (error) return {};
    const std::string shown = paths::from_native(path);

    // The lambda is called at once, so every way of failing to read ends in the single warning
    // below.
    Result<std::string> text = [&]() -> Result<std::string> {
        // Opening a directory for reading can succeed on POSIX systems and fail only at the first
        // read, so it is told apart beforehand.
        if (fs::is_directory(path, error)) return Error::from_errno(EISDIR);
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return Error::from_errno(errno);
        std::string bytes;
        char buffer[16384];
        std::size_t count;
        while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, count);
        // fread returns 0 both at the end of the file and on an error, and only ferror tells
        // which. It must be asked before fclose, after which the stream may not be used.
        const bool failed = std::ferror(file) != 0;
        std::fclose(file);
        if (failed) return Error::from_errno(EIO);
        // Checked on the whole text and not per read, because a character of several bytes may
        // straddle two buffers of 16384 bytes.
        if (!text::is_valid_utf8(bytes)) {
            return Error::custom(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
        }
        return bytes;
    }();
    if (!text) {
        platform::write_stderr("[corvane][warn] Failed to read " + shown + ": " + render_display(text.error()) + "\n");
        return {};
    }
    // Has to come before the parse, so that a text it turns down never reaches toml::parse.
    if (!fs_utils::admit_toml_text(*text, shown)) return {};
    // Bad input shows up in two ways: malformed TOML throws parse_error, while well-formed TOML
    // with a wrong type comes back as a failed Result. Both end in a warning and the defaults.
    try {
        // The path is passed along only as the name of the source; the parser works on the text
        // already read.
        toml::table document = toml::parse(*text, path.native());
        Result<ProjectConfig> config = parse_project_config(document);
        if (config) return std::move(config).value();
        platform::write_stderr("[corvane][warn] Failed to parse " + shown + ": " + config.error().message + "\n");
    } catch (const toml::parse_error& failure) {
        platform::write_stderr("[corvane][warn] Failed to parse " + shown + ": " + describe_parse_error(failure) +
                               "\n");
    }
    // Settings that were valid in a rejected file are lost too, since the defaults replace the
    // configuration as a whole.
    return {};
}

// Each list extends only its own built-in set, and empty lists give just the built-in names.
// Configuring "node" as an invalid command name changes nothing, as it is already there.
js::CommandNameFilters build_command_name_filters(const std::vector<std::string>& dom_exclusions,
                                                  const std::vector<std::string>& non_invoke_exclusions,
                                                  const std::vector<std::string>& invalid_command_names) {
    return js::CommandNameFilters{
        .dom_exclusions = with_defaults(kDomExclusions, dom_exclusions),
        .non_invoke_exclusions = with_defaults(kNonInvokeExclusions, non_invoke_exclusions),
        .invalid_command_names = with_defaults(kInvalidCommandNames, invalid_command_names),
    };
}

}  // namespace corv::analyzer
