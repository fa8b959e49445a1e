#include "lang/python/string_masking.h"

#include "common/text/lines.h"

namespace corv::lang::python {

namespace {

// Calls `triple(at, quote)` for each triple quote of `line` outside one-quote
// literals, in order, until it returns true. Only quotes matter: every other
// byte costs one test, as every line of every Python file comes through here.
template <class Triple>
void scan_triple_quotes(std::string_view line, Triple&& triple) {
    const std::size_t size = line.size();
    std::size_t i = 0;
    while (i < size) {
        const char quote = line[i];
        if (quote != '\'' && quote != '"') {
            ++i;
            continue;
        }
        if (i + 2 < size && line[i + 1] == quote && line[i + 2] == quote) {
            if (triple(i, quote)) return;
            i += 3;
            continue;
        }
        // A one-quote literal, up to its closing quote; a backslash escapes
        // the byte after it.
        for (++i; i < size && line[i] != quote; ++i) {
            if (line[i] == '\\') ++i;
        }
        ++i;
    }
}

}  // namespace

std::optional<std::size_t> find_triple_quote(std::string_view line, std::string_view delimiter) {
    // Most lines inside a block hold no quote of its kind.
    if (line.find(delimiter.front()) == std::string_view::npos) return std::nullopt;
    std::optional<std::size_t> found;
    scan_triple_quotes(line, [&](std::size_t at, char quote) {
        if (quote == delimiter.front()) found = at;
        return found.has_value();
    });
    return found;
}

std::string_view without_comment(std::string_view line) {
    // Most lines hold no "#" at all.
    if (line.find('#') == std::string_view::npos) return line;
    bool dbl = false;
    bool single = false;
    bool escaped = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (escaped) {
            escaped = false;
        } else if (c == '\\') {
            escaped = true;
        } else if (c == '"' && !single) {
            dbl = !dbl;
            single = false;
        } else if (c == '\'' && !dbl) {
            single = !single;
            dbl = false;
        } else if (c == '#' && !dbl && !single) {
            return line.substr(0, i);
        }
    }
    return line;
}

void TripleQuoteMasker::mask_line(std::string_view line, std::string& out) {
    if (!open_delimiter_.empty()) {
        if (find_triple_quote(line, open_delimiter_)) open_delimiter_ = {};
        return;
    }
    const std::string_view code = without_comment(line);
    // A ''' anywhere on the line opens a block, else the first """.
    std::optional<std::size_t> single_at;
    std::optional<std::size_t> double_at;
    const bool quoted = code.find('\'') != std::string_view::npos || code.find('"') != std::string_view::npos;
    if (quoted) {
        scan_triple_quotes(code, [&](std::size_t at, char quote) {
            if (quote == '\'') {
                single_at = at;
                return true;
            }
            if (!double_at) double_at = at;
            return false;
        });
    }
    const std::string_view delimiter = single_at ? "'''" : "\"\"\"";
    const std::optional<std::size_t> at = single_at ? single_at : double_at;
    if (!at) {
        out += code;
        return;
    }
    out += code.substr(0, *at);
    const std::string_view after = code.substr(*at + 3);
    if (const std::size_t close = after.find(delimiter); close != std::string_view::npos) {
        out += after.substr(close + 3);
    } else {
        open_delimiter_ = delimiter;
    }
}

std::string mask_python_source(std::string_view text) {
    std::string masked;
    masked.reserve(text.size());
    TripleQuoteMasker masker;
    text::for_each_line(text, [&](std::string_view line, std::size_t) {
        masker.mask_line(line, masked);
        masked += '\n';
    });
    return masked;
}

}  // namespace corv::lang::python
