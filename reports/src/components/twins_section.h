// The Twins tab: dead parrots, exact twins (with the data the Twin DNA
// graph draws) and barrel chaos, each a collapsed subsection the page
// script opens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "reports/model/twins_records.h"
#include "reports/src/components/icons.h"
#include "reports/src/html/element.h"

namespace corv::reports::components {

// `id_suffix` is "" in the first section view and "-k" in view k, so that
// every root keeps its own ids and data global.
html::Element render_twins_section(const std::optional<TwinsData>& twins, const std::string& id_suffix);
html::Element render_twins_panel(const std::optional<TwinsData>& twins, const std::string& id_suffix);
html::Element render_barrel_chaos(const BarrelChaos& barrel_chaos, const std::string& id_suffix);

// The statement that defines the twins data global.
std::string twins_data_script(const TwinsData& twins, const std::string& id_suffix);

// A collapsed subsection shared by the three: the header button and the
// content element holding `body` (or the muted `empty_message` when the
// body is empty).
struct TwinsSubsection {
    const char* key;
    std::string content_id;
    Icon title_icon;
    std::string header;
};
html::Element twins_subsection(const TwinsSubsection& frame, std::optional<html::Element> script,
                               std::vector<html::Element> body, const char* empty_message);

}  // namespace corv::reports::components
