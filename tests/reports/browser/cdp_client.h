// A small Chrome DevTools Protocol client for the report's browser test:
// starts a headless chromium on a temporary profile, opens one page target
// over the browser's WebSocket (Boost.Beast) and runs commands on it while
// collecting every event. Every wait has a deadline; the browser's process
// group is killed by its pid when the client goes.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#include <sys/wait.h>

#include <utility>  // boost/asio/awaitable.hpp uses std::exchange without it

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace corv::testing::cdp {

namespace beast = boost::beast;
namespace asio = boost::asio;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The chromium program on PATH, or nothing.
inline std::optional<std::string> find_chromium() {
    for (const char* name : {"chromium", "chromium-browser"}) {
        const char* path_env = std::getenv("PATH");
        std::string paths = path_env != nullptr ? path_env : "";
        std::size_t start = 0;
        while (start <= paths.size()) {
            const std::size_t colon = paths.find(':', start);
            const std::string dir = paths.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            if (!dir.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate.string();
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    return std::nullopt;
}

class Browser {
public:
    Browser(const std::string& program, const std::filesystem::path& profile, std::chrono::seconds start_limit) {
        const std::filesystem::path log = profile / "chromium.log";
        std::filesystem::create_directories(profile);
        log_fd_ = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        // No background fetches (there is no network to reach); the sandbox
        // cannot start as root, so only then is it turned off; chromium's own
        // temporary files go inside the profile, which the test removes.
        std::vector<std::string> argv = {program,
                                         "--headless",
                                         "--disable-gpu",
                                         "--disable-quic",
                                         "--disable-background-networking",
                                         "--disable-component-update",
                                         "--disable-sync",
                                         "--remote-debugging-port=0",
                                         "--no-first-run",
                                         "--user-data-dir=" + profile.string()};
        if (::geteuid() == 0) argv.push_back("--no-sandbox");
        argv.push_back("about:blank");
        const std::filesystem::path temp = profile / "tmp";
        std::filesystem::create_directories(temp);
        auto pid = platform::spawn_detached(
            {.argv = std::move(argv), .env_set = {{"TMPDIR", temp.string()}}, .log_fd = log_fd_});
        if (!pid) throw std::runtime_error("chromium did not start: " + pid.error().message);
        pid_ = *pid;
        // chromium writes its port and browser path once it listens.
        const auto deadline = Clock::now() + start_limit;
        std::string port;
        std::string path;
        while (Clock::now() < deadline) {
            std::ifstream active(profile / "DevToolsActivePort");
            if (std::getline(active, port) && std::getline(active, path) && !path.empty()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (path.empty()) throw std::runtime_error("chromium did not open its debugging port in time");
        asio::ip::tcp::resolver resolver(io_);
        asio::connect(ws_.next_layer(), resolver.resolve("127.0.0.1", port));
        ws_.read_message_max(256U << 20U);
        ws_.handshake("127.0.0.1:" + port, path);
    }

    ~Browser() {
        beast::error_code ignored;
        ws_.next_layer().close(ignored);
        if (pid_ > 1) {
            ::kill(-pid_, SIGKILL);  // its own process group (spawn_detached starts a session)
            ::waitpid(pid_, nullptr, 0);
        }
        if (log_fd_ >= 0) ::close(log_fd_);
    }
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;

    // Sends a command (on the page's session when one is attached) and
    // returns its result; events met meanwhile are kept in `events`.
    json call(const std::string& method, json params = json::object(),
              std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const int id = ++next_id_;
        json message{{"id", id}, {"method", method}, {"params", std::move(params)}};
        if (!session_.empty()) message["sessionId"] = session_;
        ws_.write(asio::buffer(message.dump()));
        const auto deadline = Clock::now() + limit;
        while (true) {
            json reply = next_message(deadline);
            if (reply.contains("id") && reply["id"] == id) {
                if (reply.contains("error")) throw std::runtime_error(method + ": " + reply["error"].dump());
                return reply["result"];
            }
        }
    }

    // Opens a page target and sends later commands to it.
    void open_page() {
        const json created = call("Target.createTarget", {{"url", "about:blank"}});
        const json attached = call("Target.attachToTarget", {{"targetId", created["targetId"]}, {"flatten", true}});
        session_ = attached["sessionId"].get<std::string>();
    }

    // Waits for an event of `method` (already received or still to come).
    json wait_event(const std::string& method, std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (true) {
            for (std::size_t i = scanned_; i < events.size(); ++i) {
                if (events[i]["method"] == method) {
                    scanned_ = i + 1;
                    return events[i];
                }
            }
            next_message(deadline);
        }
    }

    // Evaluates an expression on the page (promises awaited) and returns its value.
    json evaluate(const std::string& expression, std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const json result = call("Runtime.evaluate",
                                 {{"expression", expression}, {"returnByValue", true}, {"awaitPromise", true}}, limit);
        if (result.contains("exceptionDetails")) throw std::runtime_error("evaluate: " + result["exceptionDetails"].dump());
        return result["result"].value("value", json());
    }

    std::vector<json> events;

private:
    json next_message(Clock::time_point deadline) {
        beast::flat_buffer buffer;
        bool done = false;
        beast::error_code failure;
        ws_.async_read(buffer, [&](beast::error_code error, std::size_t) {
            failure = error;
            done = true;
        });
        io_.restart();
        const auto now = Clock::now();
        io_.run_for(deadline > now ? deadline - now : std::chrono::milliseconds(1));
        if (!done) {
            ws_.next_layer().cancel();
            io_.restart();
            io_.run_for(std::chrono::seconds(1));
            throw std::runtime_error("timed out waiting for the browser");
        }
        if (failure) throw std::runtime_error("browser connection: " + failure.message());
        json message = json::parse(beast::buffers_to_string(buffer.data()));
        if (message.contains("method")) events.push_back(message);
        return message;
    }

    asio::io_context io_;
    beast::websocket::stream<asio::ip::tcp::socket> ws_{io_};
    pid_t pid_ = -1;
    int log_fd_ = -1;
    int next_id_ = 0;
    std::size_t scanned_ = 0;
    std::string session_;
};

}  // namespace corv::testing::cdp
