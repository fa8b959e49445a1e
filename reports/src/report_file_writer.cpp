#include "reports/src/report_file_writer.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/memory/leave_to_exit.h"
#include "common/paths/paths.h"
#include "reports/model/report_json.h"
#include "reports/src/atlas_lookup.h"
#include "reports/src/script_files.h"
#include "reports/viewer_scripts.h"
#include "support/fs_utils.h"

namespace corv::reports {

namespace fs = std::filesystem;

namespace {

std::array<std::string_view, 6> script_names() {
    std::array<std::string_view, 6> names;
    for (std::size_t index = 0; index < names.size(); ++index) names[index] = viewer_scripts()[index].file_name;
    return names;
}

// The page goes to the file a few megabytes at a time, so that the disk
// starts on its first part while the rest is still being copied; its big
// parts go from where they were rendered, never joined into one text.
Result<void> send_page(const html::Element& page, const fs_utils::PieceSink& sink) {
    constexpr std::size_t kPiece = std::size_t{4} << 20;
    Result<void> sent = sink("<!DOCTYPE html>\n");
    html::write_html_pieces(page, [&](std::string_view text) {
        for (std::size_t at = 0; sent && at < text.size(); at += kPiece) sent = sink(text.substr(at, kPiece));
    });
    return sent;
}

// The sections as the views read them: copied across when the copy is what
// reading their text back gives, the crowds then read where they are; else
// written and read back, which also words any failure.
Result<ReportPageInput> input_for_views(const std::vector<ReportSection>& sections) {
    ReportPageInput input{{}, script_names(), has_tauri_commands(sections)};
    if (std::optional<std::vector<ReportSection>> copied = copy_report_sections_for_views(sections)) {
        input.sections = std::move(*copied);
        for (const ReportSection& section : sections) input.crowds_in_place.push_back(&section.crowds);
        return input;
    }
    auto text = serialize_report_sections(sections);
    if (!text) {
        return Error::custom(ErrorKind::InvalidData, "Failed to serialize sections: " + text.take_error().message);
    }
    auto view_sections = deserialize_report_sections_for_views(*text);
    if (!view_sections) {
        return Error::custom(ErrorKind::InvalidData,
                             "Failed to convert report sections for the views: " + view_sections.take_error().message);
    }
    input.sections = std::move(*view_sections);
    return input;
}

}  // namespace

bool has_tauri_commands(const std::vector<ReportSection>& sections) {
    for (const ReportSection& section : sections) {
        if (!section.missing_handlers.empty() || !section.unregistered_handlers.empty() ||
            !section.unused_handlers.empty() || !section.command_bridges.empty() ||
            section.command_counts.first != 0 || section.command_counts.second != 0) {
            return true;
        }
    }
    return false;
}

Result<void> write_report_html(const fs::path& output, const std::vector<ReportSection>& sections,
                               const fs::path& project_root) {
    return write_report_html_with_page(output, sections, project_root, report_page_tree);
}

Result<void> write_report_html_with_page(const fs::path& output, const std::vector<ReportSection>& sections,
                                         const fs::path& project_root, const ReportPageView& page) {
    return prepare_report_html_with_page(output, sections, project_root, page)([] { return success(); });
}

PreparedReportHtml prepare_report_html(const fs::path& output, const std::vector<ReportSection>& sections,
                                       const fs::path& project_root) {
    return prepare_report_html_with_page(output, sections, project_root, report_page_tree);
}

PreparedReportHtml prepare_report_html_with_page(const fs::path& output, const std::vector<ReportSection>& sections,
                                                 const fs::path& project_root, const ReportPageView& page) {
    // What the write needs of the rendering: the page, or why there is none.
    struct Rendered {
        Result<ReportPageInput> input = Error::custom(ErrorKind::Other, "not rendered");
        std::optional<ContextAtlasInfo> atlas;
        std::vector<std::optional<ContextAtlasInfo>> own_atlases;  // each section's, kept when no atlas is found
        html::Element page;
        void attach(const std::optional<ContextAtlasInfo>& found) {
            atlas = found;
            for (std::size_t i = 0; i < input->sections.size(); ++i) {
                input->sections[i].context_atlas = found ? found : own_atlases[i];
            }
        }
    };
    // A page served by the open server carries the server's secret token in
    // its links: such a page is for its owner alone.
    const bool embeds_server_token = std::any_of(sections.begin(), sections.end(), [](const ReportSection& section) {
        return section.open_base.has_value() && !section.open_base->empty();
    });
    auto rendered = std::make_shared<Rendered>();
    rendered->input = input_for_views(sections);
    if (rendered->input) {
        for (const ReportSection& section : rendered->input->sections) {
            rendered->own_atlases.push_back(section.context_atlas);
        }
        rendered->attach(find_context_atlas(output, project_root));
        rendered->page = page(*rendered->input);
    }

    return [output, project_root, page, rendered, embeds_server_token](const fs_utils::NamingGate& turn) -> Result<void> {
        // A bare file name has no directory to create; its scripts go to
        // the current directory, beside it.
        const std::optional<std::string_view> parent = paths::parent(output.native());
        const bool has_dir = parent && !parent->empty();
        const fs::path script_dir = has_dir ? fs::path(*parent) : fs::path(".");
        if (has_dir) {
            std::error_code error;
            fs::create_directories(fs::path(*parent), error);
            if (error) return Error::from_errno(error.value());
        }
        bool made_again = false;
        const auto at_turn = [&]() -> Result<void> {
            // The page is on disk: its text goes before the wait.
            rendered->page = {};
            if (Result<void> go = turn(); !go) return go;
            if (auto placed = place_viewer_scripts(script_dir); !placed) return placed;
            if (!rendered->input) return rendered->input.error();
            // The run may have written the atlas since the page was rendered:
            // the page written for the old one is dropped.
            std::optional<ContextAtlasInfo> atlas = find_context_atlas(output, project_root);
            if (atlas == rendered->atlas) return success();
            rendered->attach(atlas);
            rendered->page = page(*rendered->input);
            made_again = true;
            return Error::custom(ErrorKind::Other, "the page was made again");
        };
        if (!rendered->input) return at_turn();
        const auto produce = [&](const fs_utils::PieceSink& sink) { return send_page(rendered->page, sink); };
        // A plain page is for others to read too: 0666 less the umask, as a
        // plainly created file.
        const fs_utils::FileMode mode =
            embeds_server_token ? fs_utils::FileMode(0600) : fs_utils::FileMode::for_people();
        Result<void> written = fs_utils::write_file_atomic_pieces(output, produce, at_turn, mode);
        if (made_again) written = fs_utils::write_file_atomic_pieces(output, produce, mode);
        rendered->page = {};
        // The views' copy of the sections is not freed piece by piece when the
        // program ends soon.
        memory::leave_to_exit(std::shared_ptr<Rendered>(rendered));
        return written;
    };
}

}  // namespace corv::reports
