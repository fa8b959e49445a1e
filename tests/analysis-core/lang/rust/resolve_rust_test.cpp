// Rust module resolution on a fixture crate: module declarations, crate::,
// super:: and self:: paths, and the standard crates.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lang/rust/resolve_rust.h"
#include "tests/support/fixture_repo.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

struct RustCase {
    std::vector<std::string> files;
    std::string importing_file;
    std::string import_text;
    std::optional<std::string> expected;
};

TEST(ResolveRust, FixtureTable) {
    std::vector<RustCase> cases = {
        {{"src/lib.rs", "src/scan.rs", "src/scan/mod.rs"}, "src/lib.rs", "mod::scan", "src/scan.rs"},
        {{"src/lib.rs", "src/scan/mod.rs"}, "src/lib.rs", "mod::scan", "src/scan/mod.rs"},
        {{"src/analyzer/mod.rs", "src/analyzer/py/mod.rs"}, "src/analyzer/mod.rs", "mod::py", "src/analyzer/py/mod.rs"},
        {{"src/analyzer.rs", "src/analyzer/py.rs", "src/py.rs"}, "src/analyzer.rs", "mod::py", "src/analyzer/py.rs"},
        {{"src/analyzer.rs", "src/py/mod.rs"}, "src/analyzer.rs", "mod::py", "src/py/mod.rs"},
        {{"src/lib.rs", "src/gen/out.rs"}, "src/lib.rs", "mod::path:gen/out.rs", "src/gen/out.rs"},
        {{"src/lib.rs"}, "src/lib.rs", "mod::path:gen/out.rs", std::nullopt},
        // The deepest module file a path names, not its first.
        {{"src/lib.rs", "src/a.rs", "src/a/b.rs"}, "src/lib.rs", "crate::a::b::Item", "src/a/b.rs"},
        {{"src/lib.rs", "src/net.rs", "src/net/http.rs", "src/net/http/client.rs"}, "src/lib.rs",
         "crate::net::http::client::Client", "src/net/http/client.rs"},
        {{"src/lib.rs", "src/net.rs", "src/net/http/mod.rs"}, "src/lib.rs", "crate::net::http::client::Client",
         "src/net/http/mod.rs"},
        {{"src/lib.rs", "src/net.rs", "src/net/tls.rs"}, "src/lib.rs", "crate::net::http::Client", "src/net.rs"},
        {{"src/lib.rs", "src/a/mod.rs", "src/a/b.rs"}, "src/lib.rs", "crate::a::b::Item", "src/a/b.rs"},
        {{"src/lib.rs", "src/a/mod.rs"}, "src/lib.rs", "crate::a::Item", "src/a/mod.rs"},
        {{"src/lib.rs", "src/a/b/mod.rs"}, "src/lib.rs", "crate::a::b::Item", "src/a/b/mod.rs"},
        {{"src/lib.rs", "src/a/b/c/mod.rs"}, "src/lib.rs", "crate::a::b::c::Item", "src/a/b/c/mod.rs"},
        {{"src/lib.rs"}, "src/lib.rs", "std::collections::HashMap", std::nullopt},
        {{"src/lib.rs"}, "src/lib.rs", "core::fmt", std::nullopt},
        {{"src/lib.rs"}, "src/lib.rs", "alloc::vec::Vec", std::nullopt},
        {{"src/lib.rs"}, "src/lib.rs", "extcrate::Thing", std::nullopt},
        {{"src/lib.rs", "src/extcrate.rs"}, "src/lib.rs", "extcrate::Thing", "src/extcrate.rs"},
        {{"src/lib.rs", "src/utils.rs"}, "src/lib.rs", "self::utils::x", std::nullopt},
        {{"src/lib.rs", "src/lib/utils.rs"}, "src/lib.rs", "self::utils::x", "src/lib/utils.rs"},
        {{"src/analyzer/mod.rs", "src/analyzer/util.rs"}, "src/analyzer/mod.rs", "self::util::f", "src/analyzer/util.rs"},
        {{"src/analyzer/mod.rs", "src/types.rs"}, "src/analyzer/mod.rs", "super::types::Span", "src/types.rs"},
        {{"src/analyzer/py.rs", "src/types.rs"}, "src/analyzer/py.rs", "super::types::Span", "src/types.rs"},
        {{"src/lib.rs"}, "src/lib.rs", "serde", std::nullopt},
    };
    for (const RustCase& c : cases) {
        testing::TempDir dir;
        fs::path root = fs::canonical(dir.path());
        for (const std::string& file : c.files) testing::write_fixture_files(root, {{file, ""}});
        PathProbes probes;
        std::optional<std::string> answer =
            resolve_rust_import(c.import_text, root / c.importing_file, root / "src", root, probes);
        EXPECT_EQ(answer, c.expected) << c.import_text << " in " << c.importing_file;
    }
}

}  // namespace
}  // namespace corv::analyzer
