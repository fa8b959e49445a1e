/*
 * Turns a path and a line into commands and runs them one after another until one exits with
 * status 0. The custom template, split into words and filled in, comes first, then the candidates
 * that editor_chain lists for the chosen kind, then the desktop opener. run_command gives each
 * step the same three outcomes: success ends the search, a failed exit moves on, and a command
 * that could not be started ends it with false.
 */
#include "open_server/editor_launch.h"

#include <optional>
#include <string_view>

#include "common/text/split.h"
#include "open_server/percent_codec.h"
#include "platform/process.h"

namespace corv::open_server {

namespace {

// The desktop opener (DESIGN: xdg-open, never a bare `open`).
constexpr std::string_view kOpener = "xdg-open";

// Started and exited 0: true; started and failed: false; not started: error.
Result<bool> run_command(const std::vector<std::string>& argv) {
    Result<std::optional<int>> status = platform::run_attached(argv);
    if (!status) return status.take_error();
    // An empty status compares unequal to 0, so it counts as a failed run and not as an error.
    return *status == 0;
}

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // placeholder is not expanded again and the loop ends.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

std::string jetbrains_link(const std::string& path, std::uint64_t line) {
    return "jetbrains://idea/navigate/reference?path=" + percent_encode(path) + "&line=" + std::to_string(line) +
           "&column=1";
}

std::vector<std::vector<std::string>> editor_chain(EditorKind kind, const std::string& path, std::uint64_t line) {
    const std::string target = path + ":" + std::to_string(line);
    const std::vector<std::string> code{"code", "-g", target};
    const std::vector<std::string> cursor{"cursor", "-g", target};
    const std::vector<std::string> windsurf{"windsurf", "-g", target};
    const std::vector<std::string> jetbrains{std::string(kOpener), jetbrains_link(path, line)};
    switch (kind) {
        case EditorKind::VsCode:
            return {code};
        case EditorKind::Cursor:
            return {cursor};
        case EditorKind::Windsurf:
            return {windsurf};
        case EditorKind::JetBrains:
            return {jetbrains};
        case EditorKind::Auto:
            return {code, cursor, windsurf, jetbrains};
        case EditorKind::Disabled:
            return {};
    }
    return {};
}

}  // namespace

std::vector<std::string> editor_template_words(const std::string& editor_template, const std::string& path,
                                               std::uint64_t line) {
    std::vector<std::string> words;
    // Splitting comes before filling in, so blanks in the path cannot split an argument: "edit
    // {file}:{line}" for "/a b.ts" and 7 gives "edit" and "/a b.ts:7".
    for (std::string_view word : text::split_whitespace(editor_template)) words.emplace_back(word);
    for (std::string& word : words) {
        replace_all(word, "{file}", path);
        replace_all(word, "{line}", std::to_string(line));
    }
    return words;
}

Result<bool> run_goto_command(const std::string& program, const std::string& target) {
    return run_command({program, "-g", target});
}

bool open_in_editor(const std::string& path, std::uint64_t line, const EditorSettings& settings) {
    // Checked before the template, so a disabled editor does not run a custom command either.
    if (settings.editor_kind == EditorKind::Disabled) return false;
    if (settings.editor_cmd) {
        const std::vector<std::string> words = editor_template_words(*settings.editor_cmd, path, line);
        if (!words.empty()) {
            Result<bool> ran = run_command(words);
            if (!ran) return false;
            if (*ran) return true;
        }
    }
    for (const std::vector<std::string>& candidate : editor_chain(settings.editor_kind, path, line)) {
        Result<bool> ran = run_command(candidate);
        if (!ran) return false;
        if (*ran) return true;
    }
    // The last resort opens the file without its line.
    Result<bool> opened = run_command({std::string(kOpener), path});
    return opened && *opened;
}

}  // namespace corv::open_server
