/*
 * Searches the given text for signs of code created at run time and stores them in the record.
 * Nothing is parsed, so a match inside a comment or string counts too. record_dynamic_imports
 * appends to the record's list, while the other two build a new list and replace the one the
 * record held. The three share no state and do not depend on each other's order.
 */
#include "lang/python/dynamic.h"

#include <cstdint>
#include <string>
#include <vector>

#include "common/regex/regex.h"
#include "common/text/lines.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"

namespace corv::lang::python {

namespace {

// Group 1 is the first argument with its quotes: `importlib.import_module("a.b", pkg)` gives
// `"a.b"`. `\s*` also crosses line breaks, so the argument may stand on the next line.
const regex::Regex& python_importlib_call() {
    return CORV_STATIC_REGEX(R"(importlib\.import_module\(\s*([^)]+?)\s*(?:,|\)))");
}
const regex::Regex& python_dunder_import() { return CORV_STATIC_REGEX(R"(__import__\(\s*([^)]+?)\s*(?:,|\)))"); }
const regex::Regex& sys_modules_named() { return CORV_STATIC_REGEX(R"(sys\.modules\[['"]([^'"]+)['"]\]\s*=\s*(\w+))"); }
const regex::Regex& sys_modules_self() { return CORV_STATIC_REGEX(R"(sys\.modules\[__name__\]\s*=\s*(\w+))"); }

constexpr std::size_t kTemplateChars = 100;
// Each form keeps its parenthesis for the search; record_exec_templates cuts it off to get the
// call type.
constexpr std::string_view kExecForms[] = {"exec(", "eval(", "compile("};

bool is_template(std::string_view rest) {
    return (text::contains(rest, "{") && text::contains(rest, "}")) ||
           text::contains_any(rest, {"%s", "%d", "%r", "%("});
}

// Decodes UTF-8, so letters beyond ASCII count. Empty text passes, which is why the caller tests
// for it first.
bool is_word(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = text::decode_next(text, at);
        if (c != U'_' && !text::is_alphanumeric(c)) return false;
    }
    return true;
}

// The name a generated "def "/"class " gets before its placeholder.
void add_generated_prefix(std::string_view rest, std::string_view keyword, std::vector<std::string>& prefixes) {
    const std::size_t found = rest.find(keyword);
    if (found == std::string_view::npos) return;
    std::string_view after = rest.substr(found + keyword.size());
    // `%` is preferred as the cut and `{` is tried only without one. `def get_%s` gives `get_`;
    // `class {name}` leaves an empty prefix and adds nothing.
    std::size_t cut = after.find('%');
    if (cut == std::string_view::npos) cut = after.find('{');
    if (cut == std::string_view::npos) return;
    std::string_view prefix = text::trim(after.substr(0, cut));
    if (!prefix.empty() && is_word(prefix)) prefixes.emplace_back(prefix);
}

}  // namespace

void record_dynamic_imports(std::string_view text, snapshot::FileAnalysis& record) {
    for (const regex::Regex* pattern : {&python_importlib_call(), &python_dunder_import()}) {
        for (const regex::Captures& call : pattern->captures_all(text)) {
            record.dynamic_imports.emplace_back(text::trim(call.str(1)));
        }
    }
}

void record_exec_templates(std::string_view text, snapshot::FileAnalysis& record) {
    std::vector<snapshot::DynamicExecTemplate> templates;
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        for (std::string_view form : kExecForms) {
            // Each form is looked up once per line, but different forms add up: `exec(compile(`
            // with a template gives two entries.
            const std::size_t found = line.find(form);
            if (found == std::string_view::npos) continue;
            const std::string_view rest = line.substr(found + form.size());
            if (!is_template(rest)) continue;
            snapshot::DynamicExecTemplate entry;
            // Shortens only the stored text, by characters and not bytes; the prefixes below are
            // searched in the full rest.
            entry.template_text = std::string(text::truncate_chars(rest, kTemplateChars));
            add_generated_prefix(rest, "def ", entry.generated_prefixes);
            add_generated_prefix(rest, "class ", entry.generated_prefixes);
            entry.line = number;
            entry.call_type = std::string(form.substr(0, form.size() - 1));
            templates.push_back(std::move(entry));
        }
    });
    record.dynamic_exec_templates = std::move(templates);
}

void record_sys_modules_injections(std::string_view text, snapshot::FileAnalysis& record) {
    std::vector<snapshot::SysModulesInjection> injections;
    if (!text::contains(text, "sys.modules[")) {
        // The empty list is stored as well, replacing whatever was there.
        record.sys_modules_injections = std::move(injections);
        return;
    }
    text::for_each_line(text, [&](std::string_view line, std::uint64_t number) {
        if (!text::contains(line, "sys.modules[")) return;
        for (const regex::Captures& match : sys_modules_named().captures_all(line)) {
            injections.push_back({.module_name = std::string(match.str(1)), .line = number, .value = std::string(match.str(2))});
        }
        for (const regex::Captures& match : sys_modules_self().captures_all(line)) {
            // The literal `__name__` stands in as module name, since the key is not a quoted
            // string.
            injections.push_back({.module_name = "__name__", .line = number, .value = std::string(match.str(1))});
        }
    });
    record.sys_modules_injections = std::move(injections);
}

}  // namespace corv::lang::python
