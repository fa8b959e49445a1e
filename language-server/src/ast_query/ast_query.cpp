/*
 * Runs one tree-sitter query over the snapshot's files and answers with JSON, or with a typed
 * error that a visitor turns into its protocol form. A request builds one Runner, which picks
 * candidate files, compiles the query once per grammar, queries the files in parallel tasks and
 * merges their captures in candidate order. Compilation has to finish before the tasks start,
 * because they read the compiled queries and the limit without a lock. The tasks share a Budget,
 * and once it runs out the whole request fails rather than returning a partial answer.
 */
#include "language-server/src/ast_query/ast_query.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>

#include "common/concurrency/indexed_tasks.h"
#include "common/glob/glob.h"
#include "common/paths/paths.h"
#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "language-server/src/documents/live_languages.h"
#include "language-server/src/process/logging.h"
#include "language-server/src/protocol/param_values.h"
#include "support/file_text.h"
#include "support/path_confinement.h"
#include "syntax-extractors/src/parsed_source.h"

namespace corv::lsp::ast_query {

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kLibraryPrefix = "@library/";

struct QueryDeleter {
    void operator()(TSQuery* query) const { ts_query_delete(query); }
};
struct CursorDeleter {
    void operator()(TSQueryCursor* cursor) const { ts_query_cursor_delete(cursor); }
};
struct LanguageDeleter {
    void operator()(const TSLanguage* language) const { ts_language_delete(language); }
};

// A query compiled for one grammar, kept for the request.
struct CompiledQuery {
    // Members are destroyed in reverse order, so the query is deleted before the language it was
    // compiled for. Keep this order.
    std::unique_ptr<const TSLanguage, LanguageDeleter> language;
    std::unique_ptr<TSQuery, QueryDeleter> query;
};

// The return after the switch serves TSQueryErrorNone as well as a value that has no case here.
std::string_view error_name(TSQueryError error) {
    switch (error) {
        case TSQueryErrorSyntax: return "invalid syntax";
        case TSQueryErrorNodeType: return "invalid node type";
        case TSQueryErrorField: return "invalid field name";
        case TSQueryErrorCapture: return "invalid capture name";
        case TSQueryErrorStructure: return "impossible pattern";
        case TSQueryErrorLanguage: return "incompatible language";
        case TSQueryErrorNone: break;
    }
    return "invalid query";
}

// The compiler's complaint with the 1-based line and byte column of `offset`.
QueryCompileError compile_error(std::string_view source, std::uint32_t offset, TSQueryError kind) {
    // The offset is clamped so the iterator arithmetic and substr below stay inside the text, even
    // for an offset past its end.
    const std::size_t at = std::min<std::size_t>(offset, source.size());
    const std::size_t line_start = source.rfind('\n', at == 0 ? 0 : at - 1);
    QueryCompileError error;
    error.line = 1 + static_cast<std::uint64_t>(std::count(source.begin(), source.begin() + at, '\n'));
    // For "(a)\n(b" and offset 5 the last newline before it is at 3, so the line is 2 and the
    // column 1 + 5 - 3 - 1 = 2. Offset 0 is handled apart: in a text that starts with a newline,
    // rfind reports position 0, and the subtraction would wrap around.
    error.col = 1 + (line_start == std::string_view::npos || at == 0 ? at : at - line_start - 1);
    // The word that stopped the compiler, as far as it is a token.
    std::size_t end = at;
    // The token ends at white space, a parenthesis, the end of the text or 40 bytes. With offset 1
    // in "(foo_bar) @x" and a node type error, the message is "invalid node type at `foo_bar`".
    // The byte cut may split a multi-byte character, hence the lossy conversion below.
    while (end < source.size() && end - at < 40 && !text::is_white_space(static_cast<unsigned char>(source[end])) &&
           source[end] != ')' && source[end] != '(') {
        ++end;
    }
    error.message = std::string(error_name(kind));
    if (end > at) error.message += " at `" + text::from_utf8_lossy(source.substr(at, end - at)) + "`";
    return error;
}

// Neither '/' nor '.' is accepted, so a name becomes a single file name and cannot walk to another
// folder when the library path is built from it.
bool valid_library_name(std::string_view name) {
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

// Strips repeated prefixes too: "././src/a.ts" becomes "src/a.ts". A leading "../" is left alone.
// The result is a view into the argument's text, which must outlive it.
std::string_view without_dot_slash(std::string_view path) {
    while (path.starts_with("./")) path.remove_prefix(2);
    return path;
}

// Shared by the request's threads: the deadline, the cancel flag, and
// whether either stopped the request.
struct Budget {
    Clock::time_point deadline;
    const concurrency::CancelFlag& cancel;
    std::atomic<bool> ran_out = false;

    // The flag latches: nothing resets it, so once one thread sees the cancel flag or the
    // deadline, later calls from the others return true as well. Relaxed order is enough because
    // the flag guards no other data.
    bool exhausted() {
        if (cancel.raised() || Clock::now() >= deadline) ran_out.store(true, std::memory_order_relaxed);
        return ran_out.load(std::memory_order_relaxed);
    }
};

// Tree-sitter calls this while a cursor advances, and true makes it stop. That lets a long search
// inside a single file end without waiting for its next match.
bool halt_query(TSQueryCursorState* state) { return static_cast<Budget*>(state->payload)->exhausted(); }

// One candidate file with its grammar's query.
struct Job {
    std::string_view rel;
    const syntax::ExtractorLanguage* extractor = nullptr;
    const CompiledQuery* query = nullptr;
};

// What one file gave: its first captures (no more than the request keeps)
// and how many it had.
struct FileMatches {
    std::vector<json> captures;
    std::uint64_t total = 0;
    bool queried = false;
    bool live = false;
};

class Runner {
public:
    // The deadline is fixed here, so time spent selecting files and compiling queries counts
    // against the budget too. Inputs and parameters are held by reference and must outlive the
    // runner.
    Runner(const AstQueryInputs& inputs, const json& params)
        : inputs_(inputs),
          params_(params),
          budget_{Clock::now() + inputs.budget, inputs.cancel},
          confinement_(inputs.root) {}

    Result<json, AstQueryError> run() {
        const std::string language = std::string(text::trim(params_.value("language", std::string("auto"))));
        const syntax::ExtractorLanguage* fixed = nullptr;
        // An empty language and "auto" in any letter case mean no language filter. Another name
        // must match an extractor, or the request fails before a file is looked at.
        if (!language.empty() && text::ascii_lower(language) != "auto") {
            fixed = documents::extractor_for_name(language);
            if (fixed == nullptr) return AstQueryError{LanguageUnsupported{language}};
        }
        limit_ = protocol::optional_count(params_, "limit").value_or(kDefaultLimit);

        auto candidates = select_candidates();
        if (!candidates) return candidates.take_error();
        // Queries compile in candidate order, so the first file whose grammar
        // refuses the query names the error, as a walk file by file would.
        std::vector<Job> jobs;
        for (std::string_view rel : *candidates) {
            const syntax::ExtractorLanguage* extractor = documents::extractor_for_path(rel);
            // Files without an extractor, or of another language than the requested one, are
            // skipped silently. If this leaves no job, the answer is a success with zero matches,
            // unlike an empty scope, which is an error.
            if (extractor == nullptr || (fixed != nullptr && extractor->name != fixed->name)) continue;
            auto query = query_for(*extractor);
            if (!query) return query.take_error();
            // The job keeps a pointer into compiled_. That works because std::map never moves its
            // elements when later grammars are added.
            jobs.push_back({rel, extractor, *query});
        }
        // One slot per job, sized up front: each task writes only its own slot, so no lock is
        // needed, and the merge order doesn't depend on which task finishes first.
        std::vector<FileMatches> found(jobs.size());
        corv::concurrency::run_indexed_tasks(jobs.size(), 0, [&](std::size_t index) {
            if (budget_.exhausted()) return false;
            query_file(jobs[index], found[index]);
            // A halted cursor looks just like one that has no more matches, so the flag is checked
            // again after the file.
            return !budget_.ran_out.load(std::memory_order_relaxed);
        });
        // A raised cancel flag and a passed deadline both end here as QueryTimeout, and captures
        // already collected are dropped.
        if (budget_.ran_out.load()) return AstQueryError{QueryTimeout{}};

        std::vector<json> matches;
        std::uint64_t total = 0;
        std::uint64_t live_files = 0;
        std::uint64_t disk_files = 0;
        for (FileMatches& file : found) {
            total += file.total;
            if (file.queried) ++(file.live ? live_files : disk_files);
            for (json& capture : file.captures) {
                // This leaves only the inner loop, so totals and file counts still cover the
                // remaining files. With a limit of 100 and two files of 150 and 30 captures, the
                // slots hold 100 and 30, the answer holds the first 100, total is 180 and
                // truncated is true.
                if (matches.size() >= limit_) break;
                matches.push_back(std::move(capture));
            }
        }
        const bool truncated = matches.size() < total;
        logs::backend().debug("ast_query executed live_files={} disk_files={} total_matches={} truncated={}",
                              live_files, disk_files, total, truncated);
        return json{{"matches", std::move(matches)}, {"total", total}, {"truncated", truncated}};
    }

private:
    // A scope that is not an object filters nothing, and when both a glob and paths are given a
    // file must pass both. The views returned point into the snapshot's file list.
    Result<std::vector<std::string_view>, AstQueryError> select_candidates() const {
        const json scope = params_.value("scope", json(nullptr));
        std::optional<glob::Glob> pattern;
        // The optional tells "no paths given" from "an empty list given": the latter matches no
        // file and so ends in ScopeNotFound.
        std::optional<std::set<std::string, std::less<>>> paths;
        if (scope.is_object()) {
            if (const json glob_text = scope.value("glob", json(nullptr)); glob_text.is_string()) {
                auto compiled = glob::compile_glob(glob_text.get<std::string>());
                if (!compiled) {
                    return AstQueryError{ScopeNotFound{"invalid glob `" + glob_text.get<std::string>() +
                                                       "`: " + compiled.error().message}};
                }
                pattern.emplace(std::move(*compiled));
            }
            if (const json listed = scope.value("paths", json(nullptr)); listed.is_array()) {
                paths.emplace();
                for (const json& path : listed) {
                    const std::string text = path.get<std::string>();
                    // Listed paths are stored in absolute form, so "./src/a.ts" and "src/a.ts"
                    // become the same entry. Snapshot paths are therefore also compared after
                    // joining them to the root.
                    paths->insert(text.starts_with('/') ? text : paths::join(inputs_.root.string(), without_dot_slash(text)));
                }
            }
        }
        std::vector<std::string_view> kept;
        for (const snapshot::FileAnalysis& file : inputs_.files) {
            const std::string_view rel = without_dot_slash(file.path);
            if (paths && !paths->contains(rel) && !paths->contains(paths::join(inputs_.root.string(), rel))) continue;
            if (pattern && !pattern->matches(rel)) continue;
            kept.push_back(rel);
        }
        if (kept.empty()) return AstQueryError{ScopeNotFound{"no snapshot files matched the requested astQuery scope"}};
        return kept;
    }

    // A query that starts with the library prefix names a file: "@library/exports" reads
    // "exports.scm" from the folder of the extractor's name, so one request may use a different
    // text for each grammar. Other queries are used as they are.
    Result<std::string, AstQueryError> query_text(const syntax::ExtractorLanguage& extractor) const {
        const std::string query = params_.at("query").get<std::string>();
        if (query.size() < kLibraryPrefix.size() || !query.starts_with(kLibraryPrefix)) return query;
        const std::string name = query.substr(kLibraryPrefix.size());
        if (!valid_library_name(name)) return AstQueryError{ScopeNotFound{"invalid astQuery library name `" + name + "`"}};
        auto text = analyzer::read_file_bytes(inputs_.library / std::string(extractor.name) / (name + ".scm"));
        if (!text) {
            return AstQueryError{ScopeNotFound{"query library `" + name + "` is not available for " +
                                               std::string(extractor.name)}};
        }
        return std::move(*text);
    }

    // Compiled at the grammar's first candidate, then reused.
    Result<const CompiledQuery*, AstQueryError> query_for(const syntax::ExtractorLanguage& extractor) {
        // Called only from the sequential loop in run(), which is why the map has no lock. Its
        // keys are views of extractor names, which must outlive the runner.
        if (auto found = compiled_.find(extractor.name); found != compiled_.end()) return &found->second;
        auto source = query_text(extractor);
        if (!source) return source.take_error();
        CompiledQuery compiled{std::unique_ptr<const TSLanguage, LanguageDeleter>(extractor.language()), nullptr};
        std::uint32_t offset = 0;
        TSQueryError kind = TSQueryErrorNone;
        compiled.query.reset(ts_query_new(compiled.language.get(), source->data(),
                                          static_cast<std::uint32_t>(source->size()), &offset, &kind));
        if (!compiled.query) return AstQueryError{compile_error(*source, offset, kind)};
        return &compiled_.emplace(extractor.name, std::move(compiled)).first->second;
    }

    // A file that cannot be read or parsed, or that leaves the root, gives nothing.
    void query_file(const Job& job, FileMatches& out) {
        // The shared pointer keeps the open document alive until this function returns, even if
        // the editor replaces or closes it meanwhile; source points into it.
        std::shared_ptr<const documents::OpenDocument> live =
            documents::live_document_for_path(inputs_.open_documents, inputs_.root, job.rel);
        // Declared outside the branch because source points into it until the last capture has
        // been written.
        std::optional<syntax::ParsedSource> parsed;
        const syntax::ParsedSource* source = nullptr;
        if (live) {
            source = &live->parsed;
        } else {
            // The file is read through the path that the confinement check resolved, not through
            // the one built from the snapshot entry.
            auto confined = confinement_.resolve(inputs_.root / paths::to_native(job.rel));
            if (!confined) return;
            auto bytes = analyzer::read_file_bytes(confined->path);
            if (!bytes) return;
            parsed = syntax::parse_source(*bytes, *job.extractor);
            if (!parsed) return;
            source = &*parsed;
        }
        // Set only once there is a tree to query, so files dropped above count neither as live nor
        // as disk files in the log line.
        out.queried = true;
        out.live = live != nullptr;
        std::unique_ptr<TSQueryCursor, CursorDeleter> cursor(ts_query_cursor_new());
        // This bounds the matches the cursor keeps in progress, not the number it returns, so a
        // file's total can exceed kMatchLimit.
        ts_query_cursor_set_match_limit(cursor.get(), kMatchLimit);
        // The cursor uses these options at each step, so they must stay in scope until the loop
        // below has ended.
        TSQueryCursorOptions options{&budget_, halt_query};
        ts_query_cursor_exec_with_options(cursor.get(), job.query->query.get(), ts_tree_root_node(source->tree.get()),
                                          &options);
        TSQueryMatch match;
        while (ts_query_cursor_next_match(cursor.get(), &match)) {
            // Captures are counted, not matches: three matches with two captures each add 6 to the
            // total. Beyond the limit they are still counted but no longer turned into JSON, which
            // bounds the memory per file.
            for (std::uint16_t index = 0; index < match.capture_count; ++index) {
                ++out.total;
                if (out.captures.size() < limit_) {
                    out.captures.push_back(capture_json(job.rel, *source, *job.query, match.captures[index]));
                }
            }
        }
    }

    static json capture_json(std::string_view rel, const syntax::ParsedSource& source, const CompiledQuery& query,
                             const TSQueryCapture& capture) {
        std::uint32_t length = 0;
        const char* name = ts_query_capture_name_for_id(query.query.get(), capture.index, &length);
        const std::size_t size = source.source.size();
        const std::size_t start = std::min<std::size_t>(ts_node_start_byte(capture.node), size);
        // Both ends are clamped to the text and the end is never below the start, so substr cannot
        // throw and the length cannot wrap.
        const std::size_t end = std::max(start, std::min<std::size_t>(ts_node_end_byte(capture.node), size));
        const std::string snippet = text::from_utf8_lossy(std::string_view(source.source).substr(start, end - start));
        const TSPoint point = ts_node_start_point(capture.node);
        return {{"file", rel},
                {"line", point.row + 1},
                {"column", point.column + 1},
                {"byte_start", ts_node_start_byte(capture.node)},
                {"byte_end", ts_node_end_byte(capture.node)},
                {"capture_name", name != nullptr && length > 0 ? std::string(name, length) : std::string("capture")},
                {"snippet", std::string(text::truncate_chars(snippet, kSnippetChars))}};
    }

    const AstQueryInputs& inputs_;
    const json& params_;
    Budget budget_;
    analyzer::RootConfinement confinement_;
    std::map<std::string_view, CompiledQuery> compiled_;
    std::uint64_t limit_ = kDefaultLimit;
};

}  // namespace

Result<json, AstQueryError> run_ast_query(const AstQueryInputs& inputs, const json& params) {
    return Runner(inputs, params).run();
}

ErrorAnswer describe_ast_query_error(const AstQueryError& error) {
    // There is no catch-all overload, so a new alternative in AstQueryError does not compile until
    // it gets its answer here.
    struct Describe {
        ErrorAnswer operator()(const QueryCompileError& e) const {
            return {"query_compile_error",
                    {{"kind", "query_compile_error"}, {"line", e.line}, {"col", e.col}, {"message", e.message}}};
        }
        ErrorAnswer operator()(const LanguageUnsupported& e) const {
            return {"language_unsupported", {{"kind", "language_unsupported"}, {"language", e.language}}};
        }
        ErrorAnswer operator()(const ScopeNotFound& e) const {
            return {"scope_not_found", {{"kind", "scope_not_found"}, {"reason", e.reason}}};
        }
        ErrorAnswer operator()(const QueryTimeout&) const {
            return {"query_timeout",
                    {{"kind", "query_timeout"},
                     {"reason", "astQuery stopped after 5 s; narrow the scope or the query"}}};
        }
    };
    return std::visit(Describe{}, error);
}

// Beside the program in a build tree; under <prefix>/share once installed
// (bin/ holds only programs).
std::filesystem::path installed_query_library() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    // If the link cannot be read, the lookup falls back to the working directory instead of
    // failing.
    const std::filesystem::path folder = failed ? std::filesystem::path(".") : program.parent_path();
    const std::filesystem::path beside = folder / "queries";
    const std::filesystem::path shared = folder.parent_path() / "share" / "corvane-lsp" / "queries";
    // For a program in /opt/x/bin, the share folder /opt/x/share/corvane-lsp/queries is used only
    // when it exists and /opt/x/bin/queries does not. If neither exists the path beside the
    // program is returned, and a missing query file is reported when it is read.
    if (!std::filesystem::is_directory(beside, failed) && std::filesystem::is_directory(shared, failed)) return shared;
    return beside;
}

}  // namespace corv::lsp::ast_query
