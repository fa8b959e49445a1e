// The graph-viewer scripts are built into the program byte for byte from the
// pinned npm packages, in the order the report writes them.
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "reports/viewer_scripts.h"

namespace corv::reports {
namespace {

// Binary mode keeps the bytes untranslated. A package file that cannot be opened reads as an empty
// string, which then fails the text comparison.
std::string read_package_file(const std::string& relative) {
    std::ifstream in(std::string(CORV_TEST_SOURCE_DIR) + "/node_modules/" + relative, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ViewerScripts, EmbeddedBytesEqualThePinnedPackages) {
    struct Expected {
        const char* file_name;
        const char* package_file;
        std::size_t bytes;
    };
    // Rows are matched to the scripts by index, so a script in the wrong place fails even when its
    // bytes are right.
    const Expected expected[] = {
        {"corvane-cytoscape.min.js", "cytoscape/dist/cytoscape.min.js", 361029},
        {"corvane-dagre.min.js", "dagre/dist/dagre.min.js", 283803},
        {"corvane-cytoscape-dagre.js", "cytoscape-dagre/cytoscape-dagre.js", 12665},
        {"corvane-layout-base.js", "layout-base/layout-base.js", 147958},
        {"corvane-cose-base.js", "cose-base/cose-base.js", 118906},
        {"corvane-cytoscape-cose-bilkent.js", "cytoscape-cose-bilkent/cytoscape-cose-bilkent.js", 16374},
    };
    const auto& scripts = viewer_scripts();
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        SCOPED_TRACE(expected[i].file_name);
        EXPECT_EQ(scripts[i].file_name, expected[i].file_name);
        // The fixed count is independent of node_modules: if the embedded text and the installed
        // package changed together, the text comparison would still pass.
        EXPECT_EQ(scripts[i].text.size(), expected[i].bytes);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing both texts, which run to
        // 361029 bytes.
        EXPECT_TRUE(scripts[i].text == read_package_file(expected[i].package_file));
    }
}

}  // namespace
}  // namespace corv::reports
