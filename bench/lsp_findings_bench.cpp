// The findings requests of corvane-lsp on a generated repository with a warm
// snapshot, each against the comparable corv command, run alternately in the
// same run; medians of 20 round trips:
//   follow "all"                    vs  corv health --json          (target <= 1)
//   impact of the top hub, transitive  vs  corv impact <hub> --json (target <= 0.5)
//   body of a function              vs  corv body <name> --json     (target <= 0.3)
//   semantic project, first page    vs  corv '.files | length'      (reported)
//   semantic project, later page    vs  the same                    (target <= 0.1)
//   astQuery @library/functions     vs  corv scan                   (target <= 0.5)
//   sorrel with the fake tool       vs  the fake's --version        (target <= 3)
// A first page is measured on a kinds set the server has not gathered yet.
//
//   lsp_findings_bench <corvane-lsp> <corv> <gen_ts_repo> <fake_sorrel> [files]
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

constexpr int kSamples = 20;

double since_ms(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

// Runs a program to its end from `cwd`, output discarded; the milliseconds.
double run_ms(const std::vector<std::string>& argv, const fs::path& cwd) {
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(cwd.c_str()) != 0) ::_exit(127);
        exec_child(argv, true);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) throw std::runtime_error("command failed: " + argv.front());
    return since_ms(start);
}

int next_id = 1;

json request(Peer& peer, const std::string& method, const json& params) {
    const int id = ++next_id;
    send(peer, json{{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}}.dump());
    while (true) {
        json message = json::parse(receive(peer));
        if (message.value("id", -1) == id) return message;
    }
}

double round_trip_ms(Peer& peer, const std::string& method, const json& params) {
    const auto start = Clock::now();
    const json answer = request(peer, method, params);
    if (answer.contains("error")) throw std::runtime_error(method + ": " + answer["error"].dump());
    return since_ms(start);
}

void report(const char* name, const std::vector<double>& server, const std::vector<double>& command, const char* target) {
    const double a = median(server);
    const double b = median(command);
    std::printf("%-34s %9.2f ms vs %9.2f ms  ratio %.3f  (%s)\n", name, a, b, a / b, target);
}

// Alternates `server` and `command` kSamples times.
void compare(const char* name, const std::function<double(int)>& server, const std::function<double()>& command,
             const char* target) {
    std::vector<double> ours;
    std::vector<double> theirs;
    for (int sample = 0; sample < kSamples; ++sample) {
        ours.push_back(server(sample));
        theirs.push_back(command());
    }
    report(name, ours, theirs, target);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: lsp_findings_bench <corvane-lsp> <corv> <gen_ts_repo> <fake_sorrel> [files]\n");
        return 2;
    }
    const std::string lsp = fs::absolute(argv[1]).string();
    const std::string corv = fs::absolute(argv[2]).string();
    const std::string fake = fs::absolute(argv[4]).string();
    const std::string files = argc > 5 ? argv[5] : "20000";
    const fs::path scratch = fs::temp_directory_path() / ("lsp_findings_bench." + std::to_string(::getpid()));
    const fs::path repo = scratch / "repo";
    fs::create_directories(scratch);
    ::setenv("CORV_CACHE_DIR", (scratch / "cache").c_str(), 1);
    ::setenv("GIT_CEILING_DIRECTORIES", scratch.c_str(), 1);
    ::setenv("CORV_SORREL_BINARY", fake.c_str(), 1);
    run_ms({fs::absolute(argv[3]).string(), "--out", repo.string(), "--files", files}, scratch);
    run_ms({corv, "scan"}, repo);

    Peer peer = start({lsp, "--root", repo.string()});
    initialize(peer);
    send(peer, R"({"jsonrpc":"2.0","method":"initialized","params":{}})");
    json hotspots;
    for (int waited = 0; waited < 6000; ++waited) {
        hotspots = request(peer, "corvane/follow", {{"scope", "hotspots"}, {"limit", 1}});
        if (!hotspots.contains("error")) break;
        ::usleep(50'000);
    }
    const std::string hub = hotspots["result"]["items"]["data"]["items"].at(0)["file"];
    const json function = request(peer, "corvane/astQuery", {{"query", "(function_declaration name: (identifier) @fn)"}, {"limit", 1}});
    const std::string name = function["result"]["matches"].at(0)["snippet"];
    std::printf("repository: %s files, hub %s, body of %s\n", files.c_str(), hub.c_str(), name.c_str());

    compare("follow all", [&](int) { return round_trip_ms(peer, "corvane/follow", {{"scope", "all"}}); },
            [&] { return run_ms({corv, "health", "--json"}, repo); }, "target <= 1");
    compare("impact of the hub, transitive",
            [&](int) { return round_trip_ms(peer, "corvane/impact", {{"target", hub}, {"transitive", true}}); },
            [&] { return run_ms({corv, "impact", hub, "--json"}, repo); }, "target <= 0.5");
    compare("body", [&](int) { return round_trip_ms(peer, "corvane/body", {{"symbol", name}}); },
            [&] { return run_ms({corv, "body", name, "--json"}, repo); }, "target <= 0.3");

    // Every first page gathers: each sample asks for a kinds set not seen yet.
    const std::vector<std::string> others{"idiom_tags", "reachability", "env_contracts", "tauri_commands", "tauri_events",
                                          "framework_hints"};
    compare("semantic project, first page",
            [&](int sample) {
                json kinds = json::array({"dispatch_edges"});
                for (std::size_t bit = 0; bit < others.size(); ++bit) {
                    if ((sample + 1) & (1 << bit)) kinds.push_back(others[bit]);
                }
                return round_trip_ms(peer, "corvane/semantic", {{"scope", "project"}, {"kinds", kinds}, {"chunk_size", 1}});
            },
            [&] { return run_ms({corv, ".files | length"}, repo); }, "reported");
    const json first = request(peer, "corvane/semantic", {{"scope", "project"}, {"chunk_size", 1}});
    const json cursor = first["result"]["pagination"].value("next_cursor", json(nullptr));
    compare("semantic project, later page",
            [&](int) {
                json params = {{"scope", "project"}, {"chunk_size", 1}};
                if (cursor.is_string()) params["cursor"] = cursor;
                return round_trip_ms(peer, "corvane/semantic", params);
            },
            [&] { return run_ms({corv, ".files | length"}, repo); }, "target <= 0.1");
    compare("astQuery @library/functions",
            [&](int) { return round_trip_ms(peer, "corvane/astQuery", {{"query", "@library/functions"}}); },
            [&] { return run_ms({corv, "scan"}, repo); }, "target <= 0.5");
    compare("sorrel (fake tool)", [&](int) { return round_trip_ms(peer, "corvane/sorrel", {{"scope", "project"}}); },
            [&] { return run_ms({fake, "--version"}, repo); }, "target <= 3");

    stop(peer);
    fs::remove_all(scratch);
    return 0;
}
