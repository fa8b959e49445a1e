/*
 * Reads just the head of a file, looks for SOPS markers in it and reports one file-level site when
 * it finds one; a failed read reports none.
 */
#include "findings/env_truth/sops_marker.h"

#include "common/text/utf8.h"
#include "support/fs_utils.h"

namespace corv::analyzer::findings {

bool has_sops_marker(std::string_view head) {
    // The bare "sops:" key counts only at the start of a line, so an indented one is no marker;
    // the quoted JSON key counts anywhere.
    return head.find("ENC[AES256_GCM") != std::string_view::npos || head.find("\nsops:") != std::string_view::npos ||
           head.starts_with("sops:") || head.find("\"sops\":") != std::string_view::npos;
}

std::vector<NamedEnvSource> detect_sops_marker(const EnvFileInput& file, std::uint8_t rank) {
    Result<std::string> head = fs_utils::read_file_head_within_root(file.boundary, file.path, kSopsProbeBytes);
    if (!head || !has_sops_marker(text::from_utf8_lossy(*head))) return {};
    return {env_site("__sops__", EnvSourceKind::SopsFile, rank, stamp_of(file), std::nullopt,
                     {EnvValueState::Kind::Encrypted, "SOPS"})};
}

}  // namespace corv::analyzer::findings
