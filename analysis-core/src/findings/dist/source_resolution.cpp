/*
 * Finds the analysed files that a source path from a map may stand for. build_dist_file_index
 * files every path under its normalised text and its module ids, and SourceResolver looks a source
 * up there first. If the index has no hit, lookup compares the source with every indexed path by
 * the looser rules of forms_match. resolve caches the answers, and source_paths_match applies the
 * same rules to a single pair without an index.
 */
#include "findings/dist/source_resolution.h"

#include <algorithm>

#include "discover/module_id.h"
#include "findings/dist/source_map_reader.h"

namespace corv::analyzer::dist {

namespace {

SourceResolver::Forms forms_of(std::string_view text) {
    SourceResolver::Forms forms;
    forms.normalized = normalize_source_path(text);
    forms.stripped = strip_first_segment(forms.normalized);
    forms.module = normalize_module_id(forms.normalized).id;
    return forms;
}

// The match of a file path and a source through their forms, first rule first.
bool forms_match(std::string_view file_path, const SourceResolver::Forms& a, std::string_view source,
                 const SourceResolver::Forms& b) {
    if (file_path == source || a.normalized == b.normalized) return true;
    if (a.stripped == b.normalized || b.stripped == a.normalized || a.stripped == b.stripped) return true;
    // Equal ids cover equal "<id>:<family>" texts too.
    if (a.module == b.module) return true;
    // Of two different texts of equal length, neither can contain the other.
    if (a.normalized.size() == b.normalized.size()) return false;
    const bool a_longer = a.normalized.size() > b.normalized.size();
    const std::string& longer = a_longer ? a.normalized : b.normalized;
    const std::string& shorter = a_longer ? b.normalized : a.normalized;
    const std::size_t at = longer.rfind(shorter);
    if (at == std::string::npos) return false;
    // The shorter text must start on a segment boundary: "src/a.ts" is found in "app/src/a.ts"
    // after a "/", but in "mysrc/a.ts" it follows a "y" and does not count.
    return at == 0 || longer[at - 1] == '/';
}

}  // namespace

// Expects the list to be sorted already, since the binary search gives both the place to insert
// and the duplicate check.
void add_sorted_unique(std::vector<std::string>& list, const std::string& path) {
    const auto at = std::lower_bound(list.begin(), list.end(), path);
    if (at == list.end() || *at != path) list.insert(at, path);
}

DistFileIndex build_dist_file_index(const std::vector<snapshot::FileAnalysis>& files) {
    DistFileIndex index;
    index.paths.reserve(files.size());
    for (const snapshot::FileAnalysis& file : files) index.paths.push_back(file.path);
    std::sort(index.paths.begin(), index.paths.end());
    index.paths.erase(std::unique(index.paths.begin(), index.paths.end()), index.paths.end());
    for (const std::string& path : index.paths) {
        // Different files can share a key, so each key holds a list, and the lists hold the paths
        // as given, not their normalised form.
        add_sorted_unique(index.by_path[normalize_source_path(path)], path);
        const ModuleId module = normalize_module_id(path);
        add_sorted_unique(index.by_module[module.id], path);
        add_sorted_unique(index.by_module_family[module.id + ":" + module.family], path);
    }
    return index;
}

// "@app/src/a.ts" becomes "src/a.ts". Without a slash the text stays whole apart from its leading
// "@", so "@a.ts" becomes "a.ts".
std::string strip_first_segment(std::string_view text) {
    while (text.starts_with('@')) text.remove_prefix(1);
    const std::size_t slash = text.find('/');
    return std::string(slash == std::string_view::npos ? text : text.substr(slash + 1));
}

bool source_paths_match(std::string_view file_path, std::string_view source) {
    if (file_path == source) return true;
    return forms_match(file_path, forms_of(file_path), source, forms_of(source));
}

// Collects the union of the hits for the source as normalised (n) and without its first segment
// (t). One source can therefore give several files, in sorted order.
std::vector<std::string> SourceResolver::lookup(const std::string& n) {
    const std::string t = strip_first_segment(n);
    const ModuleId mn = normalize_module_id(n);
    const ModuleId mt = normalize_module_id(t);
    std::vector<std::string> found;
    const auto gather = [&found](const std::unordered_map<std::string, std::vector<std::string>>& map,
                                 const std::string& key) {
        const auto hit = map.find(key);
        if (hit == map.end()) return;
        for (const std::string& path : hit->second) add_sorted_unique(found, path);
    };
    gather(index_.by_path, n);
    if (t != n) gather(index_.by_path, t);
    gather(index_.by_module, mn.id);
    gather(index_.by_module_family, mn.id + ":" + mn.family);
    if (t != n) {
        gather(index_.by_module, mt.id);
        gather(index_.by_module_family, mt.id + ":" + mt.family);
    }
    // A hit in the index rules out the scan below, so looser matches are never mixed with indexed
    // ones.
    if (!found.empty()) return found;

    // Built at the first miss and kept for later ones. Entry i belongs to index_.paths[i], so the
    // paths must not change between lookups.
    if (path_forms_.empty()) {
        path_forms_.reserve(index_.paths.size());
        for (const std::string& path : index_.paths) path_forms_.push_back(forms_of(path));
    }
    const Forms n_forms = forms_of(n);
    const Forms t_forms = forms_of(t);
    for (std::size_t i = 0; i < index_.paths.size(); ++i) {
        const std::string& path = index_.paths[i];
        // t is empty when n is empty or ends at its first slash, as "src/" does; it then names
        // nothing and is kept out of the comparison.
        if (forms_match(path, path_forms_[i], n, n_forms) ||
            (!t.empty() && forms_match(path, path_forms_[i], t, t_forms))) {
            found.push_back(path);  // paths are sorted and unique already
        }
    }
    return found;
}

const std::vector<std::string>& SourceResolver::resolve(std::string_view source) {
    std::string n = normalize_source_path(source);
    const auto cached = cache_.find(n);
    if (cached != cache_.end()) return cached->second;
    // Looked up before the emplace, which moves n away. An empty answer is cached too, so an
    // unknown source costs one scan however often it is asked for.
    std::vector<std::string> files = lookup(n);
    return cache_.emplace(std::move(n), std::move(files)).first->second;
}

std::vector<std::string> resolve_source_files(const DistFileIndex& index, std::string_view source) {
    // The resolver and its cache last for this one call, and the result is copied out before they
    // go. For many sources, one SourceResolver kept by the caller saves repeated work.
    SourceResolver resolver(index);
    return resolver.resolve(source);
}

}  // namespace corv::analyzer::dist
