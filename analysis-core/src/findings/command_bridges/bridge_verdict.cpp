/*
 * Maps the two flags of a bridge to one of four verdicts and gives each verdict its word for text
 * and for JSON.
 */
#include "findings/command_bridges/bridge_verdict.h"

namespace corv::analyzer::findings {

BridgeVerdict bridge_verdict(const snapshot::CommandBridge& bridge) {
    if (bridge.has_handler) return bridge.is_called ? BridgeVerdict::Ok : BridgeVerdict::Unused;
    return bridge.is_called ? BridgeVerdict::Missing : BridgeVerdict::Unknown;
}

std::string_view verdict_text(BridgeVerdict verdict) {
    // Delegates all but one word, so the two forms cannot drift apart.
    return verdict == BridgeVerdict::Unknown ? "?" : verdict_json(verdict);
}

std::string_view verdict_json(BridgeVerdict verdict) {
    switch (verdict) {
        case BridgeVerdict::Ok:
            return "OK";
        case BridgeVerdict::Unused:
            return "UNUSED";
        case BridgeVerdict::Missing:
            return "MISSING";
        case BridgeVerdict::Unknown:
            // Leaves the switch so that the return below also serves a value outside the
            // enumerators.
            break;
    }
    return "UNKNOWN";
}

}  // namespace corv::analyzer::findings
