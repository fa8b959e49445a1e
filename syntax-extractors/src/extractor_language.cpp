/*
 * Chooses a grammar for a file and numbers the grammars. Both lookups walk the list from
 * extractor_languages(), so its order fixes the indexes as well as the search.
 */
#include "syntax-extractors/src/extractor_language.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "common/text/unicode.h"
#include "common/text/utf8.h"
#include "lang/js/parse_mode.h"
#include "syntax-extractors/src/extractors/js/javascript_language.h"
#include "syntax-extractors/src/extractors/ts/typescript_language.h"

namespace corv::syntax {

std::array<const ExtractorLanguage*, 3> extractor_languages() {
    return {&javascript_language(), &typescript_language(), &tsx_language()};
}

// The extension JSX is lowered to jsx and finds javascript. The UTF-8 check comes before lowering,
// so invalid bytes are never compared with the lists.
const ExtractorLanguage* language_for_path(std::string_view file_path) {
    const std::string_view extension = analyzer::js::file_extension(file_path);
    if (extension.empty() || !text::is_valid_utf8(extension)) return nullptr;
    const std::string lowered = text::ascii_lower(extension);
    for (const ExtractorLanguage* language : extractor_languages()) {
        const auto& served = language->extensions;
        if (std::find(served.begin(), served.end(), lowered) != served.end()) return language;
    }
    return nullptr;
}

// Compares names, not addresses, so a copy of a description gets the same index: tsx gives 2. An
// unlisted name is a programming error and throws.
std::size_t language_index(const ExtractorLanguage& language) {
    const auto languages = extractor_languages();
    const auto found = std::find_if(languages.begin(), languages.end(),
                                    [&](const ExtractorLanguage* known) { return known->name == language.name; });
    if (found == languages.end()) throw std::logic_error("unknown extractor language " + std::string(language.name));
    return static_cast<std::size_t>(found - languages.begin());
}

}  // namespace corv::syntax
