/*
 * Runs the editor's commands and shows what they produce. The entry point refuses unknown ids,
 * hands the atlas card to the backend, and gives the rest to a one-shot object that reads the
 * workspace root and the snapshot once, then picks a handler by command id. Most handlers build a
 * Markdown page, which is written under the project's cache and then opened in the client;
 * navigation and the report open an existing file instead. A client that cannot show documents
 * gets a message in its place. Success answers with the shown document's URI, or with the
 * backend's own answer for the card.
 */
#include "language-server/src/editor/editor_commands.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "common/paths/paths.h"
#include "language-server/src/backend/execute_command.h"
#include "language-server/src/diagnostics/file_uri.h"
#include "language-server/src/impact/impact_request.h"
#include "language-server/src/protocol/editor_command_ids.h"
#include "language-server/src/snapshot/cycle_hits.h"
#include "language-server/src/snapshot/document_match.h"
#include "language-server/src/snapshot/editor_passes.h"
#include "language-server/src/snapshot/importer_sites.h"
#include "output/markdown_code.h"
#include "snapshot/cache_layout.h"
#include "support/fs_utils.h"

namespace corv::lsp::editor {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using Answer = Result<json, jsonrpc::ResponseError>;

jsonrpc::ResponseError refusal(std::string_view command, std::string message) {
    // The command id travels as JSON text in the error's data, so a client can tell which command
    // failed without parsing the message.
    return {jsonrpc::kInvalidParams, std::move(message), json{{"command", command}}.dump()};
}

// "[`path:line`](<uri#Lline>)", or the code span alone when the path has no URI.
std::string file_link(std::string_view path, std::uint64_t line, const fs::path& root) {
    const std::string shown = line > 0 ? std::string(path) + ":" + std::to_string(line) : std::string(path);
    const auto uri = diagnostics::path_to_file_uri(path, root);
    if (!uri) return output::markdown_code_span(shown);
    return "[" + output::markdown_code_span(shown) + "](<" + *uri + (line > 0 ? "#L" + std::to_string(line) : "") + ">)";
}

// One execution of one command. The root and the snapshot are read in the constructor and kept, so
// all steps of a handler work from the same state. Both can be none: `run` checks the root for
// every command, while the snapshot is checked only on the paths that need it.
class CommandRun {
public:
    CommandRun(const backend::Backend& backend, const ClientWindow& window, std::string command, json arguments)
        : window_(window), command_(std::move(command)), arguments_(std::move(arguments)) {
        root_ = std::get<0>(backend::workspace_root(backend, nullptr));
        loaded_ = snapshot_state::editor_snapshot(*backend.snapshot);
    }

    Answer run() {
        // This check has to come first, because `show_page` and `report` dereference `root_`
        // without testing it again.
        if (!root_) return refusal(command_, command_ + " requires a known workspace root");
        if (command_ == "corvane.analyzeImpact") return with_file([this](const auto& file) { return impact(file); });
        if (command_ == "corvane.findImporters") return with_file([this](const auto& file) { return importers(file); });
        if (command_ == "corvane.checkDeadExports") {
            return with_file([this](const auto& file) { return dead_exports(file); });
        }
        if (command_ == "corvane.openReport") return report();
        if (command_ == "corvane.navigateToFile") return navigate();
        if (command_ == "corvane.showCycleDetails") return cycle_from_chain();
        return cycle_from_members();  // corvane.showCycles, corvane.analyzeCycle
    }

private:
    const json& first_argument() const {
        // The static null gives the returned reference something to point to when there is no
        // argument. Callers then see a value that is neither object nor string and take their
        // ordinary refusal path.
        static const json none;
        return arguments_.is_array() && !arguments_.empty() ? arguments_.front() : none;
    }

    // None covers a missing argument, an argument that is not an object, an absent member and a
    // member of another type, so callers need a single test.
    std::optional<std::string> string_member(std::string_view name) const {
        const json& argument = first_argument();
        if (!argument.is_object()) return std::nullopt;
        const auto found = argument.find(name);
        if (found == argument.end() || !found->is_string()) return std::nullopt;
        return found->get<std::string>();
    }

    // Shared entry of the commands that act on one file: `body` runs only with a `file` string and
    // a loaded snapshot, so it may dereference `loaded_`. The match passed to it is a temporary
    // that lives until `body` returns, so a body must not keep a reference to it.
    template <class Body>
    Answer with_file(Body body) {
        const auto file = string_member("file");
        if (!file) return refusal(command_, command_ + " requires one argument object with a `file` string");
        if (!loaded_) return refusal(command_, "no snapshot loaded yet");
        return body(snapshot_state::DocumentMatch(*file, loaded_->root));
    }

    // Writes the page under the project's cache and shows it.
    Answer show_page(std::string_view name, const std::string& markdown) {
        const fs::path directory = snapshot::project_cache_dir(*root_) / "editor";
        std::error_code failed;
        // A failure here is not reported on its own; the write below then fails and its error
        // reaches the client.
        fs::create_directories(directory, failed);
        const fs::path page = directory / (std::string(name) + ".md");
        // The page name is fixed per kind of page, so a new run replaces the previous page of that
        // kind. Mode 0600 lets only the owner read and write it.
        if (auto written = fs_utils::write_file_atomic(page, markdown, 0600, fs_utils::Flush::in_cache); !written) {
            return refusal(command_, "cannot write " + page.string() + ": " + written.error().message);
        }
        const auto uri = diagnostics::file_uri(paths::from_native(page));
        if (!uri) return refusal(command_, "cannot name " + page.string() + " as a file URI");
        return show(*uri, false, markdown);
    }

    // The answer is the same whether the document was opened or the fallback text was sent, so the
    // caller can't tell from it which one happened.
    Answer show(const std::string& uri, bool external, const std::string& fallback) {
        if (window_.shows_documents) {
            json params = {{"uri", uri}, {"takeFocus", true}};
            if (external) params["external"] = true;
            window_.show_document(params);
        } else {
            window_.show_message(fallback);
        }
        return json{{"uri", uri}};
    }

    // The name used in headings and as the impact target: the path relative to the project where
    // there is one, otherwise the document's path as matched.
    std::string document_name(const snapshot_state::DocumentMatch& file) const {
        return file.relative_path().value_or(std::string(file.document_path()));
    }

    Answer impact(const snapshot_state::DocumentMatch& file) {
        const std::string target = document_name(file);
        // The query runs on the relative name with transitive importers switched on, which is what
        // fills the second list of the page.
        const json found = impact::run_impact_query(*loaded_->snapshot, {{"target", target}, {"transitive", true}});
        std::string page = "# Impact of " + output::markdown_code_span(target) + "\n\n";
        page += "Blast severity: " + found.value("blast_severity", std::string()) + " (" +
                std::to_string(found.value("total", 0)) + " affected files)\n";
        for (const auto& [title, key] :
             {std::pair{"Direct importers", "direct"}, std::pair{"Transitive importers", "transitive"}}) {
            page += std::string("\n## ") + title + "\n\n";
            const json& list = found.at(key);
            if (list.empty()) page += "None.\n";
            for (const json& entry : list) {
                page += "- " + file_link(entry.value("path", std::string()), 0, loaded_->root) + " (depth " +
                        std::to_string(entry.value("depth", 0)) + ")\n";
            }
        }
        for (const json& warning : found.at("warnings")) page += "\n> " + warning.get<std::string>() + "\n";
        return show_page("impact", page);
    }

    Answer importers(const snapshot_state::DocumentMatch& file) {
        const snapshot_state::DocumentImporters importers(*loaded_, file);
        const auto symbol = string_member("symbol");
        // Without a `symbol` argument the lookup gets none, and the heading then names the file
        // alone.
        const auto sites = importers.sites(symbol);
        std::string page = "# Importers of " + (symbol ? output::markdown_code_span(*symbol) + " from " : std::string()) +
                           output::markdown_code_span(document_name(file)) + "\n\n";
        if (sites.empty()) page += "None.\n";
        for (const snapshot_state::ImporterSite& site : sites) {
            page += "- " + file_link(site.path, site.line, loaded_->root) + "\n";
        }
        return show_page("importers", page);
    }

    Answer dead_exports(const snapshot_state::DocumentMatch& file) {
        const auto symbol = string_member("symbol");
        std::string page = "# Dead exports of " + output::markdown_code_span(document_name(file)) + "\n\n";
        bool listed = false;
        bool symbol_dead = false;
        // The list is filtered by file only, so it shows the document's other dead exports even
        // when a symbol was asked for. The symbol is compared after that filter, so an export of
        // the same name in another file does not count as a hit.
        for (const auto& dead : *loaded_->passes->dead_exports()) {
            if (!file(dead.file)) continue;
            listed = true;
            symbol_dead = symbol_dead || (symbol && dead.symbol == *symbol);
            page += "- " + output::markdown_code_span(dead.symbol) + " at " + file_link(dead.file, dead.line.value_or(0), loaded_->root) +
                    " [" + dead.confidence + " confidence]: " + dead.reason + "\n";
        }
        if (!listed) page += "None.\n";
        if (symbol) {
            page += "\n" + output::markdown_code_span(*symbol) +
                    (symbol_dead ? " is reported as a dead export.\n" : " is not reported as a dead export.\n");
        }
        return show_page("dead-exports", page);
    }

    // Takes the members in import order, each importing the next. It tests `loaded_` itself
    // because the cycle commands do not go through `with_file`.
    Answer cycle_page(const std::vector<std::string>& members) {
        if (members.empty()) return refusal(command_, command_ + " requires the members of a cycle");
        if (!loaded_) return refusal(command_, "no snapshot loaded yet");
        std::string page = "# Import cycle (" + snapshot_state::describe_cycle_size(members.size()) + ")\n\n";
        for (std::size_t at = 0; at < members.size(); ++at) {
            const std::string& member = members[at];
            // The modulo closes the ring: with three members, index 2 gives (2 + 1) % 3 = 0, so
            // the last one is listed as importing the first.
            const std::string& next = members[(at + 1) % members.size()];
            const auto line =
                snapshot_state::cycle_import_line(*loaded_->snapshot, loaded_->passes->file_names(), members, member);
            // When no import line is found, the value 0 makes the link point to the file without a
            // line.
            page += std::to_string(at + 1) + ". " + file_link(member, line.value_or(0), loaded_->root) + " imports " +
                    output::markdown_code_span(next) + "\n";
        }
        page += "\nRemoving or inverting any one of these imports breaks the cycle.\n";
        return show_page("cycle", page);
    }

    Answer cycle_from_chain() {
        // The chain text is the second argument, unlike the other commands, which read the first.
        // The local copy must outlive the loop, since `rest` is a view into its string.
        const json chain = arguments_.is_array() && arguments_.size() > 1 ? arguments_[1] : json();
        if (!chain.is_string()) return refusal(command_, command_ + " requires the cycle's chain text");
        std::vector<std::string> members;
        std::string_view rest = chain.get_ref<const std::string&>();
        constexpr std::string_view kArrow = " -> ";
        while (true) {
            const std::size_t arrow = rest.find(kArrow);
            // For `a.ts -> b.ts`, the first pass takes `a.ts` and drops 8 characters, the name and
            // the arrow. The second finds no arrow, so `substr` with `npos` takes all of `b.ts`
            // and the loop ends.
            members.emplace_back(rest.substr(0, arrow));
            if (arrow == std::string_view::npos) break;
            rest.remove_prefix(arrow + kArrow.size());
        }
        return cycle_page(members);
    }

    Answer cycle_from_members() {
        const json& argument = first_argument();
        const json cycle = argument.is_object() ? argument.value("cycle", json()) : json();
        std::vector<std::string> members;
        if (cycle.is_array()) {
            for (const json& member : cycle) {
                // Entries that are not strings are dropped; if none remain, `cycle_page` refuses
                // the empty list.
                if (member.is_string()) members.push_back(member.get<std::string>());
            }
        }
        return cycle_page(members);
    }

    Answer navigate() {
        const json& argument = first_argument();
        if (!argument.is_string()) return refusal(command_, command_ + " requires a file path");
        if (!loaded_) return refusal(command_, "no snapshot loaded yet");
        const std::string wanted = argument.get<std::string>();
        const auto& files = loaded_->snapshot->files;
        const snapshot_state::DocumentMatch match(wanted, loaded_->root);
        // Only a file of the snapshot is opened: a path never leads out of the project.
        const auto file = std::find_if(files.begin(), files.end(), [&](const snapshot::FileAnalysis& candidate) {
            // The argument may equal the stored path or match it as a document path. The URI is
            // then built from the stored path, not from the argument.
            return candidate.path == wanted || match(candidate.path);
        });
        if (file == files.end()) return refusal(command_, "not a file of the project: " + wanted);
        const auto uri = diagnostics::path_to_file_uri(file->path, loaded_->root);
        if (!uri) return refusal(command_, "cannot name " + file->path + " as a file URI");
        return show(*uri, false, "corvane: open " + file->path);
    }

    Answer report() {
        const fs::path bucket = snapshot::project_cache_dir(*root_);
        // The order is the preference: the report under `latest` wins over the one directly in the
        // bucket. This command needs no snapshot, only the root.
        for (const fs::path& candidate : {bucket / "latest" / "report.html", bucket / "report.html"}) {
            std::error_code failed;
            // The overload with an error code makes a missing or unreadable candidate count as
            // absent instead of throwing.
            if (!fs::is_regular_file(candidate, failed)) continue;
            const auto uri = diagnostics::file_uri(paths::from_native(candidate));
            if (!uri) break;
            // External asks the client to open the report outside the editor, as it is HTML and
            // not a page for a text view.
            return show(*uri, true, "corvane report: " + candidate.string());
        }
        const std::string missing = "no report for this project yet: run `corv report` in " + root_->string();
        window_.show_message("corvane: " + missing);
        return refusal(command_, missing);
    }

    // Held by reference, so the window has to outlive the run; the object is created and finished
    // within one statement of `execute_editor_command`.
    const ClientWindow& window_;
    std::string command_;
    json arguments_;
    std::optional<fs::path> root_;
    std::optional<snapshot_state::EditorSnapshot> loaded_;
};

}  // namespace

Answer execute_editor_command(const backend::Backend& backend, const json& params, const ClientWindow& window) {
    const json command = params.is_object() ? params.value("command", json()) : json();
    // A missing or non-string command becomes an empty name and goes through the same lookup as
    // any other id.
    const std::string name = command.is_string() ? command.get<std::string>() : std::string();
    if (std::find(protocol::kEditorCommandIds.begin(), protocol::kEditorCommandIds.end(), name) ==
        protocol::kEditorCommandIds.end()) {
        return jsonrpc::ResponseError{jsonrpc::kInvalidParams,
                                      "corvane-lsp does not handle executeCommand `" + name + "`", std::nullopt};
    }
    // Handled before a `CommandRun` exists, so no snapshot is read for it. Showing the card is a
    // side effect: if its path yields no URI, nothing is shown and the backend's answer is still
    // returned unchanged.
    if (name == "corvane.openAtlasCard") {
        const auto root = std::get<0>(backend::workspace_root(backend, nullptr));
        auto answer = backend::execute_command(params, root);
        if (!answer) return answer;
        if (const auto uri = diagnostics::file_uri(paths::from_native((*answer)["card_path"].get<std::string>()))) {
            if (window.shows_documents) {
                window.show_document({{"uri", *uri}, {"takeFocus", true}});
            } else {
                window.show_message("corvane atlas card: " + (*answer)["card_path"].get<std::string>());
            }
        }
        return answer;
    }
    return CommandRun(backend, window, name, params.is_object() ? params.value("arguments", json::array()) : json())
        .run();
}

}  // namespace corv::lsp::editor
