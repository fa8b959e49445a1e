// The agents' requests of corvane-lsp on a generated repository with a warm
// snapshot, each against the corv command that answers the same question,
// the two measured in turn in the same run (a warm corv includes loading
// the snapshot, so ratios below 1 are expected). Medians of 20 round trips.
//
//   lsp_agent_bench <corvane-lsp> <corv> <gen_ts_repo> [files]
//
// Generates the repository (20,000 files by default) and its cache under a
// fresh directory in /tmp, scans it once with corv, and removes both at the end.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lsp_peer.h"

namespace {

namespace fs = std::filesystem;
using namespace corv::bench;
using nlohmann::json;

constexpr int kRounds = 20;

double since(Clock::time_point begin) { return std::chrono::duration<double, std::milli>(Clock::now() - begin).count(); }

// Runs a program in `cwd` with its output kept (or dropped); its stdout.
std::string run(const std::vector<std::string>& argv, const fs::path& cwd, bool keep_output = true) {
    int out[2];
    // Both pipe ends are close-on-exec, so the program started in the child holds neither of them.
    // The dup2 copy on descriptor 1 does not inherit that flag and stays open as its stdout.
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The child leaves through _exit, so it neither unwinds into the benchmark's code nor
        // flushes stdio buffers copied from the parent.
        if (::chdir(cwd.c_str()) != 0) ::_exit(126);
        ::dup2(out[1], 1);
        exec_child(argv, !keep_output);
    }
    ::close(out[1]);
    std::string text;
    char chunk[65536];
    // Reads to end of file before waiting for the child. In the other order a child with more
    // output than the pipe holds would block on its write while the parent blocked in waitpid. End
    // of file can only arrive because the parent has closed its own write end above.
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, static_cast<std::size_t>(got));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program that ends with any exit code passes here, and only one ended by a signal throws. A
    // caller that needs the output notices a failed command when it parses the text.
    if (!WIFEXITED(status)) throw std::runtime_error("command failed: " + argv[0]);
    return text;
}

// The figure covers the whole life of the process: fork, change of directory, program start, the
// work itself, and the wait for its exit.
double timed_command(const std::vector<std::string>& argv, const fs::path& cwd) {
    const auto begin = Clock::now();
    run(argv, cwd, false);
    return since(begin);
}

// Shared by both servers that main starts. exchange increments it before use, so the first id sent
// from here is 2 and no id is used twice in a run.
int next_id = 1;

// The response to one request (notifications on the way are skipped).
json exchange(Peer& peer, const std::string& method, const json& params) {
    const int id = ++next_id;
    send(peer, json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
    while (true) {
        json message = json::parse(receive(peer));
        // The default is a null json, which never equals a number, so a notification without an id
        // falls through to the next message. A numeric default would make value() throw on a
        // message whose id is null.
        if (message.value("id", json()) == id) return message;
    }
}

// Turns an error reply into an exception, so a refused request can never be counted as a fast
// round trip. Callers that expect errors, such as the wait for the snapshot, use exchange instead.
json request(Peer& peer, const std::string& method, const json& params) {
    json message = exchange(peer, method, params);
    if (message.contains("error")) throw std::runtime_error(method + ": " + message["error"].dump());
    return std::move(message["result"]);
}

// Includes building the request text and parsing the reply in this process, so large answers also
// cost time on the client side.
double timed_request(Peer& peer, const std::string& method, const json& params) {
    const auto begin = Clock::now();
    request(peer, method, params);
    return since(begin);
}

struct Figure {
    std::string name;
    double lsp_ms;
    double corv_ms;
    // Upper bound for lsp_ms / corv_ms. It is printed beside the ratio and does not affect the
    // exit code.
    double target;
};

// Alternates one server round trip with one corv run, kRounds times.
Figure compare(const std::string& name, double target, const std::function<double(int)>& server,
               const std::function<double(int)>& command) {
    std::vector<double> lsp, corv;
    // Taking turns spreads any drift in machine load over both sides instead of letting it fall on
    // one. The round number is handed to both callbacks so that they can ask about the same
    // symbol, a new one each round.
    for (int round = 0; round < kRounds; ++round) {
        lsp.push_back(server(round));
        corv.push_back(command(round));
    }
    return {name, median(lsp), median(corv), target};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: lsp_agent_bench <corvane-lsp> <corv> <gen_ts_repo> [files]\n");
        return 2;
    }
    const std::string lsp = fs::absolute(argv[1]);
    const std::string corv = fs::absolute(argv[2]);
    const std::string files = argc > 4 ? argv[4] : "20000";
    // mkdtemp writes the generated name over the X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char scratch_template[] = "/tmp/lsp_agent_bench.XXXXXX";
    const fs::path scratch = ::mkdtemp(scratch_template);
    const fs::path repo = scratch / "repo";
    ::setenv("CORV_CACHE_DIR", (scratch / "cache").c_str(), 1);
    ::setenv("NO_COLOR", "1", 1);
    // The environment variables are set before this first child process because a child gets a
    // copy of the environment when it is forked. The cache directory lies under scratch, so
    // removing scratch at the end removes it too.
    run({fs::absolute(argv[3]), "--out", repo, "--files", files}, scratch, false);
    run({corv, "scan", repo}, repo, false);

    // The hub is the file with the most incoming edges. With edges a to c, b to c and a to b, the
    // groups are c with 2 and b with 1, and the answer is c.
    const std::string hub =
        json::parse(run({corv, "[.edges | group_by(.to)[] | {to: .[0].to, n: length}] | max_by(.n) | .to"}, repo));
    // Takes 40 functions because two blocks of 20 rounds use them: the find comparisons index 0 to
    // 19 and the symbolContext ones 20 to 39. The repository therefore has to export at least 40
    // functions.
    const json functions = json::parse(run(
        {corv, "[.files[] | .path as $p | .exports[] | select(.kind == \"function\") | {path: $p, name, line}] | .[:40]"},
        repo));
    const auto name = [&](int i) { return functions[static_cast<std::size_t>(i)]["name"].get<std::string>(); };
    const std::string pair = name(0) + " " + name(1);

    Peer peer = start({lsp, "--root", repo});
    initialize(peer);
    // The wait that follows goes through exchange, since errors are the expected answer until the
    // snapshot is there and request would throw on the first one. No timing may start before that
    // loop ends.
    send(peer, R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    // The snapshot loads in the background after `initialized`.
    while (exchange(peer, "corvane/slice", {{"target", hub}}).contains("error")) ::usleep(50'000);

    std::vector<Figure> figures;
    figures.push_back(compare(
        "slice of the hub (depth 2, consumers)", 0.5,
        [&](int) { return timed_request(peer, "corvane/slice", {{"target", hub}, {"depth", 2}, {"consumers", true}}); },
        [&](int) { return timed_command({corv, "slice", hub, "--json"}, repo); }));
    figures.push_back(compare(
        "find, single", 0.5, [&](int) { return timed_request(peer, "corvane/find", {{"query", name(0)}}); },
        [&](int) { return timed_command({corv, "find", name(0), "--json"}, repo); }));
    figures.push_back(compare(
        "find, and", 0.5,
        [&](int) { return timed_request(peer, "corvane/find", {{"query", pair}, {"mode", "and"}}); },
        [&](int) { return timed_command({corv, "find", pair, "--json"}, repo); }));
    // Each round asks for another index, so the server is not simply repeating its previous
    // answer. The command gets the same name in the same round.
    figures.push_back(compare(
        "find, literal, first call", 0.7,
        [&](int i) { return timed_request(peer, "corvane/find", {{"query", name(i)}, {"mode", "literal"}}); },
        [&](int i) { return timed_command({corv, "find", "--literal", name(i), "--json"}, repo); }));
    // The cache keeps 16 questions: each cached call repeats the question just asked.
    figures.push_back(compare(
        "find, literal, cached call", 0.1,
        [&](int i) {
            // Untimed, to put the answer in the cache. The 20 names asked by the previous
            // comparison are more than the 16 questions kept, so they cannot all still be there.
            request(peer, "corvane/find", {{"query", name(i)}, {"mode", "literal"}});
            return timed_request(peer, "corvane/find", {{"query", name(i)}, {"mode", "literal"}});
        },
        [&](int i) { return timed_command({corv, "find", "--literal", name(i), "--json"}, repo); }));
    const auto context_of = [&](int i) {
        const json& f = functions[static_cast<std::size_t>(20 + i)];
        return json{{"file", f["path"]},
                    {"position", {{"line", f["line"].get<std::uint64_t>() - 1}, {"character", 0}}},
                    {"same_file_only", true},
                    {"occurrence_limit", 5}};
    };
    const auto context_name = [&](int i) { return name(20 + i); };
    figures.push_back(compare(
        "symbolContext, first call", 0.8,
        [&](int i) { return timed_request(peer, "corvane/symbolContext", context_of(i)); },
        [&](int i) { return timed_command({corv, "find", "--literal", context_name(i), "--json"}, repo); }));
    figures.push_back(compare(
        "symbolContext, second call", 0.1,
        [&](int i) {
            // Primes the server with the same parameters, so only the repeated question is timed.
            request(peer, "corvane/symbolContext", context_of(i));
            return timed_request(peer, "corvane/symbolContext", context_of(i));
        },
        [&](int i) { return timed_command({corv, "find", "--literal", context_name(i), "--json"}, repo); }));
    figures.push_back(compare(
        "diff epoch", 1.5, [&](int) { return timed_request(peer, "corvane/diff", {{"since", "epoch"}}); },
        [&](int) { return timed_command({corv, ".edges | length"}, repo); }));
    figures.push_back(compare(
        "contextPack, first page", 1.2, [&](int) { return timed_request(peer, "corvane/contextPack", json::object()); },
        [&](int) { return timed_command({corv, "context", "--full"}, repo); }));
    // Needs a repository whose context fills more than one page: converting a null cursor to a
    // string throws. The same cursor is then sent in all rounds, so every sample fetches the same
    // page.
    const std::string cursor = request(peer, "corvane/contextPack", json::object())["next_cursor"];
    figures.push_back(compare(
        "contextPack, cursor page", 2.0,
        [&](int) { return timed_request(peer, "corvane/contextPack", {{"cursor", cursor}}); },
        [&](int) { return timed_command({corv, "--version"}, repo); }));

    stop(peer);

    // Memory in a server of its own: loaded, then after 32 remembered diffs.
    Peer fresh = start({lsp, "--root", repo});
    initialize(fresh);
    send(fresh, R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    while (exchange(fresh, "corvane/slice", {{"target", hub}}).contains("error")) ::usleep(50'000);
    // Read only after a slice has succeeded, so the loaded snapshot is part of the baseline and
    // the ratio shows what the diffs add.
    const long loaded_kib = resident_kib(fresh.pid);
    // Even rounds ask since lastQuery and odd rounds since epoch, 16 of each.
    for (int i = 0; i < 32; ++i) request(fresh, "corvane/diff", {{"since", i % 2 ? "epoch" : "lastQuery"}});
    const long with_baselines = resident_kib(fresh.pid);
    // Memory has to be read before this, while the process exists, and the server has to be gone
    // before its repository and cache are deleted.
    stop(fresh);
    fs::remove_all(scratch);

    std::printf("repository: %s files; hub %s\n", files.c_str(), hub.c_str());
    for (const Figure& f : figures) {
        std::printf("%-40s lsp %9.2f ms  corv %9.2f ms  ratio %.3f (target <= %.1f)\n", f.name.c_str(), f.lsp_ms,
                    f.corv_ms, f.lsp_ms / f.corv_ms, f.target);
    }
    std::printf("resident: loaded %ld KiB, after 32 diffs %ld KiB, ratio %.3f (target <= 2)\n", loaded_kib,
                with_baselines,
                static_cast<double>(with_baselines) / static_cast<double>(loaded_kib));
    return 0;
}
