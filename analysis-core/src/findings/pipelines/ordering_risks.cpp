// Orderings inside one file that can make a listener miss its first events:
// an invoke before the first listener, an invoke before the first awaited
// listener, a first listener that is not awaited. Nothing is compared across
// files.
#include "findings/pipelines/pipeline_parts.h"

namespace corv::analyzer::findings::pipeline_parts {

namespace {

// The element with the smallest line, the first of equals; none when empty
// (or when no element passes `keep`).
template <class T, class Keep>
const T* earliest(const std::vector<T>& items, Keep keep) {
    const T* found = nullptr;
    for (const T& item : items) {
        if (keep(item) && (found == nullptr || item.line < found->line)) found = &item;
    }
    return found;
}

}  // namespace

void append_ordering_risks(const std::vector<snapshot::FileAnalysis>& files, const PathScope& scope,
                           nlohmann::json& risks) {
    const auto any = [](const auto&) { return true; };
    for (const snapshot::FileAnalysis& file : files) {
        if (file.command_calls.empty() || file.event_listens.empty() || !scope.contains(file.path)) continue;
        const snapshot::CommandRef& invoke = *earliest(file.command_calls, any);
        const snapshot::EventRef& listen = *earliest(file.event_listens, any);
        const snapshot::EventRef* awaited =
            earliest(file.event_listens, [](const snapshot::EventRef& event) { return event.awaited; });
        if (invoke.line < listen.line) {
            risks.push_back({{"command", invoke.name},
                             {"details", "invoke is called before any listener is registered; event may be missed"},
                             {"line", invoke.line},
                             {"path", file.path},
                             {"type", "invoke_before_listen"}});
        }
        if (!listen.awaited) {
            risks.push_back({{"details", "listener registration is not awaited; first events may race"},
                             {"line", listen.line},
                             {"path", file.path},
                             {"type", "listen_not_awaited"}});
        } else if (awaited != nullptr && invoke.line < awaited->line) {
            risks.push_back({{"command", invoke.name},
                             {"details", "invoke is issued before awaited listener is registered"},
                             {"line", invoke.line},
                             {"path", file.path},
                             {"type", "invoke_before_awaited_listen"}});
        }
    }
}

}  // namespace corv::analyzer::findings::pipeline_parts
