/*
 * Reads a source map from a mapped file and decodes its mapping text. read_source_map maps the
 * file, lets MapParser walk the JSON into a Parsed, checks the version, then moves the results
 * into a SourceMap with its source paths normalised and joined to the root. The mappings are kept
 * as a position in the file where possible and are not decoded at that stage. Decoding happens
 * later, when decode_mappings passes each piece between separators to decode_segment, which builds
 * on the running totals its caller holds.
 */
#include "findings/dist/source_map_reader.h"

#include <array>
#include <bitset>

#include "common/json/tokenizer.h"

namespace corv::analyzer::dist {

namespace {

// Maps each byte to its base64 digit, computed at compile time: 'A' is 0, 'a' 26, '0' 52, '/' 63.
// Bytes outside the alphabet hold -1, which is why the element type is signed.
constexpr std::array<std::int8_t, 256> kDigitValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(-1);
    constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (std::size_t i = 0; i < alphabet.size(); ++i) {
        values[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    }
    return values;
}();

// Adds as unsigned because signed overflow is undefined in C++; 2147483647 plus 1 gives
// -2147483648.
std::int32_t wrapping_add(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

Error read_failure(const std::string& text) {
    return Error::custom(ErrorKind::Other, "Failed to read source map: " + text);
}

// Members by position in the array form, and the bit each takes once seen.
enum Member : std::size_t { kVersion, kSources, kNames, kMappings, kSourceRoot, kMemberCount };
// Must keep the order of Member, since an index found here is cast to it. The check for missing
// members also relies on sourceRoot standing last.
constexpr std::array<std::string_view, kMemberCount> kMemberNames = {"version", "sources", "names", "mappings",
                                                                     "sourceRoot"};

// The mappings are held in one of two ways: as offset and size into the file, or in mappings_copy,
// which wins when set. An absent source_root and a null one both end up as nullopt.
struct Parsed {
    std::uint64_t version = 0;
    std::vector<std::string> sources;
    std::vector<std::string> names;
    std::size_t mappings_offset = 0;
    std::size_t mappings_size = 0;
    std::optional<std::string> mappings_copy;
    std::optional<std::string> source_root;
};

// The strict reader over the mapped file, with the pages it has passed
// given back member by member and element by element.
class MapParser {
public:
    explicit MapParser(const platform::MappedFile& file) : file_(file), text_(file.text()), tokens_(text_) {}

    bool parse(Parsed& out) {
        const int c = tokens_.peek_token();
        const bool ok = c == '{' ? parse_object(out) : c == '[' ? parse_array(out) : tokens_.invalid_type("struct SourceMap");
        return ok && tokens_.finish();
    }
    json::ReadError error() const { return tokens_.take_error(); }

private:
    bool fail_here(std::string message) { return tokens_.fail_at(tokens_.offset(), std::move(message)); }

    void release_passed() {
        const std::size_t here = tokens_.offset();
        // Waits until at least 1 MiB has been passed, so that short strings do not each cost a
        // release call. With released_ at 0, offset 1048575 does nothing and 1048576 releases the
        // whole stretch.
        if (here - released_ < (std::size_t{1} << 20)) return;
        file_.release(released_, here);
        released_ = here;
    }

    bool parse_object(Parsed& out) {
        if (!tokens_.enter_container()) return false;
        std::bitset<kMemberCount> seen;
        bool first = true;
        for (;;) {
            bool more = false;
            if (!tokens_.next_key(first, more)) return false;
            if (!more) break;
            std::string_view key;
            if (!tokens_.read_string_view(key)) return false;
            std::size_t index = 0;
            while (index < kMemberCount && kMemberNames[index] != key) ++index;
            if (!tokens_.expect_colon()) return false;
            // Unknown members are skipped and may repeat; the duplicate check below applies to the
            // known ones.
            if (index == kMemberCount) {
                if (!skip_value()) return false;
                continue;
            }
            if (seen[index]) return fail_here("duplicate field `" + std::string(kMemberNames[index]) + "`");
            seen[index] = true;
            if (!read_member(static_cast<Member>(index), out)) return false;
            release_passed();
        }
        tokens_.advance();
        tokens_.leave_container();
        // The loop stops before sourceRoot, and names is exempted inside it, so these two may be
        // absent. A map without names just leaves the list empty.
        for (std::size_t index = 0; index < kSourceRoot; ++index) {
            if (index != kNames && !seen[index]) {
                return fail_here("missing field `" + std::string(kMemberNames[index]) + "`");
            }
        }
        return true;
    }

    bool parse_array(Parsed& out) {
        if (!tokens_.enter_container()) return false;
        bool first = true;
        for (std::size_t index = 0; index < kMemberCount; ++index) {
            bool more = false;
            if (!tokens_.next_element(first, more)) return false;
            if (!more) {
                // The positional form may leave out sourceRoot and nothing else. `[3,[],[]]` ends
                // at index 3, the place of the mappings, and fails with "invalid length 3"; here
                // names cannot be left out, as every later member would shift.
                if (index <= kMappings) {
                    return fail_here("invalid length " + std::to_string(index) +
                                     ", expected struct SourceMap with 5 elements");
                }
                tokens_.advance();
                tokens_.leave_container();
                return true;
            }
            if (!read_member(static_cast<Member>(index), out)) return false;
            release_passed();
        }
        if (!tokens_.end_array()) return false;
        tokens_.leave_container();
        return true;
    }

    bool read_member(Member member, Parsed& out) {
        switch (member) {
            case kVersion: return read_version(out.version);
            case kSources: return read_strings(out.sources);
            case kNames: return read_strings(out.names);
            case kMappings: return read_mappings(out);
            case kSourceRoot:
                if (tokens_.peek_token() == 'n') {
                    out.source_root.reset();
                    return tokens_.read_literal("null");
                }
                out.source_root.emplace();
                return read_string(*out.source_root);
            case kMemberCount: break;
        }
        return false;
    }

    bool read_version(std::uint64_t& out) {
        const int c = tokens_.peek_token();
        if (c != '-' && (c < '0' || c > '9')) return tokens_.invalid_type("u8");
        json::Number number;
        if (!tokens_.read_number(number)) return false;
        // Accepts any whole number from 0 to 255. So 300 is refused here as a parse error, while 4
        // gets through and is turned down later by read_source_map as an unsupported version.
        if (number.kind != json::NumberKind::unsigned_integer || number.unsigned_value > 255) {
            const bool is_float = number.kind == json::NumberKind::floating;
            return fail_here((is_float ? "invalid type: " : "invalid value: ") + json::describe_number(number) +
                             ", expected u8");
        }
        out = number.unsigned_value;
        return true;
    }

    bool read_string(std::string& out) {
        if (tokens_.peek_token() != '"') return tokens_.invalid_type("a string");
        return tokens_.read_string(out);
    }

    bool read_strings(std::vector<std::string>& out) {
        out.clear();
        if (tokens_.peek_token() != '[') return tokens_.invalid_type("a sequence");
        if (!tokens_.enter_container()) return false;
        bool first = true;
        for (;;) {
            bool more = false;
            if (!tokens_.next_element(first, more)) return false;
            if (!more) break;
            if (!read_string(out.emplace_back())) return false;
            // Each string has been read into its own std::string by now, so the pages behind it
            // can go even in the middle of a long list.
            release_passed();
        }
        tokens_.advance();
        tokens_.leave_container();
        return true;
    }

    bool read_mappings(Parsed& out) {
        if (tokens_.peek_token() != '"') return tokens_.invalid_type("a string");
        std::string_view text;
        if (!tokens_.read_string_view(text)) return false;
        // The tokenizer's view may point into the file or at text held elsewhere. In the first
        // case offset and size are enough, and mappings() rebuilds the view from the file the
        // SourceMap holds; in the second there is no offset to keep, so the text is copied.
        const bool in_file = text.data() >= text_.data() && text.data() + text.size() <= text_.data() + text_.size();
        out.mappings_copy.reset();
        if (in_file) {
            out.mappings_offset = static_cast<std::size_t>(text.data() - text_.data());
            out.mappings_size = text.size();
        } else {
            out.mappings_copy.emplace(text);
        }
        return true;
    }

    // Containers are walked element by element so that a huge one (every
    // embedded source text) is never resident at once.
    bool skip_value() {
        // Scalars are skipped whole, and pages are given back after each one. Containers recurse
        // one level per nesting, and a refusal by enter_container ends the descent.
        const int c = tokens_.peek_token();
        if (c != '[' && c != '{') {
            const bool ok = tokens_.skip_value();
            release_passed();
            return ok;
        }
        if (!tokens_.enter_container()) return false;
        bool first = true;
        for (;;) {
            bool more = false;
            if (!(c == '[' ? tokens_.next_element(first, more) : tokens_.next_key(first, more))) return false;
            if (!more) break;
            if (c == '{') {
                std::string_view key;
                if (!tokens_.read_string_view(key) || !tokens_.expect_colon()) return false;
            }
            if (!skip_value()) return false;
        }
        tokens_.advance();
        tokens_.leave_container();
        return true;
    }

    // The order of these members matters: tokens_ is built from text_, which must be initialised
    // first. The file is held by reference, so it must outlive the parser.
    const platform::MappedFile& file_;
    std::string_view text_;
    json::Tokenizer tokens_;
    std::size_t released_ = 0;
};

}  // namespace

namespace detail {

std::optional<std::int32_t> decode_vlq_field(std::string_view piece, std::size_t& pos) {
    std::uint32_t value = 0;
    unsigned shift = 0;
    bool negative = false;
    for (bool first = true;; first = false) {
        if (pos >= piece.size()) return std::nullopt;
        const int digit = kDigitValues[static_cast<unsigned char>(piece[pos])];
        if (digit < 0) return std::nullopt;
        ++pos;
        // The first digit carries the sign in bit 0 and four value bits; later digits carry five.
        // Bit 5 says that another digit follows. "D" is 3, so negative with value 1, giving -1;
        // "gB" is 32 then 1, giving 0 + (1 << 4) = 16.
        if (first) {
            negative = (digit & 1) != 0;
            value = static_cast<std::uint32_t>(digit >> 1) & 15U;
            shift = 4;
        } else {
            // A 32-bit value may only be shifted by less than 32. The remainder keeps long runs
            // defined: the eighth digit, at shift 34, is shifted by 2.
            value += static_cast<std::uint32_t>(digit & 31) << (shift % 32);
            shift += 5;
        }
        if ((digit & 32) == 0) break;
    }
    // Negates while still unsigned, so no value can overflow on the way.
    return static_cast<std::int32_t>(negative ? 0U - value : value);
}

void decode_segment(std::string_view piece, std::uint64_t line, std::int32_t& column, std::int32_t (&totals)[4],
                    std::optional<MappingSegment>& out) {
    out.reset();
    std::size_t pos = 0;
    const std::optional<std::int32_t> first = decode_vlq_field(piece, pos);
    // Without a generated column there is no segment: `out` stays empty, and neither the column
    // nor the totals move.
    if (!first) return;
    column = wrapping_add(column, *first);
    MappingSegment& segment = out.emplace();
    segment.generated_line = line;
    segment.generated_column = column;
    // The order is that of the fields in the text and of `totals`, which run on across lines while
    // the caller resets the column at each ';'.
    std::optional<std::int32_t>* fields[4] = {&segment.source_index, &segment.source_line, &segment.source_column,
                                              &segment.name_index};
    for (std::size_t field = 0; field < 4 && pos < piece.size(); ++field) {
        const std::optional<std::int32_t> delta = decode_vlq_field(piece, pos);
        if (!delta) {
            if (pos < piece.size()) ++pos;  // the character outside the alphabet
            // The failed field stays empty, its total is kept, and decoding goes on with the next
            // field. If the piece ended inside the field, pos is at its end and the loop stops.
            continue;
        }
        totals[field] = wrapping_add(totals[field], *delta);
        *fields[field] = totals[field];
    }
}

}  // namespace detail

std::string_view SourceMap::mappings() const {
    if (mappings_copy_) return *mappings_copy_;
    return file_.text().substr(mappings_offset_, mappings_size_);
}

Result<SourceMap> read_source_map(const std::filesystem::path& path) {
    Result<platform::MappedFile> mapped = platform::map_file(path);
    if (!mapped) return read_failure(render_display(mapped.error()));
    SourceMap map;
    map.file_ = std::move(*mapped);
    Parsed parsed;
    // The file must be in its final place first, because the parser refers to map.file_ and not to
    // the result it came from.
    MapParser parser(map.file_);
    if (!parser.parse(parsed)) {
        return Error::custom(ErrorKind::InvalidData,
                             "Failed to parse source map JSON: " + json::render_read_error(parser.error()));
    }
    // Checked after the whole parse, so malformed JSON is reported ahead of a wrong version.
    if (parsed.version != 3) {
        return Error::custom(ErrorKind::InvalidData, "Unsupported source map version: " + std::to_string(parsed.version));
    }
    map.mappings_offset_ = parsed.mappings_offset;
    map.mappings_size_ = parsed.mappings_size;
    map.mappings_copy_ = std::move(parsed.mappings_copy);
    map.names = std::move(parsed.names);
    const std::string root = parsed.source_root ? normalize_source_path(*parsed.source_root) : std::string();
    map.sources.reserve(parsed.sources.size());
    for (const std::string& source : parsed.sources) {
        std::string normalized = normalize_source_path(source);
        map.sources.push_back(root.empty() ? std::move(normalized) : join_source_root(root, normalized));
    }
    return map;
}

std::string normalize_source_path(std::string_view text) {
    std::string path(text.substr(0, text.find_first_of("?#")));
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    std::string_view rest = path;
    for (std::string_view prefix : {"webpack:///", "webpack://", "vite:///", "vite://", "file://", "/@fs/"}) {
        if (rest.starts_with(prefix)) rest.remove_prefix(prefix.size());
    }
    while (rest.starts_with("./")) rest.remove_prefix(2);
    return std::string(rest);
}

std::string join_source_root(std::string_view root, std::string_view source) {
    while (root.ends_with('/')) root.remove_suffix(1);
    while (source.starts_with("./")) source.remove_prefix(2);
    std::string joined(root);
    joined += '/';
    joined += source;
    return joined;
}

}  // namespace corv::analyzer::dist
