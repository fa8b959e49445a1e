/*
 * Loading runs in steps that each can end the work: test that the file exists, read it through the
 * confined reader, admit the text, then parse it. Parsing finds the `scopes` table and hands each
 * entry to read_scope, which checks the types by hand and builds one NamedScope. Failures travel
 * as values in the returned variant, so a caller gets either the full map or one failure, not a
 * partial map.
 */
#include "findings/scopes/named_scopes.h"

#include <system_error>
#include <toml++/toml.h>

#include "common/error/result.h"
#include "common/toml/toml_bounds.h"
#include "support/path_confinement.h"
#include "support/toml_admission.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

NamedScopesFailure parse_failure(std::string error) {
    return {.kind = NamedScopesFailure::Kind::Parse, .error = std::move(error)};
}

std::string at(const toml::node& node) {
    const toml::source_position begin = node.source().begin;
    // A node without a known source position tests false here, and the message then simply ends
    // without a location.
    if (!begin) return "";
    return " at line " + std::to_string(begin.line) + " column " + std::to_string(begin.column);
}

std::variant<NamedScope, NamedScopesFailure> read_scope(std::string_view name, const toml::node& node) {
    const toml::table* table = node.as_table();
    if (table == nullptr) return parse_failure("invalid type for scope `" + std::string(name) + "`: expected a table" + at(node));
    NamedScope scope;
    if (const toml::node* description = table->get("description")) {
        const auto text = description->value<std::string>();
        if (!description->is_string() || !text) {
            return parse_failure("invalid type for `description`: expected a string" + at(*description));
        }
        scope.description = *text;
    }
    const toml::node* selectors = table->get("selectors");
    if (selectors == nullptr) return parse_failure("missing field `selectors`" + at(node));
    const toml::array* list = selectors->as_array();
    if (list == nullptr) return parse_failure("invalid type for `selectors`: expected a sequence" + at(*selectors));
    // An empty array is accepted and gives a scope with no selectors.
    for (const toml::node& selector : *list) {
        if (!selector.is_string()) return parse_failure("invalid type for a selector: expected a string" + at(selector));
        // The dereference depends on the is_string check just before it.
        scope.selectors.push_back(*selector.value<std::string>());
    }
    return scope;
}

}  // namespace

std::string NamedScopesFailure::message() const {
    return std::string(kind == Kind::Read ? "failed to read" : "failed to parse") + " .corvane/scopes.toml: " + error;
}

std::variant<NamedScopes, NamedScopesFailure> parse_named_scopes(std::string_view text) {
    toml::table document;
    try {
        // toml++ reports syntax errors by throwing; the catch turns them into a Parse failure,
        // with the position worded as at() words it.
        document = toml::parse(text, std::string_view("scopes.toml"));
    } catch (const toml::parse_error& failure) {
        std::string error(failure.description());
        if (const toml::source_position begin = failure.source().begin) {
            error += " at line " + std::to_string(begin.line) + " column " + std::to_string(begin.column);
        }
        return parse_failure(std::move(error));
    }
    NamedScopes scopes;
    const toml::node* table = document.get("scopes");
    // A document without a `scopes` key is valid and means no named scopes.
    if (table == nullptr) return scopes;
    const toml::table* entries = table->as_table();
    if (entries == nullptr) return parse_failure("invalid type for `scopes`: expected a table" + at(*table));
    for (const auto& [name, node] : *entries) {
        auto scope = read_scope(name.str(), node);
        // The first bad scope ends the parse. The table iterates in key order, so with two bad
        // scopes the one reported is the first by name, not by place in the file.
        if (auto* failure = std::get_if<NamedScopesFailure>(&scope)) return std::move(*failure);
        scopes.emplace(std::string(name.str()), std::get<NamedScope>(std::move(scope)));
    }
    return scopes;
}

std::variant<NamedScopes, NamedScopesFailure> load_named_scopes(const fs::path& root) {
    const fs::path file = root / ".corvane" / "scopes.toml";
    std::error_code missing;
    (void)fs::status(file, missing);
    // status reports a missing file through the error code, so a repository without this file gets
    // an empty map instead of a Read failure.
    if (missing) return NamedScopes{};
    Result<std::string> text = check_file_within_root(root, file);
    if (!text) return NamedScopesFailure{.kind = NamedScopesFailure::Kind::Read, .error = render_display(text.error())};
    // Admission comes before parsing, so refused text does not reach toml::parse. The dereference
    // below relies on refusal() giving a reason for text that was not admitted.
    if (!fs_utils::admit_toml_text(*text, ".corvane/scopes.toml")) {
        return NamedScopesFailure{.kind = NamedScopesFailure::Kind::Parse, .error = *toml_bounds::refusal(*text)};
    }
    return parse_named_scopes(*text);
}

}  // namespace corv::analyzer::findings
