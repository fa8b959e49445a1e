// One context-pack page as a cursor asks for it (verify the cursor, read and
// parse the atlas manifest, its fingerprint and the payload checks, the card
// selection and the page with its next cursor), against plain reads of the
// same manifest and card file: the paging's own cost over the two reads it
// cannot avoid. The atlas is the six cards `write_context_atlas` writes for
// an empty pack, in a temporary directory.
//
//   build/release/bench/pack_page_bench --benchmark_repetitions=7 \
//       --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "artifacts/context_atlas.h"
#include "artifacts/context_pack_paging.h"
#include "platform/fd_io.h"

namespace {

namespace fs = std::filesystem;
using namespace corv::analyzer;

struct Atlas {
    fs::path root;
    std::string token;  // asks for section 1 of 6
    fs::path manifest;
    fs::path card;

    Atlas() {
        char pattern[] = "/tmp/corv-pack-page-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        root = fs::canonical(pattern);
        const ContextAtlasManifest written =
            write_context_atlas(root, findings::new_context_pack({root.string(), "main", "abc", std::nullopt})).value();
        const std::vector<SelectedCard> selection = select_atlas_cards(written.cards, std::nullopt).value();
        token = build_pack_page(root, atlas_fingerprint(written), selection, 0, PackFlavour::mcp, unix_now_secs())
                    .value()
                    .next_cursor.value();
        manifest = root / ".corvane/context-atlas/manifest.json";
        card = root / ".corvane/context-atlas" / written.cards[1].path;
    }
    ~Atlas() { fs::remove_all(root); }
};

const Atlas& atlas() {
    static const Atlas instance;
    return instance;
}

void BM_CursorPage(benchmark::State& state) {
    const Atlas& fixture = atlas();
    const std::string root_text = pack_root_text(fixture.root);
    for (auto _ : state) {
        const PackCursorState cursor = verify_pack_cursor(fixture.token).value();
        const ContextAtlasManifest manifest = read_atlas_manifest(fixture.root).value();
        const std::string fingerprint = atlas_fingerprint(manifest);
        const std::int64_t now = unix_now_secs();
        if (!check_cursor_project(cursor, root_text) || !check_cursor_atlas(cursor, fingerprint) ||
            !check_cursor_expiry(cursor, now)) {
            state.SkipWithError("cursor refused");
            break;
        }
        const std::vector<SelectedCard> selection = select_atlas_cards(manifest.cards, cursor.cards).value();
        PackResult<PackPage> page = build_pack_page(fixture.root, fingerprint, selection, cursor.section,
                                                    PackFlavour::mcp, now);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_CursorPage);

void BM_PlainReads(benchmark::State& state) {
    const Atlas& fixture = atlas();
    for (auto _ : state) {
        corv::Result<std::string> manifest = corv::platform::read_file(fixture.manifest);
        corv::Result<std::string> card = corv::platform::read_file(fixture.card);
        benchmark::DoNotOptimize(manifest);
        benchmark::DoNotOptimize(card);
    }
}
BENCHMARK(BM_PlainReads);

}  // namespace

BENCHMARK_MAIN();
