/*
 * Defines the regular expressions of the Rust passes, some as fixed literals and some joined from
 * shared pieces of pattern text. Each sits in static storage behind a function, so callers share
 * one compiled object and get it by reference. With `(?m)`, "^" stands for the start of any line,
 * and the `\s*` after it also takes line feeds. The order of rows in a table is the order in which
 * a pass that walks it records its matches.
 */
#include "lang/rust/patterns.h"

#include <string>

namespace corv::lang::rust {

// `[^;]+` runs across line breaks, so a braced tree spread over several lines is captured whole,
// up to the ";".
const Regex& use_pattern() { return CORV_STATIC_REGEX(R"re((?m)^\s*(?:pub\s*(?:\([^)]*\))?\s+)?use\s+([^;]+);)re"); }

const Regex& pub_use_pattern() { return CORV_STATIC_REGEX(R"re((?m)^\s*pub\s*(?:\([^)]*\))?\s+use\s+([^;]+);)re"); }

// The closing ";" is required, so an inline `mod name { ... }` does not match. For `#[path =
// "a.rs"] mod b;` group 1 is the attribute text, which can then be searched with the path pattern
// below, and group 2 is `b`. Without attributes group 1 is empty.
const Regex& mod_decl_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)^\s*((?:#\s*\[[^\]]*\]\s*)*)(?:pub\s*(?:\([^)]*\)\s*)?)?\s*mod\s+([a-zA-Z_][a-zA-Z0-9_]*)\s*;)re");
}

const Regex& mod_path_attribute_pattern() { return CORV_STATIC_REGEX(R"re(#\s*\[\s*path\s*=\s*"([^"]+)"\s*\])re"); }

// The qualifiers may come in any order and number: `pub(crate) unsafe extern "C" fn init` gives
// `init`.
const Regex& function_context_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)^\s*(?:pub\s*(?:\([^)]*\)\s*)?)?(?:async\s+|const\s+|unsafe\s+|extern(?:\s+"[^"]+")?\s+)*fn\s+([A-Za-z_][A-Za-z0-9_]*))re");
}

const Regex& log_macro_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)(?P<macro>(?:(?:tracing|log)::)?(?:trace|debug|info|warn|error)!|(?:println|eprintln|print|eprint|panic|unimplemented|todo|unreachable)!)\s*\()re");
}

// "ret" is set only when there is an arrow. It runs up to "{" or ";", so it includes a `where`
// clause and trailing blanks.
const Regex& pub_fn_signature_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)^\s*pub\s*(?:\([^)]*\)\s*)?(?:async\s+)?fn\s+([A-Za-z0-9_]+)\s*\((?P<params>[^)]*)\)\s*(?:->\s*(?P<ret>[^{;]+))?)re");
}

const Regex& str_const_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)^\s*(?:pub\s+)?(?:const|static)\s+([A-Za-z0-9_]+)\s*:\s*&str\s*=\s*["']([^"']+)["'])re");
}

// For `app.emit("ready", state)` the target is `"ready"` with its quotes and the payload is
// `state`. An `emit_to` call can match here too, with its first argument as target, so "method" is
// needed to tell the two apart.
const Regex& emit_call_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)\.\s*(?P<method>emit[_a-z]*)\(\s*(?P<target>["'][^"']+["']|&?format!\s*\([^)]*\)|[A-Za-z_][A-Za-z0-9_]*)\s*(?:,\s*(?P<payload>[^)]*))?)re");
}

// Skips the first argument, which may be a string or an expression with one pair of parentheses
// such as `window.label()`. `emit_str_to` is accepted as well.
const Regex& emit_to_call_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)\.\s*emit(?:_str)?_to\(\s*(?:"[^"]*"|[^,()"]*(?:\([^()]*\))?)\s*,\s*(?P<target>["'][^"']+["']|&?format!\s*\([^)]*\)|[A-Za-z_][A-Za-z0-9_]*)\s*(?:,\s*(?P<payload>[^)]*))?)re");
}

const Regex& listen_call_pattern() {
    return CORV_STATIC_REGEX(
        R"re((?m)\.\s*(?:listen|once)[_a-z]*\(\s*(?P<target>["'][^"']+["']|&?format!\s*\([^)]*\)|[A-Za-z_][A-Za-z0-9_]*))re");
}

// Joined at run time with the shared tail, hence the static local in place of the literal macro.
// Group 1 begins right after `command`, so `#[tauri::command(async)]` gives `(async)` with its
// parentheses.
const Regex& tauri_command_fn_pattern() {
    static const Regex pattern =
        Regex::must_compile(std::string(R"re((?m)^\s*#\s*\[\s*(?:tauri::)?command)re") + std::string(kCommandFnTail));
    return pattern;
}

const Regex& tauri_generate_handler_pattern() {
    return CORV_STATIC_REGEX(R"re((?m)(?:tauri::)?generate_handler!\s*\[([^\]]+)\])re");
}

// No blanks are allowed before the declaration, so an indented `main`, such as a method in an impl
// block, does not count.
const Regex& fn_main_pattern() { return CORV_STATIC_REGEX(R"re((?m)^(?:pub\s+)?(?:async\s+)?fn\s+main\s*\()re"); }

const Regex& async_main_attr_pattern() { return CORV_STATIC_REGEX(R"re((?m)^#\[(tokio|async_std)::main\])re"); }


namespace {

// This prefix demands `pub` but may match anywhere. The next one makes `pub` optional and is held
// to a line start instead, so that it finds private items too.
constexpr std::string_view kPubPrefix = R"re(pub\s*(?:\([^)]*\)\s*)?)re";
constexpr std::string_view kLinePrefix = R"re((?m)^\s*(?:pub\s*(?:\([^)]*\)\s*)?)?)re";

// The result keeps only a view of `kind`, so the caller must pass text that outlives the table,
// such as a literal.
KindPattern pub_item(std::string_view kind, std::string_view qualifiers, std::string_view keyword) {
    std::string text = std::string(kPubPrefix) + std::string(qualifiers) + std::string(keyword) + R"re(\s+([A-Za-z0-9_]+))re";
    return {kind, Regex::must_compile(text)};
}

KindPattern local_item(std::string_view kind, std::string_view keyword_part) {
    return {kind, Regex::must_compile(std::string(kLinePrefix) + std::string(keyword_part) + R"re(([A-Za-z_][A-Za-z0-9_]*))re")};
}

}  // namespace

const std::array<KindPattern, 6>& pub_item_patterns() {
    static const std::array<KindPattern, 6> table = [] {
        // Only functions may have `const` among their qualifiers, so `pub const fn f` is found as
        // a function.
        constexpr std::string_view fn_qualifiers = R"re((?:(?:async|const|unsafe)\s+)*)re";
        constexpr std::string_view qualifiers = R"re((?:(?:async|unsafe)\s+)*)re";
        return std::array<KindPattern, 6>{
            pub_item("function", fn_qualifiers, "fn"), pub_item("struct", qualifiers, "struct"),
            pub_item("enum", qualifiers, "enum"),      pub_item("trait", qualifiers, "trait"),
            pub_item("type", qualifiers, "type"),      pub_item("union", qualifiers, "union")};
    }();
    return table;
}

const std::array<KindPattern, 2>& pub_const_patterns() {
    static const std::array<KindPattern, 2> table = [] {
        // The upper-case first letter keeps `pub const fn len` out of the constants, since "fn"
        // cannot match it.
        const std::string name = R"re(([A-Z][A-Za-z0-9_]*))re";
        return std::array<KindPattern, 2>{
            KindPattern{"const", Regex::must_compile(std::string(kPubPrefix) + R"re(const\s+)re" + name)},
            KindPattern{"static",
                        Regex::must_compile(std::string(kPubPrefix) + R"re(static\s+(?:mut\s+)?(?:ref\s+)?)re" + name)}};
    }();
    return table;
}

// The constant row takes lower-case names too, so `const fn f` matches twice: as `f` in the
// function row and as `fn` in the constant row. A pass that uses the table has to drop the second.
const std::array<KindPattern, 8>& item_patterns() {
    static const std::array<KindPattern, 8> table = {
        local_item("function", R"re((?:(?:async|const|unsafe)\s+)*fn\s+)re"),
        local_item("struct", R"re(struct\s+)re"),
        local_item("enum", R"re(enum\s+)re"),
        local_item("trait", R"re(trait\s+)re"),
        local_item("type", R"re(type\s+)re"),
        local_item("union", R"re(union\s+)re"),
        local_item("const", R"re(const\s+)re"),
        local_item("static", R"re(static\s+(?:mut\s+)?(?:ref\s+)?)re"),
    };
    return table;
}

}  // namespace corv::lang::rust
