// Where a finding of the loaded snapshot stands in a document's current
// text, which may have moved on since the scan (unsaved edits, edits made
// while no server ran). A declaration is looked for by its name, an import
// by the module text it names; a finding whose name the current text no
// longer holds has no line until the next snapshot.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace corv::lsp::diagnostics {

class CurrentLines {
public:
    explicit CurrentLines(std::string_view text);

    // The zero-based line declaring `name`: the recorded line while it still
    // holds the name as a word, else the declaring line nearest to it.
    std::optional<std::uint64_t> declaration(std::string_view name, std::uint64_t recorded) const;

    // The zero-based line of an import or re-export naming one of
    // `specifiers`: the recorded line while it still does, else the first.
    std::optional<std::uint64_t> import_of(const std::vector<std::string>& specifiers,
                                           std::optional<std::uint64_t> recorded) const;

    std::size_t size() const { return lines_.size(); }

private:
    bool imports_one_of(std::size_t line, const std::vector<std::string>& specifiers) const;

    std::vector<std::string_view> lines_;
};

// Whether `word` stands in `line` with no identifier character on either side.
bool holds_word(std::string_view line, std::string_view word);

}  // namespace corv::lsp::diagnostics
