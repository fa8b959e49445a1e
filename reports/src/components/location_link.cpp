/*
 * Turns a file and line into either a link to the file server's open endpoint or bare text.
 */
#include "reports/src/components/location_link.h"

#include "open_server/percent_codec.h"

namespace corv::reports::components {

html::Node render_location_link(const std::optional<std::string>& open_base, const std::string& file,
                                std::uint64_t line, const std::string& class_name) {
    std::string text = file + ":" + std::to_string(line);
    if (!open_base) return text;
    html::Element link = html::element("a");
    // The path is encoded because a character such as & or # in it would otherwise end the f
    // parameter early.
    link.attr("href", *open_base + "/open?f=" + open_server::percent_encode(file) + "&l=" + std::to_string(line));
    if (!class_name.empty()) link.attr("class", class_name);
    link.text(std::move(text));
    return link;
}

}  // namespace corv::reports::components
