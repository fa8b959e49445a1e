// The files something outside the import graph starts or finds by their
// place: what a manifest names (package.json `main`, or the package's index
// file without one, `module`, `types`, `bin` and `exports`, at a root or
// below it; Cargo `[lib]` and `[[bin]]` paths and the targets a Cargo
// manifest records; the modules of a pyproject.toml's scripts and entry
// points, `pkg/mod.py` or `pkg/mod/__init__.py` beside it or under its
// `src/`), what a page
// loads (`<script src>`), what the scan recorded as an entry point, and the
// files a tool looks for by name or place (crate roots `lib.rs`, `main.rs`,
// `build.rs`, Cargo's `src/bin/*.rs`, `tests/*.rs`, `benches/*.rs` and
// `examples/*.rs`; Go's `main.go`; Python's `__init__.py`, `__main__.py`,
// `manage.py`, `setup.py`). Moving or renaming one breaks what names it,
// however few files import it; removing one is never safe because nothing
// imports it (unknown_dependents.h asks here).
#pragma once

#include <string>
#include <string_view>
#include <optional>
#include <unordered_map>

#include "snapshot/snapshot.h"

namespace corv::analyzer::findings {

// An HTML page: opened by a browser or a server by its path.
bool is_page(const snapshot::FileAnalysis& file);

class EntryPointFiles {
public:
    explicit EntryPointFiles(const snapshot::Snapshot& snapshot);

    // `path` as the snapshot stores it. A manifest's "src/main" or "src"
    // names src/main.js and src/index.js as Node resolves them.
    bool contains(std::string_view path) const;

    // What names the file as an entry point: the manifest and its field
    // ("packages/p/package.json bin") or the page ("web/index.html"); empty
    // for a file found by its name or place or marked in its own code;
    // nothing when it is no entry point.
    std::optional<std::string> named_by(std::string_view path) const;

private:
    // `named` relative to the directory `base` (stored form, "" for the top),
    // named by `source`.
    void add(std::string_view base, std::string_view named, std::string source);
    void add_declared(const snapshot::DeclaredEntryPoint& entry);
    const std::string* source_of(std::string_view path) const;

    // Stored form (relative, no "./", ".." settled) -> what names it.
    std::unordered_map<std::string, std::string> named_;
};

}  // namespace corv::analyzer::findings
