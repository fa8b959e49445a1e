/*
 * Starts a built program as a child process and judges what it wrote against a table case.
 * run_cli_case puts the case's files into a fresh directory, fills in the placeholder and hands a
 * CliRun to run_cli. That function adds the isolation defaults to the environment and folds the
 * process result into two texts and one status number, which meets and the status check then
 * compare. A program that is unknown or cannot start throws, while an unmet expectation is an
 * ordinary gtest failure.
 */
#include "tests/support/cli_runner.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "common/regex/regex.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

namespace corv::testing {

namespace {

// Folder of each program inside the build tree.
const std::map<std::string, std::string, std::less<>>& program_folders() {
    // The transparent std::less<> lets find take a string_view without building a string. A
    // program needs an entry here before program_path can resolve it.
    static const std::map<std::string, std::string, std::less<>> folders = {
        {"corv", "analysis-core"},
        {"corvane", "alias"},
        {"corvane-lsp", "language-server"},
        {"corvane-mcp", "mcp-server"},
    };
    return folders;
}

bool sets(const std::vector<std::pair<std::string, std::string>>& env, std::string_view name) {
    return std::any_of(env.begin(), env.end(), [&](const auto& entry) { return entry.first == name; });
}

bool removes(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string substitute_work(std::string text, const std::string& work) {
    static constexpr std::string_view placeholder = "{work}";
    // The search resumes behind the inserted path, so a path that itself held the placeholder
    // could not loop forever. With work "/t/x", "{work}/a:{work}/b" is replaced at 0, searched
    // again from 4, replaced at 7, and ends as "/t/x/a:/t/x/b".
    for (std::size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + work.size())) {
        text.replace(at, placeholder.size(), work);
    }
    return text;
}

}  // namespace

std::string program_path(std::string_view program) {
    auto folder = program_folders().find(program);
    if (folder == program_folders().end()) throw std::invalid_argument("unknown program " + std::string(program));
    return std::string(CORV_TEST_BINARY_DIR) + "/" + folder->second + "/" + std::string(program);
}

CliOutput run_cli(const CliRun& run) {
    // Must outlive run_process, because the cache and home paths given to the child lie inside it.
    TempDir isolation;
    platform::ProcessSpec spec;
    spec.argv.push_back(program_path(run.program));
    spec.argv.insert(spec.argv.end(), run.args.begin(), run.args.end());
    spec.cwd = run.cwd;
    spec.stdin_text = run.stdin_text;
    spec.timeout = run.timeout;
    spec.env_remove = run.env_remove;
    spec.env_set = run.env;
    // A default is added only for a name the run neither sets nor removes. Without both checks
    // env_set could hold a name twice or bring back one that the test wants absent.
    auto set_default = [&](const char* name, std::string value) {
        if (!sets(run.env, name) && !removes(run.env_remove, name)) spec.env_set.emplace_back(name, std::move(value));
    };
    std::filesystem::path home = isolation.path() / "home";
    // Creates the home folder too, as the parent of .cache.
    std::filesystem::create_directories(home / ".cache");
    std::filesystem::create_directories(isolation.path() / "cache");
    set_default("CORV_CACHE_DIR", (isolation.path() / "cache").string());
    set_default("HOME", home.string());
    set_default("XDG_CACHE_HOME", (home / ".cache").string());
    set_default("NO_COLOR", "1");

    auto result = platform::run_process(spec);
    if (!result) throw std::runtime_error("cannot start " + spec.argv.front() + ": " + render_display(result.error()));
    CliOutput output;
    output.stdout_text = std::move(result->stdout_text);
    output.stderr_text = std::move(result->stderr_text);
    output.timed_out = result->timed_out;
    // The status stays -1 when the result carries neither an exit code nor a signal. Signal 9
    // gives 128 + 9 = 137, and the signal is applied last, so it would win over an exit code.
    if (result->exit_code) output.status = *result->exit_code;
    if (result->term_signal) output.status = 128 + *result->term_signal;
    return output;
}

::testing::AssertionResult meets(const Expect& expect, std::string_view actual) {
    switch (expect.how) {
        case Expect::How::Anything: return ::testing::AssertionSuccess();
        case Expect::How::Exactly:
            if (actual == expect.text) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "expected exactly:\n" << expect.text << "\nactual:\n" << actual;
        case Expect::How::Contains:
            if (actual.find(expect.text) != std::string_view::npos) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "expected to contain:\n" << expect.text << "\nactual:\n" << actual;
        case Expect::How::Matches: {
            // A pattern that does not compile becomes a failed assertion with the compiler's
            // message, so a typo in a case shows up as that case's failure.
            auto pattern = regex::Regex::compile(expect.text);
            if (!pattern) {
                return ::testing::AssertionFailure() << "bad pattern " << expect.text << ": "
                                                     << pattern.error().message;
            }
            if (pattern->is_match(actual)) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << "expected to match:\n" << expect.text << "\nactual:\n" << actual;
        }
    }
    // Reached only when `how` holds none of the enumerators, since every case above returns.
    return ::testing::AssertionFailure() << "unknown expectation";
}

void run_cli_case(const CliCase& test_case) {
    // The file contents are passed on as they are, so a "{work}" inside a fixture file is not
    // replaced.
    FixtureRepo work(test_case.files, test_case.git ? FixtureRepo::Git::Commit : FixtureRepo::Git::None);
    const std::string work_path = work.path().string();
    auto in_work = [&](const std::string& text) { return substitute_work(text, work_path); };

    CliRun run;
    run.program = test_case.program;
    for (const auto& arg : test_case.args) run.args.push_back(in_work(arg));
    for (const auto& [name, value] : test_case.env) run.env.emplace_back(name, in_work(value));
    run.env_remove = test_case.env_remove;
    std::filesystem::path cwd = test_case.cwd ? std::filesystem::path(in_work(*test_case.cwd)) : std::filesystem::path();
    // Without a cwd the path is empty and the run starts in the work directory itself. "sub"
    // becomes a folder below it, while "{work}/sub" is already absolute after substitution and is
    // used unchanged.
    run.cwd = (cwd.is_absolute() ? cwd : work.path() / cwd).string();
    if (test_case.stdin_text) run.stdin_text = in_work(*test_case.stdin_text);

    CliOutput output = run_cli(run);
    // ASSERT leaves the function here, so a timeout is reported alone and not followed by
    // mismatches on partial output.
    ASSERT_FALSE(output.timed_out) << test_case.name << " timed out";
    // The case is const, so the placeholder is filled in on copies.
    Expect expect_stdout = test_case.expect_stdout;
    Expect expect_stderr = test_case.expect_stderr;
    expect_stdout.text = in_work(expect_stdout.text);
    expect_stderr.text = in_work(expect_stderr.text);
    EXPECT_TRUE(meets(expect_stdout, output.stdout_text)) << "stdout of " << test_case.name;
    EXPECT_TRUE(meets(expect_stderr, output.stderr_text)) << "stderr of " << test_case.name;
    EXPECT_EQ(output.status, test_case.expect_status) << test_case.name << "\nstderr:\n" << output.stderr_text;
}

// gtest also requires these names to be unique within a suite.
std::string cli_case_name(const ::testing::TestParamInfo<CliCase>& info) { return info.param.name; }

// gtest finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// CliCase.
void PrintTo(const CliCase& test_case, std::ostream* out) {
    *out << test_case.program;
    for (const std::string& arg : test_case.args) *out << ' ' << arg;
}

std::string artifacts_folder(const CliOutput& automatic) {
    const std::string marker = "Artifacts saved under ";
    const std::size_t at = automatic.stderr_text.find(marker);
    if (at == std::string::npos) return {};
    const std::size_t start = at + marker.size();
    // The folder ends at a colon followed by a newline, so a colon within the path is kept:
    // "/tmp/a:b:\n" gives "/tmp/a:b". If no such end follows, the length exceeds what is left and
    // substr returns the rest of the text.
    return automatic.stderr_text.substr(start, automatic.stderr_text.find(":\n", start) - start);
}

}  // namespace corv::testing
