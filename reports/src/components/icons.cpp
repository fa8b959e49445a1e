/*
 * Draws an icon as an inline svg element with a single path inside. The path text comes from a
 * constant table searched by enumerator, and the caller's options set size, fill and class on the
 * outer element. Since every drawing uses the same 256-unit square, one fixed view box fits all of
 * them and size is purely a matter of scaling.
 */
#include "reports/src/components/icons.h"

#include <array>
#include <string_view>

namespace corv::reports::components {

namespace {

// The view refers to a string literal, which lives as long as the program, so the table copies no
// text and can be built at compile time.
struct IconPath {
    Icon icon;
    std::string_view path;
};

// Simple drawings; any shape of the right meaning serves.
constexpr std::array icon_paths{
    IconPath{Icon::grid, "M40 40h72v72H40zM144 40h72v72h-72zM40 144h72v72H40zM144 144h72v72h-72z"},
    IconPath{Icon::book, "M128 64C104 44 64 40 24 48v160c40-8 80-4 104 16 24-20 64-24 104-16V48c-40-8-80-4-104 16z"},
    IconPath{Icon::briefcase, "M96 56V40h64v16h64v152H32V56zm16 0h32V48h-32z"},
    IconPath{Icon::clipboard, "M88 32h80v24H88zM56 48h24v24h96V48h24v176H56z"},
    IconPath{Icon::copy, "M72 32h152v152h-40V72H72zM32 88h136v136H32z"},
    IconPath{Icon::lightning, "M152 16L48 144h64l-16 96 112-136h-64z"},
    IconPath{Icon::package, "M128 16l104 56v112l-104 56-104-56V72zm0 24L56 80l72 40 72-40z"},
    IconPath{Icon::stairs, "M24 216v-48h56v-48h56V72h56V24h40v40h-40v48h-56v48H80v48H64v8z"},
    IconPath{Icon::people, "M88 120a40 40 0 1 0 0-80 40 40 0 0 0 0 80zm80 0a36 36 0 1 0 0-72 36 36 0 0 0 0 72zM16 216c0-48 32-80 72-80s72 32 72 80zm152 0c0-32-8-56-24-72 40-16 96 8 96 72z"},
    IconPath{Icon::cycle, "M128 40a88 88 0 0 1 80 52l16-8v56h-56l16-16a56 56 0 0 0-104 0H48a88 88 0 0 1 80-84zm0 176a88 88 0 0 1-80-52l-16 8v-56h56l-16 16a56 56 0 0 0 104 0h32a88 88 0 0 1-80 84z"},
    IconPath{Icon::ghost, "M128 24a80 80 0 0 0-80 80v128l32-24 24 24 24-24 24 24 24-24 32 24V104a80 80 0 0 0-80-80zm-32 72a16 16 0 1 1 0 32 16 16 0 0 1 0-32zm64 0a16 16 0 1 1 0 32 16 16 0 0 1 0-32z"},
    IconPath{Icon::tree, "M104 24h48v48h-16v32h72v48h16v48h-48v-48h16v-32H88v32h16v48H56v-48h16v-48h48V72h-16z"},
    IconPath{Icon::flask, "M96 24h64v16h-8v64l72 112v16H32v-16l72-112V40h-8z"},
    IconPath{Icon::share, "M64 160a32 32 0 1 1 0-64 32 32 0 0 1 0 64zm128-64a32 32 0 1 1 0-64 32 32 0 0 1 0 64zm0 128a32 32 0 1 1 0-64 32 32 0 0 1 0 64zM88 120l80-40 8 16-80 40zm0 16l8-16 80 40-8 16z"},
    IconPath{Icon::sun, "M128 76a52 52 0 1 1 0 104 52 52 0 0 1 0-104zM120 8h16v40h-16zm0 200h16v40h-16zM8 120h40v16H8zm200 0h40v16h-40z"},
    IconPath{Icon::moon, "M216 152A96 96 0 0 1 104 40a96 96 0 1 0 112 112z"},
    IconPath{Icon::warning_circle, "M128 24a104 104 0 1 1 0 208 104 104 0 0 1 0-208zm-12 48v72h24V72zm12 96a16 16 0 1 0 0 32 16 16 0 0 0 0-32z"},
    IconPath{Icon::siren, "M64 200v-72a64 64 0 0 1 128 0v72h24v24H40v-24zM120 16h16v40h-16zM24 72l12-12 28 28-12 12zm208 0l-12-12-28 28 12 12z"},
    IconPath{Icon::terminal, "M24 40h208v176H24zm24 40l48 40-48 40 12 12 60-52-60-52zm64 88v16h72v-16z"},
    IconPath{Icon::lightbulb, "M128 16a72 72 0 0 1 40 132v28H88v-28a72 72 0 0 1 40-132zM96 192h64v16H96zm8 24h48v16h-48z"},
    IconPath{Icon::arrows_out, "M32 32h72v24H73l43 43-17 17-43-43v31H32zm192 0v72h-24V73l-43 43-17-17 43-43h-31V32zM32 224v-72h24v31l43-43 17 17-43 43h31v24zm192 0h-72v-24h31l-43-43 17-17 43 43v-31h24z"},
    IconPath{Icon::arrows_in, "M104 104H32V80h31L20 37l17-17 43 43V32h24zm48 0V32h24v31l43-43 17 17-43 43h31v24zM104 152v72H80v-31l-43 43-17-17 43-43H32v-24zm48 0h72v24h-31l43 43-17 17-43-43v31h-24z"},
    IconPath{Icon::caret_right, "M96 48l96 80-96 80z"},
    IconPath{Icon::folder_open, "M24 56h80l24 24h96v32H64l-40 96zm40 72h192l-40 96H24z"},
    IconPath{Icon::file_code, "M56 24h96l56 56v152H56zm40 112l-24 24 24 24 12-12-12-12 12-12zm64 0l-12 12 12 12-12 12 12 12 24-24z"},
    IconPath{Icon::file, "M56 24h96l56 56v152H56zm96 8v48h48z"},
    IconPath{Icon::check_circle,
             "M128 24a104 104 0 1 1 0 208 104 104 0 0 1 0-208zm-16 148l72-72-16-16-56 56-24-24-16 16z"},
    IconPath{Icon::plug, "M88 16h16v48h48V16h16v48h24v56a64 64 0 0 1-56 64v56h-32v-56a64 64 0 0 1-56-64V64h24z"},
};

// A plain search from the front, in which the first match wins. Entries are found by their
// enumerator and not by position, so the table's order is free and needn't follow the enum's.
std::string_view path_of(Icon which) {
    for (const IconPath& entry : icon_paths) {
        if (entry.icon == which) return entry.path;
    }
    // Reached when an enumerator has no entry. The compiler doesn't report such a gap, and the
    // icon then comes out as an svg with an empty path that draws nothing, so a new enumerator
    // needs its table entry in the same change.
    return {};
}

}  // namespace

html::Element icon(Icon which, const IconOptions& options) {
    html::Element svg = html::element("svg");
    // An empty name means no class attribute at all, rather than an empty one.
    if (!options.class_name.empty()) svg.attr("class", options.class_name);
    // One number serves as both width and height, which keeps the square drawing undistorted. At
    // size 48 each unit of the view box is 48 / 256 = 0.1875 wide, so the centre at 128 lands at
    // 24.
    const std::string size = std::to_string(options.size);
    // The fill is set on the svg and inherited by the path, which has none of its own. The
    // default, currentColor, makes an icon take the text colour around it, while a caller can pass
    // a theme variable instead.
    svg.attr("xmlns", "http://www.w3.org/2000/svg")
        .attr("width", size)
        .attr("height", size)
        .attr("fill", options.fill)
        .attr("viewBox", "0 0 256 256");
    // The view is copied into a string for the attribute, so the element doesn't depend on the
    // table.
    svg.add(html::element("path").attr("d", std::string(path_of(which))));
    return svg;
}

}  // namespace corv::reports::components
