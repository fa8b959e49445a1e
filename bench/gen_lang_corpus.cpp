// Writes a corpus of Makefiles, shell scripts, Zig files, style sheets and
// styled TypeScript components (see lang_corpus.h) for timing the analysers
// and `corv layoutmap` on real-sized files.
//
//   gen_lang_corpus --out DIR [--files N] [--seed S]
//
// N files in all, the five kinds in turn (so two in five are the style and
// script files `corv layoutmap` reads), ten per folder. The command line and
// the writing are the shared ones of generator_main.h.
#include <string>
#include <utility>
#include <vector>

#include "generator_main.h"
#include "lang_corpus.h"

namespace {

using corv::bench::CorpusKind;

const char* file_name(CorpusKind kind) {
    switch (kind) {
        case CorpusKind::makefile: return "rules.mk";
        case CorpusKind::shell: return "run.sh";
        case CorpusKind::zig: return "lib.zig";
        case CorpusKind::css: return "style.css";
        case CorpusKind::styled_tsx: return "Panel.tsx";
    }
    return "x";
}

std::vector<std::pair<std::string, std::string>> generate(const corv::bench::GeneratorOptions& options) {
    std::vector<std::pair<std::string, std::string>> files;
    files.reserve(options.files);
    for (std::size_t index = 0; index < options.files; ++index) {
        const auto kind = static_cast<CorpusKind>(index % 5);
        files.emplace_back("area" + std::to_string(index / 100) + "/mod" + std::to_string(index / 10) + "/" +
                               std::to_string(index) + "_" + file_name(kind),
                           corv::bench::corpus_text(kind, index, options.seed));
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) { return corv::bench::run_generator(argc, argv, "gen_lang_corpus", "files", generate); }
