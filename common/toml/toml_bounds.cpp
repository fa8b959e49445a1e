#include "common/toml/toml_bounds.h"

namespace corv::toml_bounds {

namespace {

// Counts depth outside strings and comments: every open bracket or brace is
// one level, and every part of the current dotted key or value one more. The
// part count starts again where a key or value ends (`=`, `,`, a newline, a
// bracket), so floats and dates never add up across lines.
class DepthScan {
public:
    explicit DepthScan(std::string_view text) : text_(text) {}

    bool exceeds(std::size_t limit) {
        while (at_ < text_.size()) {
            const char c = text_[at_];
            if (c == '#') {
                skip_past('\n');
                dots_ = 0;
            } else if (c == '"' || c == '\'') {
                skip_string(c);
            } else {
                ++at_;
                step(c);
            }
            if (open_ + parts() > limit) return true;
        }
        return false;
    }

private:
    // A key of n dots has n + 1 parts.
    std::size_t parts() const { return dots_ == 0 ? 0 : dots_ + 1; }

    void step(char c) {
        switch (c) {
            case '[':
            case '{':
                ++open_;
                dots_ = 0;
                break;
            case ']':
            case '}':
                if (open_ > 0) --open_;
                dots_ = 0;
                break;
            case '.':
                ++dots_;
                break;
            case '=':
            case ',':
            case '\n':
                dots_ = 0;
                break;
            default:
                break;
        }
    }

    void skip_past(char end) {
        const std::size_t found = text_.find(end, at_);
        at_ = found == std::string_view::npos ? text_.size() : found + 1;
    }

    void skip_string(char quote) {
        const std::string triple(3, quote);
        if (text_.substr(at_, 3) == triple) {
            const std::size_t found = find_unescaped(triple, at_ + 3, quote == '"');
            at_ = found == std::string_view::npos ? text_.size() : found + 3;
            while (at_ < text_.size() && text_[at_] == quote) ++at_;
            return;
        }
        const std::size_t found = find_unescaped(std::string(1, quote), at_ + 1, quote == '"');
        at_ = found == std::string_view::npos ? text_.size() : found + 1;
    }

    std::size_t find_unescaped(std::string_view end, std::size_t from, bool escapes) const {
        for (std::size_t i = from; i < text_.size(); ++i) {
            if (escapes && text_[i] == '\\') {
                ++i;
                continue;
            }
            if (text_.substr(i, end.size()) == end) return i;
        }
        return std::string_view::npos;
    }

    std::string_view text_;
    std::size_t at_ = 0;
    std::size_t open_ = 0;
    std::size_t dots_ = 0;
};

}  // namespace

std::optional<std::string> refusal(std::string_view text) {
    if (text.size() > max_bytes) return "TOML document larger than 8 MiB";
    if (DepthScan(text).exceeds(max_depth)) return "TOML nesting or dotted-key depth over 128";
    return std::nullopt;
}

std::string not_read_warning(std::string_view shown_path, std::string_view reason) {
    std::string warning = "[corvane][warn] ";
    warning.append(shown_path).append(": not read: ").append(reason).append("\n");
    return warning;
}

}  // namespace corv::toml_bounds
