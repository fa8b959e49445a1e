// Raised by `$/cancelRequest` for a running request; handlers test it at
// every lock wait and between pages, release what they hold and answer
// "Request cancelled".
#pragma once

#include <atomic>

namespace corv::lsp::concurrency {

class CancelFlag {
public:
    void raise() { raised_.store(true, std::memory_order_relaxed); }
    bool raised() const { return raised_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> raised_{false};
};

}  // namespace corv::lsp::concurrency
