/*
 * Turns the files a request is about into three lists: commands to run next, checks to pass and
 * tests likely to matter. build_action_slice first settles the targets as string views, and every
 * list is derived from them, so the strings behind the views must stay alive until the slice is
 * built. build_pack_indexes does the snapshot-wide work, and its results reach each slice through
 * ActionInputs, which only borrows the snapshot and the indexes. The importer marks are matched to
 * the importer index by position, so both must come from the same snapshot.
 */
#include "findings/context/action_slice.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <system_error>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "findings/context/project_stack.h"
#include "output/shell_visible_quote.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// Keeps first-seen order, which decides what survives the gate cap. The search is linear, which
// suits the short gate lists it is used for.
void push_unique(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

// The most imported target; the smallest path among equals.
std::string_view primary_target(const std::vector<std::string_view>& targets, const SnapshotFileIndex& importers) {
    // The list must not be empty, because front() is undefined on an empty vector;
    // build_action_slice checks that before calling.
    std::string_view primary = targets.front();
    std::uint64_t most = importers.importers(primary);
    for (const std::string_view target : targets) {
        const std::uint64_t count = importers.importers(target);
        // The path comparison makes the answer independent of input order. With b.rs at 3
        // importers, a.rs at 3 and c.rs at 2, the result is a.rs whichever comes first.
        if (count > most || (count == most && target < primary)) {
            primary = target;
            most = count;
        }
    }
    return primary;
}

// The last component without its last extension; nothing for "..".
std::optional<std::string> file_stem(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A path ending in a slash leaves an empty name and also yields nothing.
    if (name.empty() || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    // A leading dot does not count as an extension separator, so ".rs" stays ".rs", while
    // "tests/api.flow.rs" gives "api.flow".
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

bool any_ends_with(const std::vector<std::string_view>& targets, std::initializer_list<std::string_view> endings) {
    return std::any_of(targets.begin(), targets.end(),
                       [endings](std::string_view target) { return text::ends_with_any(target, endings); });
}

// `targets` in any order, repeats allowed: the gates name the related Rust
// tests among them sorted.
std::vector<std::string> gates_for(const fs::path& root, const std::vector<std::string_view>& targets) {
    // Sources are appended in order of priority: Makefile, CI, detected stack, hooks, then single
    // Rust tests. The cap at the end cuts from the back, so reordering these steps changes which
    // gates are reported.
    std::vector<std::string> gates;
    for (const std::string& target : makefile_gate_targets(root)) push_unique(gates, "make " + target);
    for (std::string& command : workflow_gate_commands(root)) push_unique(gates, std::move(command));
    for (std::string& gate : verification_gates_for_stack(detect_context_stack(root))) {
        push_unique(gates, std::move(gate));
    }
    for (const char* hook : {".git/hooks/pre-commit", ".git/hooks/pre-push"}) {
        std::error_code error;
        // The error_code overload reports a failed lookup as false instead of throwing, so an
        // unreadable hooks directory adds no gate.
        if (fs::exists(root / hook, error)) push_unique(gates, hook);
    }
    // This has to run before the Rust test gates are added, since a single such gate would make
    // the list non-empty and suppress the general fallback.
    if (gates.empty()) {
        // The first matching language wins for the whole list, so a mix of .rs and .ts targets
        // gets the cargo gates only.
        if (targets.empty() || any_ends_with(targets, {".rs"})) {
            gates = {"cargo clippy --workspace --all-targets -- -D warnings", "cargo test --workspace"};
        } else if (any_ends_with(targets, {".ts", ".tsx", ".js"})) {
            gates = {"npm run lint && npm test"};
        } else if (any_ends_with(targets, {".py"})) {
            gates = {"ruff check .", "mypy .", "pytest"};
        } else {
            gates = {"corv doctor"};
        }
    }
    std::vector<std::string_view> rust_tests;
    for (const std::string_view target : targets) {
        if (target.ends_with(".rs") && is_related_test_path(target)) rust_tests.push_back(target);
    }
    std::sort(rust_tests.begin(), rust_tests.end());
    // unique() drops only neighbouring repeats, so it relies on the sort just above. The sort also
    // fixes which tests fit under the cap.
    rust_tests.erase(std::unique(rust_tests.begin(), rust_tests.end()), rust_tests.end());
    for (const std::string_view target : rust_tests) {
        if (std::optional<std::string> stem = file_stem(target)) push_unique(gates, "cargo test --test " + *stem);
    }
    // With four gates already found and two Rust tests, only the first test by path is kept; with
    // five found, neither is.
    if (gates.size() > kContextGateCap) gates.resize(kContextGateCap);
    return gates;
}

// Whether each text is a related test path, worked out side by side.
std::vector<std::uint8_t> test_marks(std::size_t count, const std::function<std::string_view(std::size_t)>& text_of) {
    // One byte per mark lets blocks write neighbouring elements at the same time. A vector<bool>
    // packs several marks into shared storage, so the same writes would race.
    std::vector<std::uint8_t> marks(count, 0);
    constexpr std::size_t kSlice = 4096;
    concurrency::run_in_blocks(count, kSlice, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) marks[i] = is_related_test_path(text_of(i)) ? 1 : 0;
    });
    return marks;
}

// The related tests among the targets and their importers, sorted.
std::vector<std::uint8_t> importer_test_marks(const ImporterIndex& index) {
    // Mark i belongs to the importing file numbered i in the index, which is how likely_tests
    // reads it back.
    return test_marks(index.file_count(),
                      [&index](std::size_t file) { return index.importer_file_path(static_cast<std::uint32_t>(file)); });
}

// The related tests among the targets and their importers, sorted.
std::vector<std::string> likely_tests(const ImporterIndex& index, std::span<const std::uint8_t> importer_is_test,
                                      const std::vector<std::string_view>& targets) {
    // The set both sorts and removes repeats, so a test that is a target and also imports another
    // target appears once. It holds views, which are copied into strings only on return.
    std::set<std::string_view> tests;
    const std::vector<std::uint8_t> target_is_test =
        test_marks(targets.size(), [&targets](std::size_t i) { return targets[i]; });
    for (std::size_t i = 0; i < targets.size(); ++i) {
        if (target_is_test[i] != 0) tests.insert(targets[i]);
    }
    std::vector<std::uint8_t> worked_out;
    if (importer_is_test.empty() && index.file_count() != 0) {
        worked_out = importer_test_marks(index);
        // The span points into worked_out, which is declared outside this block so that the marks
        // outlive it.
        importer_is_test = worked_out;
    }
    // When no importing file is a test, no query can add one.
    if (std::find(importer_is_test.begin(), importer_is_test.end(), 1) != importer_is_test.end()) {
        const std::vector<std::uint8_t> found = index.importer_files_of(targets);
        for (std::uint32_t file = 0; file < found.size(); ++file) {
            // Both arrays are indexed by the same file number, so the marks must cover every file
            // of this index.
            if (found[file] != 0 && importer_is_test[file] != 0) tests.insert(index.importer_file_path(file));
        }
    }
    return {tests.begin(), tests.end()};
}

}  // namespace

PackIndexes build_pack_indexes(const snapshot::Snapshot& snapshot) {
    std::optional<SnapshotFileIndex> files;
    std::optional<ImporterIndex> importers;
    concurrency::run_indexed_tasks(2, 0, [&](std::size_t part) {
        // Each task fills only its own optional, so the two builds share nothing but the snapshot
        // they read.
        if (part == 0) files.emplace(snapshot);
        if (part == 1) importers.emplace(snapshot);
        return true;
    });
    // The marks read the finished importer index, so they come after both tasks and before the
    // index is moved into the result.
    std::vector<std::uint8_t> importer_is_test = importer_test_marks(*importers);
    return {std::move(*files), std::move(*importers), std::move(importer_is_test)};
}

std::vector<std::string> action_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                             const std::vector<PackFile>& structural_files) {
    // A named file takes precedence over the structural files, and its result is returned without
    // the sort and deduplication below.
    if (request.file) return request_target_files(request, snapshot);
    std::vector<std::string> targets;
    for (const PackFile& file : structural_files) targets.push_back(file.path);
    if (targets.empty()) targets = request_target_files(request, snapshot);
    std::sort(targets.begin(), targets.end());
    targets.erase(std::unique(targets.begin(), targets.end()), targets.end());
    return targets;
}

ActionSlice build_action_slice(const ContextOptions& request, const ActionInputs& inputs,
                               const std::vector<PackFile>& structural_files) {
    // The targets of `action_target_files`, unsorted: every step below
    // answers the same in any order, and the whole snapshot's paths need
    // no copy.
    std::vector<std::string> named;
    // These views borrow from `named`, the structural files or the snapshot. `named` must not
    // change once the views are taken.
    std::vector<std::string_view> targets;
    if (request.file) {
        named = request_target_files(request, inputs.snapshot, inputs.importers);
        targets.assign(named.begin(), named.end());
    } else if (!structural_files.empty()) {
        for (const PackFile& file : structural_files) targets.push_back(file.path);
    } else {
        for (const snapshot::FileAnalysis& file : inputs.snapshot.files) targets.push_back(file.path);
    }
    ActionSlice slice;
    if (targets.empty()) {
        // No targets means there is no path to name, so the commands are repository-wide ones.
        slice.next_safe_commands = {"corv repo-view", "corv hotspots --limit 10", "corv context --changed"};
    } else {
        // The path is quoted once as a shell word because it is pasted into all three command
        // lines.
        const std::string primary = output::bash_word(primary_target(targets, inputs.importers));
        slice.next_safe_commands = {"corv slice " + primary, "corv impact " + primary, "corv context --file " + primary};
    }
    slice.verification_gates = gates_for(inputs.project_root, targets);
    slice.likely_tests = likely_tests(inputs.importer_index, inputs.importer_is_test, targets);
    return slice;
}

}  // namespace corv::analyzer::findings
