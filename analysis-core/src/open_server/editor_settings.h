// Which editor the report's open-in-editor links start, from the `--editor`
// name and the `--editor-cmd` template. Never fails: an unknown name means
// trying the known editors in turn.
#pragma once

#include <optional>
#include <string>

namespace corv::open_server {

enum class EditorKind { VsCode, Cursor, Windsurf, JetBrains, Disabled, Auto };

struct EditorSettings {
    std::optional<std::string> editor_cmd;  // "{file}" and "{line}" stand for the target
    EditorKind editor_kind = EditorKind::Auto;
};

EditorSettings parse_editor_kind(const std::optional<std::string>& editor_name,
                                 const std::optional<std::string>& editor_cmd);

}  // namespace corv::open_server
