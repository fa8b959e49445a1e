#include "findings/dependents/unknown_dependents.h"

#include <algorithm>
#include <array>

#include "common/paths/paths.h"
#include "lang/registry.h"

namespace corv::analyzer::findings {

namespace {

// Languages whose imports name packages or modules, not files.
constexpr std::array<std::string_view, 2> kModuleImportLanguages = {"go", "swift"};

// File names that a tool runs directly, wherever they stand.
constexpr std::array<std::string_view, 6> kEntryFileNames = {"main.rs", "lib.rs",      "build.rs",
                                                            "main.go", "__main__.py", "manage.py"};

bool is_one_of(std::string_view text, std::span<const std::string_view> list) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

std::string stored_form(std::string_view path) { return std::string(paths::strip_leading_dot_slash(path)); }

}  // namespace

UnknownDependents::UnknownDependents(const snapshot::Snapshot& snapshot) {
    for (const snapshot::EntrypointSummary& entry : snapshot.metadata.entrypoints) {
        entry_points_.insert(stored_form(entry.path));
    }
    for (const snapshot::ManifestSummary& manifest : snapshot.metadata.manifest_summary) {
        if (const auto& package = manifest.package_json) {
            for (const std::optional<std::string>& named : {package->main, package->module}) {
                if (named) entry_points_.insert(stored_form(*named));
            }
            for (const snapshot::ManifestEntry& bin : package->bin) entry_points_.insert(stored_form(bin.path));
        }
        if (const auto& cargo = manifest.cargo_toml) {
            if (cargo->lib_path) entry_points_.insert(stored_form(*cargo->lib_path));
            for (const snapshot::CargoBinSummary& bin : cargo->bins) {
                if (bin.path) entry_points_.insert(stored_form(*bin.path));
            }
        }
    }
}

std::optional<std::string> UnknownDependents::reason(const snapshot::FileAnalysis& file) const {
    const std::string path = stored_form(file.path);
    const std::string_view name = paths::file_name(path).value_or(path);
    if (is_one_of(name, kEntryFileNames) || entry_points_.contains(path)) return path + " is an entry point";
    const LanguageRow* row = record_row(file);
    const std::string language = file.language.empty() ? std::string(paths::extension(name).value_or(name))
                                                       : file.language;
    if (row == nullptr || row->analyse == nullptr || row->resolve == nullptr ||
        is_one_of(row->name, kModuleImportLanguages)) {
        return language + " imports are not resolved to files";
    }
    return std::nullopt;
}

std::string unknown_dependents_line(std::string_view reason) {
    return "[i] Dependents unknown: " + std::string(reason) + "\n";
}

}  // namespace corv::analyzer::findings
