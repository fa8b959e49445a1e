/*
 * Turns one script or component into a record in a fixed sequence: choose the text to parse, parse
 * it, walk its statements through a shared visitor context, then add component exports, semantic
 * symbols and markup findings. Plain scripts are parsed whole, Vue and Svelte files through their
 * joined script blocks, Astro files through their frontmatter. The steps append to one record, so
 * what earlier steps stored decides which later entries count as duplicates. The markup steps go
 * back to the full source, which the parser did not see.
 */
#include "lang/js/analyze_js_file.h"

#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "common/text/line_index.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/js/components.h"
#include "lang/js/module_visitor.h"
#include "lang/js/parse_mode.h"
#include "lang/js/scope_binder.h"
#include "lang/js/symbol_pass.h"
#include "lang/js/syntax_tree.h"
#include "lang/js/visitor_context.h"
#include "lang/js/vue_events.h"
#include "snapshot/new_file_analysis.h"

namespace corv::analyzer {
namespace {

constexpr std::size_t flow_marker_window = 1000;

// Looks at no more than the first 1000 bytes, so a marker further down does not count. If byte
// 1000 continues a two-byte character begun at 999, the cut moves back to 999; a shorter source is
// searched whole.
bool has_flow_marker(std::string_view source) {
    std::size_t limit = std::min(source.size(), flow_marker_window);
    // Back to a character boundary: never split a UTF-8 sequence.
    while (limit > 0 && limit < source.size() && (static_cast<unsigned char>(source[limit]) & 0xC0) == 0x80) --limit;
    return source.substr(0, limit).find("@flow") != std::string_view::npos;
}

// Unset and badly encoded values both come back as null, so callers need one check; a variable
// that is set but empty still counts as set. The pointer belongs to the environment, so use it
// before anything changes the variable.
const char* env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || !text::is_valid_utf8(value)) return nullptr;
    return value;
}

// The verbose report of a file's parser errors: a heading line, then at
// most five errors.
std::vector<std::string> parse_error_report(std::string_view file_path, const js::Program& program,
                                            const text::LineIndex& lines) {
    const auto& diagnostics = program.diagnostics();
    if (diagnostics.empty() || env_value("CORVANE_VERBOSE") == nullptr) return {};
    std::vector<std::string> report;
    report.push_back("[corvane][debug] Parser errors in " + text::from_utf8_lossy(file_path) + ": " +
                     std::to_string(diagnostics.size()) + " errors");
    // The heading gives the full number of errors even though the list stops at five: with 12
    // errors it says 12 and numbers 1 to 5 follow.
    for (std::size_t i = 0; i < diagnostics.size() && i < 5; ++i) {
        const js::Diagnostic& diagnostic = diagnostics[i];
        std::string location;
        if (!diagnostic.labels.empty()) {
            const text::LinePosition position = lines.position(diagnostic.labels.front().start);
            location = " (line " + std::to_string(position.line) + ", col " + std::to_string(position.column) + ")";
        }
        report.push_back("  [" + std::to_string(i + 1) + "]" + location + " " + diagnostic.message);
    }
    return report;
}

void report_parse_errors(std::string_view file_path, const js::Program& program, const text::LineIndex& lines,
                         AnalysisWarnings* reports) {
    std::vector<std::string> report = parse_error_report(file_path, program, lines);
    if (report.empty()) return;
    // With a list at hand the lines are moved there for the caller to print; otherwise they are
    // joined first, so the whole report reaches stderr as one piece of output.
    if (reports != nullptr) {
        reports->insert(reports->end(), std::make_move_iterator(report.begin()), std::make_move_iterator(report.end()));
        return;
    }
    std::string text;
    for (const std::string& line : report) text += line + "\n";
    std::cerr << text << std::flush;
}

}  // namespace

bool use_tree_sitter_parser() {
    const char* value = env_value("CORVANE_PARSER");
    if (value == nullptr) return false;
    const std::string choice = text::ascii_lower(text::trim(value));
    return choice == "tree-sitter" || choice == "treesitter" || choice == "ts";
}

snapshot::FileAnalysis analyze_js_file(std::string_view source, std::string_view file_path,
                                       const std::filesystem::path& root_path, const ResolverContext& resolver_context,
                                       const JsImportResolver* js_import_resolver, std::string record_path,
                                       const js::CommandNameFilters& command_filters,
                                       AnalysisWarnings* reports) {
    using js::ComponentKind;
    const ComponentKind component = js::component_kind_for_path(file_path);
    // A Svelte module (`.svelte.ts`) is left out: it is an ordinary script that gets rune exports
    // but no component default export.
    const bool is_component =
        component == ComponentKind::vue || component == ComponentKind::svelte || component == ComponentKind::astro;
    const bool is_flow = has_flow_marker(source);

    // Owns the joined script text that parsed_text may view, so it has to stay in scope for as
    // long as the program, the context and the later passes use that view.
    std::string component_script;
    std::string_view parsed_text = source;
    if (component == ComponentKind::vue || component == ComponentKind::svelte) {
        component_script = js::extract_script_blocks(source);
        parsed_text = component_script;
    } else if (component == ComponentKind::astro) {
        const auto frontmatter = js::find_frontmatter(source);
        // Without frontmatter an empty text is parsed, so the file still gets its record and its
        // default export.
        parsed_text = frontmatter ? source.substr(frontmatter->first, frontmatter->second - frontmatter->first)
                                  : std::string_view{};
    }

    js::ParseMode mode = js::parse_mode_for_path(file_path);
    const std::string_view extension = js::file_extension(file_path);
    if (extension == "tsx" || extension == "jsx") mode.jsx = true;

    const std::unique_ptr<js::Program> program = js::parse(parsed_text, mode);
    // The parser's offsets count from the start of parsed_text, so the index must be built on that
    // text and not on source.
    const text::LineIndex lines(parsed_text);
    report_parse_errors(file_path, *program, lines, reports);

    js::JsVisitorContext context{new_file_analysis(std::move(record_path)),
                                 file_path,
                                 root_path,
                                 parsed_text,
                                 lines,
                                 resolver_context,
                                 js_import_resolver,
                                 command_filters,
                                 {}};
    // Leading directives such as "use strict" are not visited. The first other statement ends the
    // prologue for good, so a bare string further down is visited like any statement.
    bool in_prologue = true;
    for (const js::Node& statement : program->statements()) {
        in_prologue = in_prologue && js::is_directive(statement);
        if (!in_prologue) js::visit_js_module(context, statement);
    }
    snapshot::FileAnalysis& record = context.record;

    if (component == ComponentKind::svelte || component == ComponentKind::svelte_module) {
        js::record_svelte_runes(record, parsed_text);
    }
    // Runs after the module visitor, so an export it already stored under the same name and kind
    // is kept and not doubled.
    if (is_component) js::record_component_default_export(record, file_path);
    record.is_flow_file = is_flow;

    const js::SemanticModel semantics = js::analyze_semantics(*program);
    // If the semantic analysis reports an error, the whole symbol pass is skipped; what the
    // visitor and the rune step recorded stays.
    if (semantics.errors.empty()) js::collect_semantic_symbols(record, semantics, parsed_text, lines);

    if (component == ComponentKind::vue || component == ComponentKind::svelte) {
        // The markup: the text outside the script and style blocks.
        js::record_markup_invokes(record, source);
        const std::string template_text = js::svelte_template_text(source);
        if (component == ComponentKind::vue) {
            js::record_vue_component_events(record, source);
            js::record_template_uses(record, js::collect_vue_template_usages(source));
        } else {
            js::record_svelte_snippets(record, template_text);
            js::record_template_uses(record, js::extract_svelte_template_usages(template_text));
        }
        for (const std::string& specifier : js::markup_dynamic_imports(template_text)) {
            js::record_dynamic_import(context, specifier);
        }
    }
    // `record` refers to this same object, so the move has to come after its last use. The
    // explicit move is needed because a member of a local is not moved implicitly on return.
    return std::move(context.record);
}

}  // namespace corv::analyzer
