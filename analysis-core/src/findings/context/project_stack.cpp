/*
 * Finds out which toolchains a repository root uses and turns them into the check commands worth
 * running there. detect_context_stack probes for Rust, Python and Node manifests, and its result
 * feeds verification_gates_for_stack and manifest_verification_gates, which choose and order
 * commands differently. Makefile targets and workflow commands are gathered straight from the
 * root, whatever stack was found. File contents are read through read_root_file, and a file that
 * can't be read or parsed counts as absent instead of raising an error. Nothing is cached, so each
 * call looks at the disk again.
 */
#include "findings/context/project_stack.h"

#include <toml++/toml.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <set>
#include <system_error>

#include "common/paths/paths.h"
#include "common/text/matching.h"
#include "common/text/split.h"
#include "common/text/unicode.h"
#include "support/path_confinement.h"
#include "support/toml_admission.h"

namespace corv::analyzer::findings {

namespace fs = std::filesystem;

namespace {

// Drops the error of the confinement check, so callers can't tell a missing file from a refused
// one.
std::optional<std::string> read_root_file(const fs::path& root, const fs::path& relative) {
    Result<std::string> text = check_file_within_root(root, root / relative);
    if (!text) return std::nullopt;
    return std::move(*text);
}

// Looks at the directory entry itself without following links, so a dangling symlink still counts
// as present. The contents are not read here.
bool exists_in_root(const fs::path& root, std::string_view name) {
    std::error_code error;
    return fs::symlink_status(root / name, error).type() != fs::file_type::none && !error;
}

std::optional<toml::table> read_toml(const fs::path& root, const fs::path& relative) {
    const std::optional<std::string> text = read_root_file(root, relative);
    if (!text) return std::nullopt;
    // The text must be admitted before the parser sees it. A missing file, a refusal and a syntax
    // error all end as nullopt.
    if (!fs_utils::admit_toml_text(*text, paths::from_native(relative))) return std::nullopt;
    try {
        return toml::parse(*text);
    } catch (const toml::parse_error&) {
        return std::nullopt;
    }
}

// Gives nullopt when "package" is missing or no table, or when its name is not a string.
std::optional<std::string> package_name(const toml::table& manifest) {
    const toml::table* package = manifest["package"].as_table();
    if (!package) return std::nullopt;
    const auto name = (*package)["name"].value<std::string>();
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

// Needs a readable Cargo.toml with either a workspace key or at least one crate name. Crate names
// come from the root package and from the workspace members whose own manifests can be read.
std::optional<RustStack> detect_rust(const fs::path& root) {
    const std::optional<toml::table> manifest = read_toml(root, "Cargo.toml");
    if (!manifest) return std::nullopt;
    std::vector<std::string> crates;
    if (std::optional<std::string> name = package_name(*manifest)) crates.push_back(*name);
    const bool has_workspace = manifest->contains("workspace");
    if (const toml::table* workspace = (*manifest)["workspace"].as_table()) {
        if (const toml::array* members = (*workspace)["members"].as_array()) {
            for (const toml::node& member : *members) {
                const auto path = member.value<std::string>();
                if (!path || text::contains(*path, "*")) continue;
                // Members outside the root are never read.
                const std::optional<toml::table> member_manifest = read_toml(root, fs::path(*path) / "Cargo.toml");
                if (!member_manifest) continue;
                if (std::optional<std::string> name = package_name(*member_manifest)) crates.push_back(*name);
            }
        }
    }
    // A workspace without a root package may leave the crate list empty and is still accepted, so
    // users of the list must check for empty.
    if (!has_workspace && crates.empty()) return std::nullopt;
    std::sort(crates.begin(), crates.end());
    // std::unique only drops neighbours, so the sort has to come first. It also makes front() the
    // first name in byte order, which context_gates puts into its "cargo check -p" command.
    crates.erase(std::unique(crates.begin(), crates.end()), crates.end());
    return RustStack{std::move(crates)};
}

// One of four marker files is enough. They are tested for existence only, so a pyproject.toml that
// does not parse still gives a Python stack, just without its tool tables.
std::optional<PythonStack> detect_python(const fs::path& root) {
    PythonStack stack;
    stack.has_pyproject = exists_in_root(root, "pyproject.toml");
    if (!stack.has_pyproject && !exists_in_root(root, "setup.py") && !exists_in_root(root, "requirements.txt") &&
        !exists_in_root(root, "tox.ini")) {
        return std::nullopt;
    }
    const std::optional<toml::table> pyproject = read_toml(root, "pyproject.toml");
    const toml::table* tools = pyproject ? (*pyproject)["tool"].as_table() : nullptr;
    const std::string requirements = text::to_lower(read_root_file(root, "requirements.txt").value_or(""));
    const std::string tox = text::to_lower(read_root_file(root, "tox.ini").value_or(""));
    const auto mentioned = [&](std::string_view tool) {
        // A table such as [tool.ruff] counts, and so does the name anywhere in the lowercased text
        // of the other two files: a requirement "pytest-cov" turns pytest on.
        return (tools && tools->contains(tool)) || text::contains(requirements, tool) || text::contains(tox, tool);
    };
    stack.pytest = mentioned("pytest");
    stack.ruff = mentioned("ruff");
    stack.mypy = mentioned("mypy");
    return stack;
}

std::optional<NodeStack> detect_node(const fs::path& root) {
    const std::optional<std::string> text = read_root_file(root, "package.json");
    if (!text) return std::nullopt;
    // With exceptions switched off, malformed JSON comes back as a discarded value, which the next
    // line turns into "no Node stack".
    const nlohmann::json document = nlohmann::json::parse(*text, nullptr, false);
    if (document.is_discarded()) return std::nullopt;
    NodeStack stack;
    // The lock file picks the runner; pnpm wins when both lock files exist, and npm is the choice
    // when neither does.
    stack.runner = exists_in_root(root, "pnpm-lock.yaml") ? NodeRunner::Pnpm
                   : exists_in_root(root, "yarn.lock")     ? NodeRunner::Yarn
                                                           : NodeRunner::Npm;
    // Valid JSON without a scripts object is still a Node stack; its flags stay as NodeStack
    // initialises them.
    if (!document.is_object() || !document.contains("scripts") || !document["scripts"].is_object()) return stack;
    const nlohmann::json& scripts = document["scripts"];
    const auto has_script = [&scripts](const char* name) {
        const auto found = scripts.find(name);
        // A script that is blank after trimming counts as missing, so no gate is offered for it.
        return found != scripts.end() && found->is_string() && !text::trim(found->get<std::string>()).empty();
    };
    stack.lint = has_script("lint");
    stack.test = has_script("test");
    stack.check = has_script("check");
    stack.build = has_script("build");
    return stack;
}

// pnpm and yarn accept a script name directly, while npm needs "run" for names such as "lint";
// callers append a space and the script name.
std::string runner_prefix(NodeRunner runner) {
    switch (runner) {
        case NodeRunner::Pnpm: return "pnpm";
        case NodeRunner::Yarn: return "yarn";
        case NodeRunner::Npm: break;
    }
    return "npm run";
}

// Lists the gates of one stack for verification_gates_for_stack. Unlike task_gates it includes the
// format check, a single-crate check and the Node build, and it may return nothing, for example
// for a Python project with only setup.py and no known tool.
std::vector<std::string> context_gates(const SingleStack& stack) {
    std::vector<std::string> gates;
    if (const auto* rust = std::get_if<RustStack>(&stack)) {
        gates = {"cargo fmt --all --check", "cargo clippy --workspace --all-targets -- -D warnings",
                 "cargo test --workspace"};
        if (!rust->crates.empty()) gates.push_back("cargo check -p " + rust->crates.front());
    } else if (const auto* python = std::get_if<PythonStack>(&stack)) {
        if (python->ruff) gates.emplace_back("ruff check .");
        if (python->mypy) gates.emplace_back("mypy .");
        if (python->pytest) {
            // The module form is a fallback for projects that have a pyproject.toml but never
            // mention pytest.
            gates.emplace_back("pytest");
        } else if (python->has_pyproject) {
            gates.emplace_back("python -m pytest");
        }
    } else if (const auto* node = std::get_if<NodeStack>(&stack)) {
        const std::string prefix = runner_prefix(node->runner);
        for (const auto& [present, role] : {std::pair{node->check, "check"}, std::pair{node->lint, "lint"},
                                            std::pair{node->test, "test"}, std::pair{node->build, "build"}}) {
            if (present) gates.push_back(prefix + " " + role);
        }
    }
    return gates;
}

// Lists the gates of one stack for manifest_verification_gates. Order matters here, because with
// several stacks only the first two gates of each are kept.
std::vector<std::string> task_gates(const SingleStack& stack, const fs::path& root) {
    std::vector<std::string> gates;
    if (const auto* rust = std::get_if<RustStack>(&stack)) {
        // The root manifest gives at most one name, so two different names prove there are
        // members. With fewer, the manifest is read again, since the workspace key is looked up
        // there and not in the stack.
        bool workspace = rust->crates.size() >= 2;
        if (!workspace) {
            const std::optional<toml::table> manifest = read_toml(root, "Cargo.toml");
            workspace = manifest && manifest->contains("workspace");
        }
        if (workspace) {
            gates = {"cargo check --workspace", "cargo clippy --workspace --all-targets -- -D warnings",
                     "cargo test --workspace"};
        } else {
            gates = {"cargo check", "cargo clippy --all-targets -- -D warnings", "cargo test"};
        }
    } else if (const auto* python = std::get_if<PythonStack>(&stack)) {
        if (python->ruff) gates.emplace_back("ruff check .");
        if (python->mypy) gates.emplace_back("mypy .");
        if (python->pytest) gates.emplace_back("pytest");
        // A Python stack thus gets at least one gate, even when no tool was recognised.
        if (gates.empty()) gates.emplace_back("python -m pytest");
    } else if (const auto* node = std::get_if<NodeStack>(&stack)) {
        const std::string prefix = runner_prefix(node->runner);
        for (const auto& [present, role] : {std::pair{node->lint, "lint"}, std::pair{node->check, "check"},
                                            std::pair{node->test, "test"}}) {
            if (present) gates.push_back(prefix + " " + role);
        }
        // Building is offered only when lint, check and test scripts are all missing.
        if (gates.empty() && node->build) gates.push_back(prefix + " build");
    }
    return gates;
}

constexpr std::size_t kWorkflowCommands = 5;
constexpr std::size_t kMultiTaskGates = 5;

}  // namespace

// The probing order, Rust, Python, Node, is also the order of gates in a mixed repository. One
// match is returned as that stack itself, several as a MultiStack, so a MultiStack made here holds
// two or three members.
ContextStack detect_context_stack(const fs::path& root) {
    std::vector<SingleStack> found;
    if (std::optional<RustStack> rust = detect_rust(root)) found.emplace_back(std::move(*rust));
    if (std::optional<PythonStack> python = detect_python(root)) found.emplace_back(*python);
    if (std::optional<NodeStack> node = detect_node(root)) found.emplace_back(*node);
    if (found.empty()) return UnknownStack{};
    if (found.size() > 1) return MultiStack{std::move(found)};
    // SingleStack and ContextStack are different variants, so the held alternative is visited and
    // moved into the wider one.
    return std::visit([](auto& single) -> ContextStack { return std::move(single); }, found.front());
}

// Joins the members' gates in stack order with no limit and no removal of repeats; an unknown
// stack gives an empty list.
std::vector<std::string> verification_gates_for_stack(const ContextStack& stack) {
    std::vector<std::string> gates;
    std::visit(
        [&gates](const auto& value) {
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, MultiStack>) {
                for (const SingleStack& member : value.stacks) {
                    for (std::string& gate : context_gates(member)) gates.push_back(std::move(gate));
                }
            } else if constexpr (!std::is_same_v<Value, UnknownStack>) {
                gates = context_gates(SingleStack{value});
            }
        },
        stack);
    return gates;
}

std::vector<std::pair<std::string, Authority>> manifest_verification_gates(const ContextStack& stack,
                                                                            const fs::path& root) {
    std::vector<std::string> gates;
    std::visit(
        [&gates, &root](const auto& value) {
            using Value = std::remove_cvref_t<decltype(value)>;
            if constexpr (std::is_same_v<Value, MultiStack>) {
                std::vector<std::string> collected;
                for (const SingleStack& member : value.stacks) {
                    std::vector<std::string> own = task_gates(member, root);
                    // The min keeps resize from growing a shorter list, which would add empty
                    // commands.
                    own.resize(std::min<std::size_t>(own.size(), 2));
                    collected.insert(collected.end(), own.begin(), own.end());
                    // Three stacks with two gates each collect 2, 4, then 6 entries: 4 is not
                    // above 4, so the third stack still gets in, and the loop below then drops the
                    // sixth gate if all differ.
                    if (collected.size() > 4) break;
                }
                for (std::string& gate : collected) {
                    if (gates.size() == kMultiTaskGates) break;
                    if (std::find(gates.begin(), gates.end(), gate) == gates.end()) gates.push_back(std::move(gate));
                }
            } else if constexpr (!std::is_same_v<Value, UnknownStack>) {
                gates = task_gates(SingleStack{value}, root);
            }
        },
        stack);
    std::vector<std::pair<std::string, Authority>> labelled;
    for (std::string& gate : gates) labelled.emplace_back(std::move(gate), Authority::CorvaneDerived);
    return labelled;
}

std::vector<std::string> makefile_gate_targets(const fs::path& root) {
    static constexpr std::array<std::string_view, 7> kTargets = {"precheck", "test",   "check",    "lint",
                                                                 "clippy",   "fmt",    "typecheck"};
    const std::optional<std::string> makefile = read_root_file(root, "Makefile");
    if (!makefile) return {};
    // Holds views into kTargets, not into the Makefile text. The result follows the order of
    // kTargets, whatever order the rules have in the file.
    std::set<std::string_view> seen;
    for (std::string_view line : text::split_lines(*makefile)) {
        line = text::trim_end(line);
        // A leading tab marks a recipe line, whose colons say nothing about targets.
        if (line.empty() || line.front() == '\t' || line.front() == '#' || line.starts_with(".PHONY")) continue;
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string_view head = line.substr(0, colon);
        // Skips assignments whose value has a colon ("X = a:b"), pattern rules and path targets;
        // the next test skips "test := x".
        if (head.find_first_of("=%/") != std::string_view::npos) continue;
        if (colon + 1 < line.size() && line[colon + 1] == '=') continue;
        // One rule may name several targets: "test lint: deps" yields both.
        for (std::string_view word : text::split_whitespace(head)) {
            for (std::string_view target : kTargets) {
                if (word == target) seen.insert(target);
            }
        }
    }
    std::vector<std::string> targets;
    for (std::string_view target : kTargets) {
        if (seen.contains(target)) targets.emplace_back(target);
    }
    return targets;
}

std::optional<std::string> classify_gate_command(std::string_view line) {
    static constexpr std::array<std::string_view, 12> kPrefixes = {
        "cargo check", "cargo clippy", "cargo test", "ruff check",   "mypy",      "pytest",
        "pnpm lint",   "pnpm test",    "npm run lint", "npm run test", "yarn lint", "yarn test"};
    // Packs never hand agents a repository-supplied shell pipeline.
    static constexpr std::array<std::string_view, 7> kShellControl = {";", "&", "|", "`", "$(", "<", ">"};
    std::string_view command = text::trim(text::trim_start_matches(text::trim(line), "- "));
    if (command.empty() || command.front() == '#') return std::nullopt;
    // The whole command is kept with its arguments, so "cargo test --workspace" passes, while
    // "cargo test && ls" is refused because of the "&".
    if (!text::starts_with_any(command, kPrefixes) || text::contains_any(command, kShellControl)) return std::nullopt;
    return std::string(command);
}

std::vector<std::string> workflow_gate_commands(const fs::path& root) {
    const fs::path directory = root / ".github" / "workflows";
    std::error_code error;
    std::vector<std::string> names;
    // The error code overloads don't throw: a missing workflow folder or a failing step ends the
    // loop, and the names found so far are used.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        const std::size_t dot = name.rfind('.');
        if (dot == std::string::npos || dot == 0) continue;
        const std::string_view extension = std::string_view(name).substr(dot + 1);
        if (extension == "yaml" || extension == "yml") names.push_back(name);
    }
    // Directory order is unspecified; sorting keeps the choice of commands that survive the cap
    // the same from run to run.
    std::sort(names.begin(), names.end());
    std::vector<std::string> commands;
    const auto take = [&commands](std::string_view candidate) {
        std::optional<std::string> command = classify_gate_command(candidate);
        if (command && std::find(commands.begin(), commands.end(), *command) == commands.end()) {
            commands.push_back(std::move(*command));
        }
    };
    for (const std::string& name : names) {
        const std::optional<std::string> text = read_root_file(root, fs::path(".github") / "workflows" / name);
        if (!text) continue;
        const std::vector<std::string_view> lines = text::split_lines(*text);
        for (std::size_t i = 0; i < lines.size();) {
            // The index moves on here, so each continue below makes progress; the block loop then
            // advances the same index.
            const std::string_view line = text::trim(lines[i++]);
            std::string_view value;
            if (line.size() < 4) continue;
            if (line.starts_with("run:")) {
                value = line.substr(4);
            } else if (line.size() >= 6 && line.starts_with("- run:")) {
                value = line.substr(6);
            } else {
                continue;
            }
            value = text::trim(value);
            if (text::is_one_of(value, {"|", "|-", ">", ">-"})) {
                while (i < lines.size()) {
                    const std::string_view block_line = text::trim(lines[i]);
                    // Indentation is not tracked: a block ends at a line that starts with "-" or
                    // holds a ":". That line is not consumed, because the outer loop has to see it
                    // in case it is the next "- run:".
                    if (block_line.starts_with('-') || text::contains(block_line, ":")) break;
                    take(block_line);
                    ++i;
                }
                continue;
            }
            while (!value.empty() && (value.front() == '"' || value.front() == '\'')) value.remove_prefix(1);
            while (!value.empty() && (value.back() == '"' || value.back() == '\'')) value.remove_suffix(1);
            take(value);
        }
    }
    // Repeats were already dropped by take, so the cap counts different commands, and files
    // earlier in name order win.
    if (commands.size() > kWorkflowCommands) commands.resize(kWorkflowCommands);
    return commands;
}

bool is_related_test_path(std::string_view path) {
    // Packs ask for every file: only a path with a backslash needs a copy.
    if (path.find('\\') != std::string_view::npos) {
        std::string normalized(path);
        std::replace(normalized.begin(), normalized.end(), '\\', '/');
        // The copy has no backslash left, so this recursion goes one level deep.
        return is_related_test_path(normalized);
    }
    // "/tests/" needs a slash in front, so a path that begins with "tests/" is tested separately.
    return path.starts_with("tests/") || text::contains_any(path, {"/tests/", "/__tests__/"}) ||
           text::ends_with_any(path, {"_test.rs", "_tests.rs", ".test.ts", ".test.tsx", ".spec.ts", ".spec.tsx",
                                      "_test.py", "_tests.py"});
}

}  // namespace corv::analyzer::findings
