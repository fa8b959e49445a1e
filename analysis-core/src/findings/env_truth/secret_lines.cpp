/*
 * Picks out the lines of an environment file whose values must be withheld and builds their
 * redacted form. The file name and path choose a scan, one for dotenv-like files and one for YAML,
 * and both walk the text with the same line counter and cut lines with the same helper. The YAML
 * scan also carries the indentation of the open value block from line to line, so it depends on
 * seeing the lines in order. A line missing from the result has nothing withheld.
 */
#include "findings/env_truth/secret_lines.h"

#include <algorithm>
#include <array>
#include <optional>

#include "common/text/unicode.h"
#include "findings/env_truth/env_discovery.h"

namespace corv::analyzer::findings {

namespace {

constexpr std::string_view kRedacted = "<redacted>";
constexpr std::array<std::string_view, 4> kValueBlocks{"environment", "env", "data", "stringdata"};
constexpr std::array<std::string_view, 8> kSecretWords{"password", "passwd", "secret", "token",
                                                       "apikey",   "api_key", "private", "credential"};

// The line with everything after its first "=" or ": " (or a final ":")
// replaced; nothing when there is no value to withhold.
std::optional<std::string> redact_assignment(std::string_view line) {
    const std::size_t equals = line.find('=');
    std::size_t colon = line.find(": ");
    if (colon == std::string_view::npos && line.ends_with(':')) colon = line.size() - 1;
    // The earlier separator wins, and npos, being the largest value, loses to any real position.
    // "a: b=c" is cut after the colon and becomes "a: <redacted>", while "K=a: b" is cut after the
    // equals sign.
    const std::size_t at = std::min(equals, colon);
    if (at == std::string_view::npos) return std::nullopt;
    const std::size_t value = at == colon ? at + 2 : at + 1;
    // For a final ":" the value would start one past the end of the line, where substr throws, so
    // the size test has to come first.
    if (value >= line.size() || text::trim(line.substr(value)).empty()) return std::nullopt;
    return std::string(line.substr(0, value)) + std::string(kRedacted);
}

std::size_t indentation(std::string_view line) {
    const std::size_t first = line.find_first_not_of(' ');
    return first == std::string_view::npos ? line.size() : first;
}

// The key of a YAML line ("- " and quotes dropped), lower-cased.
std::string yaml_key(std::string_view trimmed) {
    // An item such as - "DB_Token": x gives db_token. Without a colon the whole text is the key,
    // so the list form "- PASSWORD=x" still contains a secret word.
    if (trimmed.starts_with("- ")) trimmed.remove_prefix(2);
    const std::size_t colon = trimmed.find(':');
    std::string_view key = text::trim(trimmed.substr(0, colon));
    if (key.size() >= 2 && (key.front() == '"' || key.front() == '\'') && key.back() == key.front()) {
        key = key.substr(1, key.size() - 2);
    }
    return text::ascii_lower(key);
}

// Matches anywhere in the key, so "db_password_file" counts. The words are lower case, and the key
// has to be lower-cased beforehand.
bool names_a_secret(std::string_view key) {
    return std::any_of(kSecretWords.begin(), kSecretWords.end(),
                       [&](std::string_view word) { return key.find(word) != std::string_view::npos; });
}

template <class EachLine>
void for_each_line(std::string_view text, EachLine&& each) {
    std::uint64_t number = 0;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the end of the text. A final newline opens no
        // further line: "a\n" is one line. Blank lines are passed on too, which keeps the numbers
        // equal to those of the file.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        if (line.ends_with('\r')) line.remove_suffix(1);
        each(++number, line);
        at = end + 1;
    }
}

void redact_dotenv(std::string_view text, std::map<std::uint64_t, std::string>& out) {
    for_each_line(text, [&](std::uint64_t number, std::string_view line) {
        if (text::trim(line).starts_with('#') || line.find('=') == std::string_view::npos) return;
        if (std::optional<std::string> redacted = redact_assignment(line)) out.emplace(number, std::move(*redacted));
    });
}

void redact_yaml(std::string_view text, std::map<std::uint64_t, std::string>& out) {
    constexpr std::size_t no_block = static_cast<std::size_t>(-1);
    std::size_t block_indent = no_block;  // of the key that opened a value block
    for_each_line(text, [&](std::uint64_t number, std::string_view line) {
        const std::string_view trimmed = text::trim(line);
        // Blank lines and comments return before the indentation is looked at, so one at column 0
        // doesn't close an open block.
        if (trimmed.empty() || trimmed.starts_with('#')) return;
        const std::size_t indent = indentation(line);
        // YAML lets list items stand at the same indentation as their key. After "env:" at 4, "-
        // name: X" at 4 and "value: y" at 6 are inside, while "image: z" at 4 closes the block.
        const bool inside = block_indent != no_block &&
                            (indent > block_indent || (indent == block_indent && trimmed.starts_with("- ")));
        if (!inside) block_indent = no_block;
        const std::string key = yaml_key(trimmed);
        if (inside || names_a_secret(key)) {
            if (std::optional<std::string> redacted = redact_assignment(line)) out.emplace(number, std::move(*redacted));
        }
        // Tested after the close above, so a sibling key that ends one block can open the next. A
        // block name inside an open block changes nothing: the outer indentation stays in force
        // until the text returns to it.
        if (!inside && trimmed.ends_with(':') &&
            std::find(kValueBlocks.begin(), kValueBlocks.end(), key) != kValueBlocks.end()) {
            block_indent = indent;
        }
    });
}

}  // namespace

std::map<std::uint64_t, std::string> redacted_secret_lines(std::string_view relative_path, std::string_view text) {
    std::map<std::uint64_t, std::string> out;
    const std::size_t slash = relative_path.rfind('/');
    const std::string name =
        text::ascii_lower(slash == std::string_view::npos ? relative_path : relative_path.substr(slash + 1));
    bool helm_values = false;
    const std::optional<EnvFileClass> kind = classify_env_file(name, relative_path, helm_values);
    // An unclassified file leaves the optional empty. It then equals none of these classes, and
    // the map stays empty.
    if (kind == EnvFileClass::DotEnv || kind == EnvFileClass::EnvRc) redact_dotenv(text, out);
    if (kind == EnvFileClass::Compose || kind == EnvFileClass::Kubernetes) redact_yaml(text, out);
    return out;
}

}  // namespace corv::analyzer::findings
