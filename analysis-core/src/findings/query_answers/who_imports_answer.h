// The answer of `query who-imports`: the direct importers of a file (see
// direct_importers.h), of a folder's index files or of the files declaring
// a symbol, and apart from them, per re-exporting barrel, the files that
// reach the target only through that barrel. The context packs' reach
// through barrels (who_imports.h) is another question.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "findings/dependents/direct_importers.h"
#include "findings/query_answers/query_result.h"
#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

struct WhoImportsAnswer {
    QueryResult result;  // kind "who-imports"; "imports via {label}" per importer
    std::vector<BarrelImporters> via;
};

// Nothing when the target is a path (it holds "/" or ends with a source
// extension) that names neither a snapshot file nor a folder with an index
// file. A symbol nobody declares, or a stem no file has, gives no results.
std::optional<WhoImportsAnswer> answer_who_imports(const snapshot::Snapshot& snapshot, std::string_view target);

// The query's text, then "via {barrel} ({n} files):" and its files per
// barrel.
std::string render_who_imports_text(const WhoImportsAnswer& answer);

// The query's JSON, with a member "via" (objects "barrel", "count",
// "files") when some file reaches the target only through a barrel.
std::string render_who_imports_json(const WhoImportsAnswer& answer);

}  // namespace corv::analyzer::findings
