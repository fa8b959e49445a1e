/*
 * Turns planned moves into shim code and shell lines, working only on its arguments. For shims,
 * the snapshot supplies the exports of each moved file, shim_import_path works out the way from
 * the old place to the new one, and shim_code words it for the language of the old path. Rust and
 * Python paths are first checked for names a module path can hold, and a placeholder comment
 * stands in where no import can be written. The shell lines are built separately, from the moves
 * alone.
 */
#include "findings/refactor_plan/shims.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <unordered_map>

#include "common/paths/paths.h"
#include "output/shell_visible_quote.h"
#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

enum class ShimLanguage { Script, Rust, Python, Other };

// Only the text after the last dot counts, in lower case as listed: "Button.test.tsx" is Script. A
// name whose only dot comes first, such as ".py", has no extension and is Other.
ShimLanguage shim_language(std::string_view path) {
    static constexpr std::array<std::string_view, 5> kScript = {"ts", "js", "tsx", "jsx", "mjs"};
    const std::string_view name = paths::file_name(path).value_or(std::string_view());
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return ShimLanguage::Other;
    const std::string_view extension = name.substr(dot + 1);
    if (std::find(kScript.begin(), kScript.end(), extension) != kScript.end()) return ShimLanguage::Script;
    if (extension == "rs") return ShimLanguage::Rust;
    if (extension == "py") return ShimLanguage::Python;
    return ShimLanguage::Other;
}

// The path inside a single-quoted JavaScript string; control characters as
// escapes, so that the shim's code never carries them raw.
std::string script_string_literal(std::string_view path) {
    std::string quoted = "'";
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Unsigned, because a plain char may be negative for bytes from 0x80 on, which would then
        // pass the control character test below.
        const auto byte = static_cast<unsigned char>(path[i]);
        const auto next = i + 1 < path.size() ? static_cast<unsigned char>(path[i + 1]) : 0;
        if (byte == '\\' || byte == '\'') {
            quoted += '\\';
            quoted += path[i];
        } else if (byte == '\n') {
            quoted += "\\n";
        } else if (byte == '\r') {
            quoted += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            quoted += fmt::format("\\x{:02x}", byte);
        } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080-U+009F, the C1 controls.
            quoted += fmt::format("\\u{:04x}", next);
            ++i;
        } else {
            quoted += path[i];
        }
    }
    return quoted + "'";
}

bool is_identifier(std::string_view word) {
    if (word.empty() || (word[0] >= '0' && word[0] <= '9')) return false;
    return std::all_of(word.begin(), word.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Module paths of Rust and Python can only name identifiers and the relative
// steps; anything else would make the shim's code say something else.
bool is_module_path(std::string_view relative) {
    std::size_t start = 0;
    // The bound includes the end of the text, so an empty path or one ending in a slash yields an
    // empty last word, which is_identifier refuses. "../ui/button" passes, "../ui/my-button" does
    // not.
    while (start <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view word = relative.substr(start, slash - start);
        if (word != "." && word != ".." && !is_identifier(word)) return false;
        start = slash + 1;
    }
    return true;
}

std::string replaced(std::string_view text, char from, std::string_view to) {
    std::string out;
    for (char c : text) {
        if (c == from) {
            out += to;
        } else {
            out += c;
        }
    }
    return out;
}

// A relative shim path ("./x", "../../x/y") split into its steps up and
// the names after them.
struct RelativeModule {
    std::size_t ups = 0;
    // Views into the path given to relative_module, so that text must outlive them.
    std::vector<std::string_view> names;
};

RelativeModule relative_module(std::string_view relative) {
    RelativeModule module;
    std::size_t start = 0;
    while (start <= relative.size()) {
        const std::size_t slash = std::min(relative.find('/', start), relative.size());
        const std::string_view word = relative.substr(start, slash - start);
        if (word == "..") {
            ++module.ups;
        } else if (word != ".") {
            module.names.push_back(word);
        }
        start = slash + 1;
    }
    return module;
}

std::string joined(const std::vector<std::string_view>& names, std::string_view separator) {
    std::string out;
    for (std::string_view name : names) out += (out.empty() ? "" : std::string(separator)) + std::string(name);
    return out;
}

// The relative steps count from the old file's directory, while a module's
// relative import counts from its package: one dot more than the steps up.
std::string python_module(std::string_view relative) {
    const RelativeModule module = relative_module(relative);
    return std::string(module.ups + 1, '.') + joined(module.names, ".");
}

// `super` of a module file is its directory's module; a mod.rs, lib.rs or
// main.rs is that directory's module itself. A target mod.rs is named by
// its directory.
std::string rust_module(std::string_view source, std::string_view relative) {
    RelativeModule module = relative_module(relative);
    const std::string_view name = paths::file_name(source).value_or(std::string_view());
    const bool directory_module = name == "mod.rs" || name == "lib.rs" || name == "main.rs";
    if (!module.names.empty() && module.names.back() == "mod") module.names.pop_back();
    const std::size_t supers = directory_module ? module.ups : module.ups + 1;
    std::vector<std::string_view> steps(supers, "super");
    // Reached only for a directory module with no step up: from mod.rs, "./button" becomes
    // "self::button".
    if (steps.empty()) steps.emplace_back("self");
    steps.insert(steps.end(), module.names.begin(), module.names.end());
    return joined(steps, "::");
}

// Line breaks in the path turn into spaces first, so the text stays on one line.
std::string placeholder(std::string_view target) {
    return "// TODO: Create re-export shim pointing to " +
           output::visible(replaced(replaced(target, '\n', " "), '\r', " "));
}

std::string shim_code(const RefactorMove& move, const std::vector<std::string>& symbols) {
    const std::string relative = shim_import_path(move.source, move.target);
    switch (shim_language(move.source)) {
        case ShimLanguage::Script: {
            // Up to five symbols are exported by name; from six on a wildcard keeps the line
            // short. The list is not empty here, because build_shims passes over files without
            // exports.
            if (symbols.size() >= 6) {
                return "// Shim for backward compatibility\nexport * from " + script_string_literal(relative) + ";";
            }
            std::string names;
            for (const std::string& symbol : symbols) names += (names.empty() ? "" : ", ") + symbol;
            return "// Shim for backward compatibility\nexport { " + names + " } from " +
                   script_string_literal(relative) + ";";
        }
        case ShimLanguage::Rust:
            // Leaving the switch leads to the placeholder below, as it does for languages without
            // a shim form.
            if (!is_module_path(relative)) break;
            return "// Shim for backward compatibility\npub use " + rust_module(move.source, relative) + "::*;";
        case ShimLanguage::Python:
            if (!is_module_path(relative)) break;
            return "# Shim for backward compatibility\nfrom " + python_module(relative) + " import *";
        case ShimLanguage::Other:
            break;
    }
    return placeholder(move.target);
}

// A path as one shell word that cannot be read as an option.
std::string shell_word(std::string_view path) {
    // A leading dash gets "./" in front, so "-x.ts" is passed as "./-x.ts" and still names the
    // same file. Quoting alone would not help, since the command sees the word without its quotes.
    return output::bash_word(path.starts_with('-') ? "./" + std::string(path) : std::string(path));
}

}  // namespace

std::string shim_import_path(std::string_view source, std::string_view target) {
    const std::vector<paths::Component> from = paths::components(source);
    const std::vector<paths::Component> to = paths::components(target);
    std::size_t common = 0;
    while (common < from.size() && common < to.size() && from[common].text == to[common].text) ++common;
    // Steps up are the source's directories below the shared part; the 1 is the file name. From
    // "src/a/b.ts" to "src/ui/Button.tsx" one component is shared, so 3 - 1 - 1 = 1 and the result
    // is "../ui/Button". The arithmetic is signed because a source that is wholly shared gives -1.
    const auto ups = static_cast<long>(from.size()) - static_cast<long>(common) - 1;
    std::string relative;
    for (long up = 0; up < ups; ++up) relative += "../";
    // Without a step up the path still needs "./", or a script import would read it as a package
    // name.
    if (ups <= 0) relative = "./";
    for (std::size_t at = common; at < to.size(); ++at) {
        if (at > common) relative += '/';
        relative += to[at].text;
    }
    // Cuts the last extension only: "Button.test.tsx" leaves "Button.test".
    if (const std::size_t dot = relative.rfind('.'); dot != std::string::npos) relative.resize(dot);
    return relative;
}

std::vector<RefactorShim> build_shims(const std::vector<RefactorMove>& moves, const snapshot::Snapshot& snapshot) {
    std::unordered_map<std::string_view, const snapshot::FileAnalysis*> by_path;
    by_path.reserve(snapshot.files.size());
    // The keys and pointers refer into the snapshot, which has to stay unchanged while the map is
    // in use. If a path occurs twice, its first file counts.
    for (const snapshot::FileAnalysis& file : snapshot.files) by_path.try_emplace(file.path, &file);
    std::vector<RefactorShim> shims;
    for (const RefactorMove& move : moves) {
        if (move.direct_consumers <= 3) continue;
        auto found = by_path.find(move.source);
        // A source the snapshot doesn't hold is passed over like one without exports, since there
        // are no names to pass on.
        if (found == by_path.end() || found->second->exports.empty()) continue;
        RefactorShim shim{.old_path = move.source, .new_path = move.target, .importer_count = move.direct_consumers};
        for (const snapshot::ExportSymbol& symbol : found->second->exports) shim.symbols.push_back(symbol.name);
        shim.code = shim_code(move, shim.symbols);
        shims.push_back(std::move(shim));
    }
    return shims;
}

std::string phase_git_script(const std::vector<RefactorMove>& moves) {
    std::string script;
    for (const RefactorMove& move : moves) {
        // The directory is made before the move, because git mv fails when the target's directory
        // doesn't exist. Moves sharing a parent repeat the line, which -p makes harmless; a target
        // without a parent gets none.
        if (std::optional<std::string_view> parent = paths::parent(move.target); parent && !parent->empty()) {
            script += (script.empty() ? "" : "\n") + std::string("mkdir -p ") + shell_word(*parent);
        }
        script += (script.empty() ? "" : "\n") + std::string("git mv ") + shell_word(move.source) + " " +
                  shell_word(move.target);
    }
    return script;
}

}  // namespace corv::analyzer::findings
