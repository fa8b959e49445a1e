#include "findings/context/action_slice.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "common/text/matching.h"
#include "findings/context/project_stack.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

void push_unique(std::vector<std::string>& list, std::string text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.push_back(std::move(text));
}

std::uint64_t importer_count(const ImporterCounts& importers, const std::string& path) {
    const auto found = importers.find(path);
    return found == importers.end() ? 0 : found->second;
}

// The most imported target; the smallest path among equals.
const std::string& primary_target(const std::vector<std::string>& targets, const ImporterCounts& importers) {
    return *std::min_element(targets.begin(), targets.end(), [&importers](const std::string& a, const std::string& b) {
        const std::uint64_t ca = importer_count(importers, a);
        const std::uint64_t cb = importer_count(importers, b);
        return ca != cb ? ca > cb : a < b;
    });
}

// The last component without its last extension; nothing for "..".
std::optional<std::string> file_stem(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "..") return std::nullopt;
    const std::size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot));
}

bool any_ends_with(const std::vector<std::string>& targets, std::initializer_list<std::string_view> endings) {
    return std::any_of(targets.begin(), targets.end(),
                       [endings](const std::string& target) { return text::ends_with_any(target, endings); });
}

std::vector<std::string> gates_for(const fs::path& root, const std::vector<std::string>& targets) {
    std::vector<std::string> gates;
    for (const std::string& target : makefile_gate_targets(root)) push_unique(gates, "make " + target);
    for (std::string& command : workflow_gate_commands(root)) push_unique(gates, std::move(command));
    for (std::string& gate : verification_gates_for_stack(detect_context_stack(root))) {
        push_unique(gates, std::move(gate));
    }
    for (const char* hook : {".git/hooks/pre-commit", ".git/hooks/pre-push"}) {
        std::error_code error;
        if (fs::exists(root / hook, error)) push_unique(gates, hook);
    }
    if (gates.empty()) {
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
    for (const std::string& target : targets) {
        if (!is_related_test_path(target) || !target.ends_with(".rs")) continue;
        if (std::optional<std::string> stem = file_stem(target)) push_unique(gates, "cargo test --test " + *stem);
    }
    if (gates.size() > kContextGateCap) gates.resize(kContextGateCap);
    return gates;
}

}  // namespace

std::vector<std::string> action_target_files(const ContextOptions& request, const snapshot::Snapshot& snapshot,
                                             const std::vector<PackFile>& structural_files) {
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
    const std::vector<std::string> targets = action_target_files(request, inputs.snapshot, structural_files);
    ActionSlice slice;
    if (targets.empty()) {
        slice.next_safe_commands = {"corv repo-view", "corv hotspots --limit 10", "corv context --changed"};
    } else {
        const std::string& primary = primary_target(targets, inputs.importers);
        slice.next_safe_commands = {"corv slice " + primary, "corv impact " + primary, "corv context --file " + primary};
    }
    slice.verification_gates = gates_for(inputs.project_root, targets);
    // Importing files recur across targets: test each one once.
    enum class TestMark : std::uint8_t { Unknown, Test, Other };
    std::vector<TestMark> importer_is_test(inputs.importer_index.file_count(), TestMark::Unknown);
    std::set<std::string_view> tests;
    for (const std::string& target : targets) {
        if (is_related_test_path(target)) tests.insert(target);
        for (std::size_t edge : importer_edges(inputs.importer_index, target)) {
            const std::string& importer = inputs.snapshot.edges[edge].from;
            TestMark& mark = importer_is_test[inputs.importer_index.file_rank(edge)];
            if (mark == TestMark::Unknown) mark = is_related_test_path(importer) ? TestMark::Test : TestMark::Other;
            if (mark == TestMark::Test) tests.insert(importer);
        }
    }
    slice.likely_tests.assign(tests.begin(), tests.end());
    return slice;
}

}  // namespace corv::analyzer::findings
