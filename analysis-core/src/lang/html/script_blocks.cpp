#include "lang/html/script_blocks.h"

#include <algorithm>

#include "common/text/unicode.h"

namespace corv::lang::html {
namespace {

std::uint64_t newlines(std::string_view text) {
    return static_cast<std::uint64_t>(std::count(text.begin(), text.end(), '\n'));
}

// The value of an opening tag's attribute: the text after a quote that
// follows `name=` (the first place it stands), up to the same quote (or the
// end of the tag), trimmed.
std::optional<std::string_view> attribute_value(std::string_view tag, std::string_view name_with_equals) {
    const std::size_t at = tag.find(name_with_equals);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t open = at + name_with_equals.size();
    if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) return std::nullopt;
    const std::string_view rest = tag.substr(open + 1);
    const std::string_view value = text::trim(rest.substr(0, rest.find(tag[open])));
    if (value.empty()) return std::nullopt;
    return value;
}

// The first place of `needle` at or after a position, each search starting
// where the last one found its answer: positions only grow, so a page of many
// unclosed tags is read once, not once per tag.
class NextPlace {
public:
    NextPlace(std::string_view page, std::string_view needle) : page_(page), needle_(needle) {}
    std::size_t at_or_after(std::size_t from) {
        if (!searched_ || (found_ != std::string_view::npos && found_ < from)) {
            found_ = page_.find(needle_, from);
            searched_ = true;
        }
        return found_;
    }

private:
    std::string_view page_;
    std::string_view needle_;
    bool searched_ = false;
    std::size_t found_ = std::string_view::npos;
};

}  // namespace

std::vector<ScriptBlock> find_script_blocks(std::string_view page) {
    constexpr std::string_view kOpen = "<script";
    constexpr std::string_view kClose = "</script>";
    NextPlace next_tag_end(page, ">");
    NextPlace next_close(page, kClose);
    std::vector<ScriptBlock> blocks;
    std::uint64_t line = 1;
    std::size_t position = 0;
    while (true) {
        const std::size_t open = page.find('<', position);
        if (open == std::string_view::npos) break;
        line += newlines(page.substr(position, open - position));
        position = open + 1;
        if (!page.substr(open).starts_with(kOpen)) continue;
        const std::size_t end = next_tag_end.at_or_after(open);
        if (end == std::string_view::npos) continue;
        const std::string_view tag = page.substr(open, end - open + 1);
        const std::uint64_t tag_newlines = newlines(tag);
        const std::optional<std::string_view> src = attribute_value(tag, "src=");
        const std::size_t body_start = end + 1;
        if (src) {
            blocks.push_back(ScriptBlock{{}, src, line + tag_newlines});
        } else if (const std::size_t close = next_close.at_or_after(body_start); close != std::string_view::npos) {
            const std::string_view body = page.substr(body_start, close - body_start);
            if (!text::trim(body).empty()) blocks.push_back(ScriptBlock{body, std::nullopt, line + tag_newlines});
        }
        // The body is walked like other text: a "<script" inside it opens
        // another element. The tag's own newlines are counted here.
        line += tag_newlines;
        position = body_start;
    }
    return blocks;
}


std::vector<std::string_view> find_module_preloads(std::string_view page) {
    std::vector<std::string_view> hrefs;
    constexpr std::string_view kOpen = "<link";
    for (std::size_t open = page.find(kOpen); open != std::string_view::npos; open = page.find(kOpen, open + 1)) {
        const std::size_t end = page.find('>', open);
        if (end == std::string_view::npos) break;
        const std::string_view tag = page.substr(open, end - open + 1);
        if (attribute_value(tag, "rel=") != "modulepreload") continue;
        if (const std::optional<std::string_view> href = attribute_value(tag, "href=")) hrefs.push_back(*href);
    }
    return hrefs;
}

}  // namespace corv::lang::html
