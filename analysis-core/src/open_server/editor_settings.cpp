/*
 * Maps an editor name, in any letter case, to a kind through a fixed table, and carries the
 * command template along unchanged; a missing or unmatched name leaves the kind at Auto.
 */
#include "open_server/editor_settings.h"

#include <array>
#include <string_view>
#include <utility>

#include "common/text/unicode.h"

namespace corv::open_server {

EditorSettings parse_editor_kind(const std::optional<std::string>& editor_name,
                                 const std::optional<std::string>& editor_cmd) {
    static constexpr std::array<std::pair<std::string_view, EditorKind>, 9> names{{
        {"vs", EditorKind::VsCode},
        {"code", EditorKind::VsCode},
        {"vscode", EditorKind::VsCode},
        {"cursor", EditorKind::Cursor},
        {"windsurf", EditorKind::Windsurf},
        {"jb", EditorKind::JetBrains},
        {"jetbrains", EditorKind::JetBrains},
        {"none", EditorKind::Disabled},
    }};
    EditorSettings settings{.editor_cmd = editor_cmd, .editor_kind = EditorKind::Auto};
    if (!editor_name) return settings;
    const std::string lowered = text::to_lower(*editor_name);
    for (const auto& [name, kind] : names) {
        // The array holds nine pairs but eight are listed; the value-initialised ninth has an
        // empty name and kind VsCode, which an empty editor name would otherwise select.
        if (!name.empty() && lowered == name) settings.editor_kind = kind;
    }
    return settings;
}

}  // namespace corv::open_server
