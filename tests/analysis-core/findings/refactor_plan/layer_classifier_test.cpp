// Layer classification by path and the --target-layout parser.
#include "findings/refactor_plan/layer_classifier.h"

#include <gtest/gtest.h>

#include <string>

namespace corv::analyzer::findings {
namespace {

// Runs two tables through parameterized tests, one mapping a path to its layer and one mapping a
// layout spec to either a map of layers or an exact error message. Adding a row is enough to cover
// a new case. The layer rows hang together: several differ in one detail, such as "store" against
// "stores", and so mark where a rule begins and ends.
struct LayerCase {
    std::string path;
    RefactorLayer layer;
};

class ClassifyLayer : public ::testing::TestWithParam<LayerCase> {};

TEST_P(ClassifyLayer, ByPath) { EXPECT_EQ(classify_layer(GetParam().path), GetParam().layer) << GetParam().path; }

// A hook stem is "use" followed by an uppercase letter, which may lie outside ASCII: useAuth and
// useÉtat pass, while use and user do not. In src/users/Profile.tsx the "use" sits in the folder
// name, which is enough to stop the UI answer, and the stem Profile then gives no layer. Folder
// names match in any case, as UI and Domain show.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClassifyLayer,
    ::testing::Values(
        LayerCase{"src/components/Button.tsx", RefactorLayer::UI},
        // A UI candidate holding "use" goes on: a hook by its stem...
        LayerCase{"src/components/useAuth.ts", RefactorLayer::App},
        // ...or nothing when the stem is no hook name.
        LayerCase{"src/components/UserCard.tsx", RefactorLayer::Unknown},
        LayerCase{"src/users/Profile.tsx", RefactorLayer::Unknown},
        LayerCase{"src/widgets/CartStore.tsx", RefactorLayer::Unknown},
        LayerCase{"src/store/cart.ts", RefactorLayer::Unknown}, LayerCase{"src/stores/cart.ts", RefactorLayer::App},
        LayerCase{"src/lib/date.spec.ts", RefactorLayer::Test},
        LayerCase{"crate/src/parse_test.rs", RefactorLayer::Test},
        LayerCase{"src/hooks/useAuth.ts", RefactorLayer::App}, LayerCase{"src/useAuth.ts", RefactorLayer::App},
        LayerCase{"src/use.ts", RefactorLayer::Unknown}, LayerCase{"src/useÉtat.ts", RefactorLayer::App},
        LayerCase{"src/user.ts", RefactorLayer::Unknown}, LayerCase{"lib/util.ts", RefactorLayer::Unknown},
        LayerCase{"src/UI/Button.tsx", RefactorLayer::UI}, LayerCase{"src/Domain/Order.ts", RefactorLayer::Kernel},
        LayerCase{"src/api/client.ts", RefactorLayer::Infra}, LayerCase{"src/app.vue", RefactorLayer::UI}));

struct LayoutCase {
    std::string spec;
    std::map<RefactorLayer, std::string> layout;  // empty: an error is expected
    // Left out by the rows that expect a layout.
    std::string error{};
};

class TargetLayoutSpec : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TargetLayoutSpec, Parses) {
    const LayoutCase& c = GetParam();
    Result<TargetLayout> parsed = parse_target_layout(c.spec);
    // An empty expected map selects the failure branch, so no row can expect a successful parse
    // with no layers.
    if (c.layout.empty()) {
        // ASSERT stops the test here, so error() is read only when the parse has failed.
        ASSERT_FALSE(parsed) << c.spec;
        EXPECT_EQ(parsed.error().message, c.error);
    } else {
        ASSERT_TRUE(parsed) << parsed.error().message;
        // Compares the whole map, so a layer the spec did not name would fail too.
        EXPECT_EQ(*parsed, c.layout);
    }
}

// Keys ignore case and have aliases: core means Kernel, Specs means Test. When a layer is given
// twice, the later entry wins, so "UI=a,ui=b" gives b. Only the first "=" splits an entry, which
// keeps "src/a=b" whole. Blank entries are skipped, but a spec made of nothing else is an error.
// Messages quote the trimmed entry: "ui= " is reported as 'ui='.
INSTANTIATE_TEST_SUITE_P(
    Cases, TargetLayoutSpec,
    ::testing::Values(
        LayoutCase{"core=src/kernel, ui=src/views",
                   {{RefactorLayer::UI, "src/views"}, {RefactorLayer::Kernel, "src/kernel"}}},
        LayoutCase{"UI=a,ui=b", {{RefactorLayer::UI, "b"}}}, LayoutCase{"ui=src/a=b", {{RefactorLayer::UI, "src/a=b"}}},
        LayoutCase{" Specs = t ,", {{RefactorLayer::Test, "t"}}},
        LayoutCase{"", {}, "Invalid --target-layout: empty spec"},
        LayoutCase{" , ,", {}, "Invalid --target-layout: empty spec"},
        LayoutCase{"ui", {}, "Invalid --target-layout entry 'ui': expected KEY=PATH"},
        LayoutCase{"ui= ", {}, "Invalid --target-layout entry 'ui=': PATH cannot be empty"},
        LayoutCase{"Widgets=x", {}, "Unknown layer 'Widgets' in --target-layout (use ui|app|kernel|infra|tests)"},
        // The first failing entry ends parsing.
        LayoutCase{"ui=a,bad", {}, "Invalid --target-layout entry 'bad': expected KEY=PATH"},
        // A layout directory is joined under the target and must stay there.
        LayoutCase{"ui=../out", {}, "Invalid --target-layout entry 'ui=../out': PATH must stay inside the target"},
        LayoutCase{"ui=/tmp/x", {}, "Invalid --target-layout entry 'ui=/tmp/x': PATH must stay inside the target"}));

}  // namespace
}  // namespace corv::analyzer::findings
