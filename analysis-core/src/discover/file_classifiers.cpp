/*
 * Sorts files into kinds and languages from their path, name or first line, without opening them.
 * `classify_file_kind` runs the `looks_like_` tests and `classify_resource_path` in a fixed order,
 * and the first match wins. Those `looks_like_` tests expect text that is already in lower case,
 * while `is_test_path` and `classify_resource_path` lower it themselves. The shebang functions
 * work on text the caller has read.
 */
#include "discover/file_classifiers.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::analyzer {

namespace {

using text::contains_any;
using text::ends_with_any;
using text::starts_with_any;
using text::is_one_of;

// A word without a slash comes back whole; one that ends in a slash gives an empty view.
std::string_view after_last_slash(std::string_view word) {
    std::size_t slash = word.rfind('/');
    return slash == std::string_view::npos ? word : word.substr(slash + 1);
}

std::string_view first_line(std::string_view text) {
    std::size_t end = text.find('\n');
    std::string_view line = end == std::string_view::npos ? text : text.substr(0, end);
    // Drops the '\r' of a CRLF line end, without which `#!/bin/sh` would not end in `/sh` for
    // `detect_shell_shebang`.
    if (line.ends_with('\r')) line.remove_suffix(1);
    return line;
}

}  // namespace

bool is_test_path(std::string_view path) {
    std::string storage;
    // The view may point into `storage`, which therefore has to live as long as `lowered` is read.
    const std::string_view lowered = text::ascii_lower_view(path, storage);
    // Each text below holds one of these: most paths are ruled out in four scans.
    if (!contains_any(lowered, {"test", "mock", "fixture", "spec"})) return false;
    // A text added here that holds none of the four words above would never match. Passing that
    // filter proves nothing yet: `src/latest.ts` gets through on `test` and is still refused here.
    return contains_any(lowered, {"/tests/", "__tests__", "__mocks__", "/fixtures/", "/fixture/", "__fixtures__",
                                  "/mocks/", "/mock/", ".test.", ".spec.", "/test_utils/", "/test_helpers/",
                                  "/testing/"}) ||
           lowered.starts_with("tests/") ||
           ends_with_any(lowered, {"_test.rs", "_tests.rs", "_test.ts", "_test.tsx", "_test.js", "_test.jsx",
                                   "_test.go", "_test.dart", "_test.py"});
}

// Not the same rule as `is_test_path`: `test_a.py` matches only here, `src/api_test.ts` only
// there.
bool looks_like_test_file(std::string_view lowered) {
    return contains_any(lowered, {"__tests__", ".test.", ".spec.", "/tests/", "/test_"}) ||
           ends_with_any(lowered, {"_test.rs", "_tests.rs", "_test.go", "_test.dart"}) ||
           starts_with_any(lowered, {"test_", "tests/"});
}

bool looks_like_generated_file(std::string_view lowered) {
    return contains_any(lowered, {"generated", "codegen", "/gen/"}) ||
           ends_with_any(lowered, {".gen.ts", ".gen.tsx", ".gen.rs", ".g.rs", ".g.dart", ".freezed.dart", ".gr.dart",
                                   ".pb.dart", ".pbjson.dart", ".pbenum.dart", ".pbserver.dart", ".config.dart"});
}

bool looks_like_story_file(std::string_view lowered) {
    return contains_any(lowered, {"stories", ".story.", ".stories."});
}

// `classify_file_kind` asks this last, for what `classify_resource_path` left open, such as
// `src/db_config.rs` or `appconfig/a.ts`.
bool looks_like_config_file(std::string_view lowered) {
    return contains_any(lowered, {"config/", "/config/"}) || lowered == ".corvaneignore" || lowered == ".corvignore" ||
           ends_with_any(lowered, {"config.ts", "config.tsx", "config.js", "config.rs", ".config.ts", ".config.js",
                                   ".config.json"});
}

std::optional<std::string> classify_resource_path(std::string_view path) {
    std::string_view rest = path;
    while (rest.starts_with("./")) rest.remove_prefix(2);
    std::string normalized = text::ascii_lower(rest);
    for (char& c : normalized) {
        if (c == '\\') c = '/';
    }
    std::string_view n = normalized;
    std::size_t slash = n.rfind('/');
    std::string_view file = slash == std::string_view::npos ? n : n.substr(slash + 1);
    // The dot is sought in the whole path, so `a.b/c` gives the extension `b/c`, which matches
    // none of the lists below.
    std::size_t dot = n.rfind('.');
    std::string_view extension = dot == std::string_view::npos ? std::string_view{} : n.substr(dot + 1);

    // The tests run from narrow to broad. This one comes before the general YAML test, which would
    // call `.github/workflows/ci.yml` a resource.
    if (n.starts_with(".github/workflows/") && (extension == "yaml" || extension == "yml")) return "workflow";
    // The folder outranks the extension here: `locales/en.json` and `locales/readme.md` are both
    // `locale`. The second list covers a folder at the very start of the path, where no slash
    // precedes it.
    if (contains_any(n, {"/locales/", "/locale/", "/i18n/", "/lang/"}) ||
        starts_with_any(n, {"locales/", "locale/", "i18n/", "lang/"})) {
        return "locale";
    }
    // Stands before the config folder test, so `config/readme.md` is a `doc`.
    if (is_one_of(extension, {"markdown", "mdx", "rst", "md"})) return "doc";
    if (is_one_of(file, {"deno.json", "deno.jsonc", "cargo.toml", "config.toml", "package.json", "tsconfig.json",
                         "pyproject.toml", "suppressions.toml", "docker-compose.yml", "docker-compose.yaml",
                         "pnpm-workspace.yaml", ".corvignore", ".corvaneignore"})) {
        return "config";
    }
    if (contains_any(n, {"/config/", "/.corvane/"}) || n.starts_with("config/")) return "config";
    if (ends_with_any(file, {".config.js", ".config.ts", ".config.json", ".config.toml", ".config.yaml",
                             ".config.yml"})) {
        return "config";
    }
    // Reached only by data files that no config rule claimed: `data/a.json` is a `resource`, while
    // `package.json` and `config/db.yaml` have already returned `config`.
    if (is_one_of(extension, {"json", "jsonc", "toml", "yaml", "yml"})) return "resource";
    return std::nullopt;
}

std::string classify_file_kind(std::string_view relative_path) {
    std::string lowered = text::ascii_lower(relative_path);
    // The order settles paths that fit several kinds: `src/gen/a.test.ts` is `generated`, and
    // `tests/data.json` is `test` and not `resource`.
    if (looks_like_generated_file(lowered)) return "generated";
    if (looks_like_test_file(lowered)) return "test";
    if (looks_like_story_file(lowered)) return "story";
    if (std::optional<std::string> resource = classify_resource_path(relative_path)) return *resource;
    if (looks_like_config_file(lowered)) return "config";
    return "code";
}

std::string language_for_extension(std::string_view extension) {
    if (is_one_of(extension, {"ts", "tsx", "mts", "cts"})) return "ts";
    if (is_one_of(extension, {"js", "jsx", "mjs", "cjs"})) return "js";
    if (extension == "rb") return "ruby";
    if (is_one_of(extension, {"kt", "kts"})) return "kotlin";
    if (is_one_of(extension, {"sh", "zsh", "bash", "fish"})) return "shell";
    if (is_one_of(extension, {"mk", "make"})) return "make";
    if (is_one_of(extension, {"zig", "zon"})) return "zig";
    // Any other extension is its own language name, so `rs` gives `rs` and an empty extension
    // gives empty text.
    return std::string(extension);
}

std::string language_for_filename(std::string_view file_name) {
    if (is_exact_makefile_name(file_name)) return "make";
    if (file_name == ".corvaneignore" || file_name == ".corvignore") return "config";
    // Empty text means that the name alone tells nothing. `rules.mk` ends here too; its language
    // comes from `language_for_extension("mk")`.
    return "";
}

bool is_exact_makefile_name(std::string_view file_name) {
    return is_one_of(file_name, {"Makefile", "makefile", "GNUmakefile", "BSDmakefile"});
}

// Wider than the exact test: `rules.mk` counts here as well. Case matters in both.
bool is_makefile_name(std::string_view file_name) {
    return is_exact_makefile_name(file_name) || ends_with_any(file_name, {".mk", ".make"});
}

bool detect_shell_shebang(std::string_view text) {
    std::string_view line = first_line(text);
    if (line.size() < 2 || !line.starts_with("#!")) return false;
    if (contains_any(line, {"bash", "zsh", "fish"})) return true;
    // The slash and the end or space around `sh` keep other names out: `#!/bin/sh -e` matches,
    // `#!/bin/dash` does not.
    if (line.size() > 2 && (line.ends_with("/sh") || line.find("/sh ") != std::string_view::npos)) return true;
    return line.find("env sh") != std::string_view::npos;
}

std::optional<std::string> shebang_extension(std::string_view line) {
    std::string_view trimmed = text::trim(line);
    if (trimmed.size() < 2 || !trimmed.starts_with("#!")) return std::nullopt;
    // The inner trim allows blanks after the marker, as in `#! /bin/sh`. A bare `#!` leaves no
    // words and gives no extension.
    std::vector<std::string_view> words = text::split_whitespace(text::trim(trimmed.substr(2)));
    if (words.empty()) return std::nullopt;
    std::string_view interpreter = after_last_slash(words.front());
    if (interpreter == "env") {
        std::optional<std::string_view> chosen;
        for (std::size_t index = 1; index < words.size(); ++index) {
            std::string_view word = words[index];
            // Options and variable settings of `env` are passed over: `#!/usr/bin/env -S MODE=test
            // node` skips two words, takes `node` and gives `js`.
            if (word.starts_with('-') || word.find('=') != std::string_view::npos) continue;
            chosen = after_last_slash(word);
            break;
        }
        if (!chosen) return std::nullopt;
        interpreter = *chosen;
    }
    // Names have to match whole, so `python3` gives `py` but `python3.11` gives nothing. All four
    // shells share the extension `sh`.
    if (is_one_of(interpreter, {"sh", "zsh", "bash", "fish"})) return "sh";
    if (is_one_of(interpreter, {"node", "nodejs", "deno"})) return "js";
    if (interpreter == "ruby") return "rb";
    if (is_one_of(interpreter, {"python", "python2", "python3"})) return "py";
    return std::nullopt;
}

std::optional<std::string> real_extension(std::string_view file_name) {
    if (file_name == "..") return std::nullopt;
    std::size_t dot = file_name.rfind('.');
    // A dot at the start or end makes no extension: `.bashrc` and `name.` give nothing, `a.tar.gz`
    // gives `gz`.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == file_name.size()) return std::nullopt;
    std::string_view extension = file_name.substr(dot + 1);
    // Checked before the lower-casing, so that `to_lower` receives only valid UTF-8.
    if (!text::is_valid_utf8(extension)) return std::nullopt;
    return text::to_lower(extension);
}

}  // namespace corv::analyzer
