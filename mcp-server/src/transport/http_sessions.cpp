/*
 * Keeps the table of HTTP sessions and the closing of each one. Opening and finding first sweep
 * out idle sessions under the table's mutex, and a successful find restarts the idle countdown.
 * Closing a session shuts its protocol state, then runs the callbacks registered by waiting
 * requests. Sessions closed by id, by eviction or at shutdown leave the map under the lock and are
 * closed after its release.
 */
#include "mcp-server/src/transport/http_sessions.h"

#include <array>
#include <stdexcept>

#include "common/hash/hex.h"
#include "platform/random_bytes.h"

namespace corv::mcp {
namespace {

// 128 random bits; a failing random source is a fault of the machine, not
// of the request.
std::string new_session_id() {
    std::array<std::byte, 16> bytes{};
    if (auto filled = platform::fill_random_bytes(bytes); !filled) {
        throw std::runtime_error("failed to draw a session id: " + render_display(filled.error()));
    }
    // Two hex digits a byte: 16 bytes give an id of 32 characters.
    return hash::encode_hex(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

void HttpSession::touch() { last_active_ = clock_().time_since_epoch().count(); }

std::chrono::steady_clock::time_point HttpSession::last_active() const {
    return std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(last_active_.load()));
}

void HttpSession::on_close(std::function<void()> wake) {
    {
        // closed_ is read under the mutex that close() sets it under, so a callback is either in
        // the list that close() takes or run here, never lost.
        std::lock_guard lock(wake_mutex_);
        if (!closed_) {
            wakes_.push_back(std::move(wake));
            return;
        }
    }
    wake();
}

void HttpSession::close() {
    std::vector<std::function<void()>> wakes;
    {
        std::lock_guard lock(wake_mutex_);
        // The first caller does the work; a later or concurrent close returns at once.
        if (closed_.exchange(true)) return;
        wakes.swap(wakes_);
    }
    mcp_.close();
    for (auto& wake : wakes) wake();
}

std::shared_ptr<HttpSession> HttpSessionTable::open() {
    auto session = std::make_shared<HttpSession>(new_session_id(), pool_, clock_);
    std::shared_ptr<HttpSession> evicted;
    {
        std::lock_guard lock(mutex_);
        close_expired_locked();
        // At 64 sessions the least recently active one goes, leaving 63 before the new one is
        // added.
        if (sessions_.size() >= max_http_sessions) {
            auto oldest = sessions_.begin();
            for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
                if (it->second->last_active() < oldest->second->last_active()) oldest = it;
            }
            evicted = oldest->second;
            sessions_.erase(oldest);
        }
        sessions_.emplace(session->id(), session);
    }
    if (evicted) evicted->close();
    return session;
}

std::shared_ptr<HttpSession> HttpSessionTable::find(std::string_view id) {
    std::lock_guard lock(mutex_);
    close_expired_locked();
    const auto found = sessions_.find(id);
    if (found == sessions_.end() || found->second->closed()) return nullptr;
    found->second->touch();
    return found->second;
}

bool HttpSessionTable::close(std::string_view id) {
    std::shared_ptr<HttpSession> session;
    {
        std::lock_guard lock(mutex_);
        const auto found = sessions_.find(id);
        if (found == sessions_.end()) return false;
        session = found->second;
        sessions_.erase(found);
    }
    session->close();
    return true;
}

void HttpSessionTable::close_all() {
    std::map<std::string, std::shared_ptr<HttpSession>, std::less<>> sessions;
    {
        std::lock_guard lock(mutex_);
        sessions.swap(sessions_);
    }
    for (auto& [id, session] : sessions) session->close();
}

void HttpSessionTable::close_expired_locked() {
    const auto limit = clock_() - session_idle_limit;
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        // Strictly less: a session idle for exactly 30 minutes stays.
        if (it->second->last_active() < limit) {
            it->second->close();
            it = sessions_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace corv::mcp
