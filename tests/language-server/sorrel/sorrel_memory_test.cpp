// The outside-memory request against tests/support/fake_sorrel.py: the
// answers, an unreachable or hanging tool, kinds, the cap and window, and
// the fetch size, with the process environment left as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "language-server/src/sorrel/sorrel_memory.h"
#include "platform/process.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace corv::lsp::sorrel {
namespace {

using nlohmann::json;
using testing::ScopedEnv;
using testing::TempDir;

// Built from the source directory given at compile time, so the fake is found whatever directory
// the test binary is run from.
const std::string kFake = std::string(CORV_TEST_SOURCE_DIR) + "/tests/support/fake_sorrel.py";

// One record as the fake tool hands it back. Only the kind, summary, source chunk and date can
// vary. The project, agent and session are the same in each record and the timestamp is null, so a
// test that counts chunks or filters kinds depends on nothing else.
json intent(std::string kind, std::string summary, std::string chunk, std::string date = "2025-01-02") {
    return {{"project", "p"}, {"agent", "op"},     {"kind", std::move(kind)}, {"summary", std::move(summary)},
            {"timestamp", nullptr}, {"date", std::move(date)}, {"session_id", "s1"}, {"source_chunk", std::move(chunk)}};
}

class Sorrel : public ::testing::Test {
protected:
    // The member initialisers have run before this body, so log_ and root_ already hold their
    // paths. The limits and hours are set here as well, so that a value exported in the
    // developer's shell does not decide a result.
    Sorrel() {
        env_.set("CORV_SORREL_BINARY", kFake);
        env_.set("CORV_SORREL_MODE", "cli");
        env_.set("FAKE_SORREL_LOG", log_.string());
        env_.set("FAKE_SORREL_BEHAVIOUR", "answer");
        env_.set("FAKE_SORREL_ANSWER", nullptr);
        env_.set("CORV_CONTEXT_MEMORY_LIMIT", nullptr);
        env_.set("CORV_CONTEXT_MEMORY_HOURS", nullptr);
        env_.set("CORV_CONTEXT_MEMORY_RAW_LIMIT", nullptr);
        // The last component of this directory, "fixture-memory", is what the answer reports as
        // its namespace.
        std::filesystem::create_directories(root_);
    }
    // Runs one request the way a caller with an empty snapshot would. The parameters are taken by
    // value, so filling in the missing ones does not alter the caller's object, and a test has to
    // name only the members it is about.
    json ask(json params) {
        for (const char* member : {"target", "symbol_id", "kinds", "hours", "limit", "project"}) {
            if (!params.contains(member)) params[member] = nullptr;
        }
        // The same filled-in parameters go to both steps: first to work out the neighbourhood,
        // then to put the query.
        return answer_sorrel_query(sorrel_neighbourhood(snapshot_, params, root_), params);
    }
    // Holds for the asks that follow, until it is replaced. An empty array is still an answer,
    // "[]", which is a different case from a tool that cannot be reached.
    void answer_with(const json& intents) { env_.set("FAKE_SORREL_ANSWER", intents.dump()); }
    // The "-H" and "--limit" values of the last intents call.
    std::pair<std::string, std::string> last_fetch() const {
        std::ifstream in(log_);
        std::string line;
        json args;
        while (std::getline(in, line)) {
            // The log holds one JSON array of arguments per line. Lines of other calls are skipped
            // by their prefix, and each match replaces the one before, so the last intents call
            // wins.
            if (line.starts_with("[\"intents\"")) args = json::parse(line);
        }
        // Without an intents line args stays null, whose size is 0, and the pair comes back empty.
        // The values read are at positions 4 and 6, so seven elements are the least that can be
        // indexed.
        if (args.size() < 7) return {};
        return {args[4], args[6]};
    }

    // Declared ahead of root_ and log_, whose initialisers call scratch_.path(). Members are built
    // in declaration order, so moving it below them would read an object not yet constructed.
    TempDir scratch_;
    std::filesystem::path root_ = scratch_.path() / "fixture-memory";
    std::filesystem::path log_ = scratch_.path() / "log";
    ScopedEnv env_;
    snapshot::Snapshot snapshot_;
};

TEST_F(Sorrel, AnswersFromTheTool) {
    const json answer = ask({{"scope", "project"}});
    EXPECT_EQ(answer["status"], "ok");
    EXPECT_EQ(answer["namespace"], "fixture-memory");
    EXPECT_EQ(answer["scope"], "project");
    // ask() passed a null symbol_id. The answer leaves such a member out instead of repeating the
    // null, and the entry's null timestamp is treated likewise below.
    EXPECT_FALSE(answer.contains("symbol_id"));
    EXPECT_FALSE(answer.contains("hint"));
    EXPECT_EQ(answer["skip_reason"], "Ok");
    EXPECT_EQ(answer["symbol_id_version"], "v1-string");
    EXPECT_EQ(answer["source_chunks"], json::array({"hello"}));
    ASSERT_EQ(answer["entries"].size(), 1u);
    const json& entry = answer["entries"][0];
    EXPECT_EQ(entry["text"], "zzzz qqqq");
    EXPECT_EQ(entry["kind"], "decision");
    EXPECT_EQ(entry["authority"], "sorrel_operator");
    EXPECT_FALSE(entry.contains("timestamp"));
    // A symbol id that was given is echoed unchanged, and a scope word with no special meaning
    // does not stop the request.
    EXPECT_EQ(ask({{"scope", "anything"}, {"symbol_id", "src/a.ts::pick"}})["symbol_id"], "src/a.ts::pick");
}

TEST_F(Sorrel, UnreachableTools) {
    // Two ways to fail, a program that starts and exits with an error and a path that does not
    // exist, must give the same answer.
    for (const char* binary : {"/bin/false", "/nonexistent/sorrel"}) {
        env_.set("CORV_SORREL_BINARY", binary);
        const json answer = ask({{"scope", "file"}, {"kinds", {"task"}}});
        EXPECT_EQ(answer["status"], "sorrel_unavailable") << binary;
        EXPECT_EQ(answer["skip_reason"], "sorrel_unreachable");
        EXPECT_EQ(answer["entries"], json::array());
        EXPECT_EQ(answer["hint"],
                  "SORREL library/binary not reachable from this LSP daemon. Install `sorrel` on PATH or set "
                  "CORV_SORREL_BINARY; the daemon does not need a restart to pick it up.");
    }
    // Hanging on --version: killed after two seconds.
    env_.set("CORV_SORREL_BINARY", kFake);
    env_.set("FAKE_SORREL_BEHAVIOUR", "sleep");
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(ask({{"scope", "file"}})["status"], "sorrel_unavailable");
    // A loose ceiling over the two-second kill, so a slow machine does not fail the test while a
    // real hang does.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}

TEST_F(Sorrel, AStopEndsTheToolAtOnce) {
    env_.set("FAKE_SORREL_BEHAVIOUR", "sleep");
    const auto started = std::chrono::steady_clock::now();
    // The predicate is true from the start. The object is not passed to ask(), so it works through
    // its lifetime and has to stay in scope across the call.
    const platform::StopWhen stop([] { return true; });
    EXPECT_EQ(ask({{"scope", "file"}})["status"], "sorrel_unavailable");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(Sorrel, NoIntentsAndKinds) {
    answer_with(json::array());
    // A tool that answered with nothing is told apart from one that was not reached by this skip
    // reason.
    EXPECT_EQ(ask({{"scope", "project"}})["skip_reason"], "NamespaceEmpty");
    answer_with({intent("task", "deploy the build", "c1"), intent("decision", "rollback failed badly", "c2"),
                 intent("decision", "keep tabs", "c1")});
    EXPECT_EQ(ask({{"scope", "project"}, {"kinds", {"outcome"}}})["entries"], json::array());
    // None of the three records has the kind "failure". The one entry returned must therefore be
    // recognised by its content, and only the second summary, a decision, speaks of something that
    // failed.
    const json failures = ask({{"scope", "project"}, {"kinds", {"failure"}}});
    ASSERT_EQ(failures["entries"].size(), 1u);
    EXPECT_EQ(failures["entries"][0]["authority"], "sorrel_failure");
    // An empty list of kinds filters nothing, unlike a list that matches no record.
    const json all = ask({{"scope", "project"}, {"kinds", json::array()}});
    EXPECT_EQ(all["entries"].size(), 3u);
    // The chunks are c1, c2 and c1, so a chunk shared by two entries is listed once.
    EXPECT_EQ(all["source_chunks"].size(), 2u);
}

TEST_F(Sorrel, CapWindowAndFetchSize) {
    json many = json::array();
    // 250 records are more than the largest count expected below, 200, so the cap and not a
    // shortage of data sets each result.
    for (int index = 0; index < 250; ++index) many.push_back(intent("task", "note " + std::to_string(index), "c" + std::to_string(index)));
    answer_with(many);
    env_.set("CORV_CONTEXT_MEMORY_LIMIT", "10");
    env_.set("CORV_CONTEXT_MEMORY_HOURS", "72");
    // With no limit asked for, 50 entries come back although the variable says 10. Requested
    // limits are held between 1 and 200. The fetch sizes fit twice the entries with a floor of 50:
    // 50 gives 100, 200 gives 400, and 10 gives 20, raised to 50. The 4000-hour row fetches 1000
    // instead. Hours come from the request, then from the variable (72), but a requested 0 gives
    // 168.
    const struct {
        json params;
        std::size_t entries;
        std::pair<std::string, std::string> fetch;  // hours, fetch size
    } cases[] = {
        {{{"scope", "p"}}, 50, {"72", "100"}},
        {{{"scope", "p"}, {"limit", 0}}, 1, {"72", "50"}},
        {{{"scope", "p"}, {"limit", 1000}, {"hours", 24}}, 200, {"24", "400"}},
        {{{"scope", "p"}, {"limit", 10}, {"hours", 24}}, 10, {"24", "50"}},
        {{{"scope", "p"}, {"hours", 0}}, 50, {"168", "100"}},
        {{{"scope", "p"}, {"hours", 4000}}, 50, {"4000", "1000"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ask(c.params)["entries"].size(), c.entries) << c.params;
        EXPECT_EQ(last_fetch(), c.fetch) << c.params;
    }
    // The requests must read these variables without changing them in this process.
    EXPECT_STREQ(std::getenv("CORV_CONTEXT_MEMORY_LIMIT"), "10");
    EXPECT_STREQ(std::getenv("CORV_CONTEXT_MEMORY_HOURS"), "72");
    // An explicit fetch size replaces the computed one. The same request fetched 100 before, and 7
    // is also let through below the floor of 50.
    env_.set("CORV_CONTEXT_MEMORY_RAW_LIMIT", "7");
    ask({{"scope", "p"}});
    EXPECT_EQ(last_fetch().second, "7");
}

}  // namespace
}  // namespace corv::lsp::sorrel
