/*
 * Serializes progress through ordered_json, because plain json would sort the members by name; an
 * absent estimate or message leaves its key out rather than writing null.
 */
#include "language-server/src/protocol/scan_progress.h"

#include <nlohmann/json.hpp>

namespace corv::lsp::protocol {

std::string scan_progress_json(const ScanProgress& progress) {
    nlohmann::ordered_json params = {
        {"phase", progress.phase}, {"files_processed", progress.files_processed}, {"total_files", progress.total_files}};
    if (progress.eta_seconds) params["eta_seconds"] = *progress.eta_seconds;
    if (progress.message) params["message"] = *progress.message;
    return params.dump();
}

}  // namespace corv::lsp::protocol
