/*
 * Sorts paths into language classes by their ending and derives one class for a whole twin group
 * from its locations. The group test runs from the strongest difference down: several languages,
 * then mixed kinds, then unrelated signatures.
 */
#include "findings/twins/twin_language.h"

#include <set>

#include "common/text/matching.h"

namespace corv::analyzer::findings {

TwinLanguageClass rank_source_extension(std::string_view path) {
    if (path.size() < 3) return TwinLanguageClass::Other;
    if (text::ends_with_any(path, {".ts", ".tsx", ".mts"})) return TwinLanguageClass::TypeScript;
    if (text::ends_with_any(path, {".js", ".jsx", ".mjs", ".cjs"})) return TwinLanguageClass::JavaScript;
    if (path.ends_with(".rs")) return TwinLanguageClass::Rust;
    if (text::ends_with_any(path, {".py", ".pyi"})) return TwinLanguageClass::Python;
    if (path.ends_with(".go")) return TwinLanguageClass::Go;
    return TwinLanguageClass::Other;
}

std::string_view source_class_name(TwinLanguageClass language) {
    const auto index = static_cast<std::size_t>(language);
    // The two group classes have the values 6 and 7, past the six names, and so take the last
    // name.
    return index < source_class_names.size() ? source_class_names[index] : source_class_names.back();
}

TwinLanguageClass classify_twin_group_language(const ExactTwin& twin) {
    std::set<TwinLanguageClass> classes;
    std::set<std::string_view> kinds;
    for (const TwinLocation& location : twin.locations) {
        classes.insert(rank_source_extension(location.file_path));
        kinds.insert(location.kind);
    }
    // TypeScript and JavaScript are separate classes here, so a.ts with b.js is CrossLanguage,
    // even if the kinds differ as well.
    if (classes.size() > 1) return TwinLanguageClass::CrossLanguage;
    if (kinds.size() > 1) return TwinLanguageClass::Namesake;
    // Only a similarity of exactly zero counts; a missing one leaves the language class in place.
    if (twin.signature_similarity && *twin.signature_similarity == 0.0F) return TwinLanguageClass::Namesake;
    return classes.empty() ? TwinLanguageClass::Other : *classes.begin();
}

}  // namespace corv::analyzer::findings
