// A scripted event source with a clock of its own: each event arrives at
// its time and a wait moves the clock. Once the script is used up and the
// longest window has passed, a wait raises the stop flag.
#pragma once

#include <chrono>
#include <deque>
#include <string>
#include <utility>

#include "language-server/src/watcher/event_gathering.h"

namespace corv::lsp::watcher {

class ScriptedEvents final : public EventSource {
public:
    using ms = std::chrono::milliseconds;

    ScriptedEvents(std::deque<std::pair<ms, std::string>> script, concurrency::CancelFlag& stop)
        : script_(std::move(script)), stop_(stop),
          end_((script_.empty() ? ms(0) : script_.back().first) + kMaxDebounce + ms(1000)) {}

    platform::FsEvents read(ms timeout) override {
        if (script_.empty()) {
            now_ += timeout;
            if (elapsed() > end_) stop_.raise();
            return {};
        }
        if (script_.front().first > elapsed() + timeout) {
            now_ += timeout;
            return {};
        }
        if (script_.front().first > elapsed()) now_ = Clock::time_point() + script_.front().first;
        platform::FsEvents events;
        while (!script_.empty() && script_.front().first <= elapsed()) {
            if (script_.front().second == "<overflow>") events.lost_events = true;
            else events.paths.emplace_back(script_.front().second);
            script_.pop_front();
        }
        return events;
    }
    Clock::time_point now() const override { return now_; }

    void advance(ms by) { now_ += by; }
    ms elapsed() const { return std::chrono::duration_cast<ms>(now_ - Clock::time_point()); }

private:
    std::deque<std::pair<ms, std::string>> script_;
    concurrency::CancelFlag& stop_;
    ms end_;
    Clock::time_point now_{};
};

}  // namespace corv::lsp::watcher
