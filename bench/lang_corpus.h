// Synthetic files of the line-oriented languages (Makefile, shell, Zig, CSS)
// and of TypeScript with one-line styled components, at the sizes real files
// have (a few hundred lines each). Shared by the corpus generator and the
// analyser benchmark so that both see the same texts. Depends only on the
// standard library; the output depends only on the index and the seed.
#pragma once

#include <cstdint>
#include <random>
#include <string>

namespace corv::bench {

// Produces one text per kind, index and seed, by repeating a block of lines whose numbers and
// optional lines vary. corpus_text() seeds a fresh engine on each call, so a text does not depend
// on which others were made before it. The enumerators' values also serve as array slots in the
// analyser benchmark, so they have to stay consecutive from 0.
enum class CorpusKind { makefile, shell, zig, css, styled_tsx };

inline std::string corpus_text(CorpusKind kind, std::size_t index, std::uint64_t seed) {
    // Seed 1 with index 5 starts the engine at 1000008. Neighbouring seeds share no start value
    // while the index stays below 1000003. The kind is not mixed in, so equal indexes draw from
    // the same sequence in all kinds.
    std::mt19937_64 random(seed * 1000003 + index);
    // Takes the remainder directly, so the result follows from the engine's standardised sequence;
    // `n` must not be 0.
    auto pick = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    std::string out;
    const std::string id = std::to_string(index);
    switch (kind) {
        case CorpusKind::makefile:
            out += "# Build rules for component " + id + "\ninclude common.mk 'rules/" + id + ".mk'\n-include .env.mk\n";
            // Five lines a part plus three at the top give 303 lines, and up to 60 more for
            // .PHONY.
            for (unsigned i = 0; i < 60; ++i) {
                const std::string n = std::to_string(i);
                out += "SRC_" + n + " := $(wildcard src/part" + n + "/*.c)  # sources of part " + n + "\n";
                out += "OBJ_" + n + " ?= $(SRC_" + n + ":.c=.o)\n";
                out += "part" + n + ": $(OBJ_" + n + ") lib" + std::to_string(pick(9)) + "\n";
                // Recipe lines must start with a tab, or make does not take them as commands.
                out += "\t@echo building part " + n + "\n\t$(CC) $(CFLAGS) -o $@ $^\n";
                if (pick(4) == 0) out += ".PHONY: part" + n + "\n";
            }
            break;
        case CorpusKind::shell:
            out += "#!/bin/bash\nset -euo pipefail\nsource ./lib/common.sh\n. \"$HOME/.profile\"\nexport APP_ID=" + id +
                   "\n";
            // 40 functions of ten lines after a five-line head: 405 lines.
            for (unsigned i = 0; i < 40; ++i) {
                const std::string n = std::to_string(i);
                out += "step_" + n + "() {\n";
                out += "  local out=$(mktemp -d)  # scratch for step " + n + "\n";
                out += "  if grep -q 'item" + n + "' \"$CONFIG\"; then npm run build:" + n + "; fi\n";
                out += "  FOO=" + n + " BAR=x make target" + std::to_string(pick(7)) + " | tee \"$out/log\"\n";
                // The # in ${#1} is a length expansion, not a comment, unlike the one after mktemp
                // above.
                out += "  case \"$1\" in\n    start) run_server --port " + n + " ;;\n    *) echo \"${#1}\" ;;\n  esac\n";
                out += "  trap cleanup EXIT\n}\n";
            }
            break;
        case CorpusKind::zig:
            // The last of these lines is an import inside a comment, so it looks like a dependency
            // without being one.
            out += "const std = @import(\"std\");\nconst util = @import(\"util" + std::to_string(pick(20)) +
                   ".zig\");\n// const old = @import(\"old.zig\");\n";
            for (unsigned i = 0; i < 50; ++i) {
                const std::string n = std::to_string(i);
                // The string holds // as plain text, which does not start a comment.
                out += "pub const Value" + n + " = struct {\n    x: u32 = " + n + ",\n    name: []const u8 = \"v//" +
                       n + "\",\n};\n";
                out += "pub fn compute" + n + "(a: u32, b: u32) u32 {\n    // adds with a twist\n    return a + b * " +
                       n + ";\n}\n";
                out += "fn helper" + n + "() void {}\n";
                // About one function in three gets a test. Its condition holds for all `n`:
                // compute0(1, 2) is 1 + 2 * 0 = 1.
                if (pick(3) == 0) out += "test \"compute" + n + "\" {\n    try std.testing.expect(compute" + n + "(1, 2) > 0);\n}\n";
            }
            break;
        case CorpusKind::css:
            out += "@import 'reset.css';\n@import url(theme/" + id + ".css) screen;\n";
            for (unsigned i = 0; i < 80; ++i) {
                const std::string n = std::to_string(i);
                // 100 + pick(800) stays within 100 to 899, so the colour has exactly three digits,
                // a valid short hex form. File and rule number together keep class names distinct
                // across files.
                out += ".block-" + id + "-" + n + " {\n  color: #" + std::to_string(100 + pick(800)) + ";\n";
                out += "  margin: 0 auto;\n  padding: " + n + "px;\n";
                // The optional lines are drawn independently, so a rule may have none of them or
                // both display values. A z-index costs a second draw, which shifts the later ones.
                if (pick(4) == 0) out += "  z-index: " + std::to_string(pick(2000)) + ";\n";
                if (pick(6) == 0) out += "  position: sticky;\n";
                if (pick(3) == 0) out += "  display: flex;\n";
                if (pick(5) == 0) out += "  display: grid;\n";
                out += "}\n";
            }
            break;
        case CorpusKind::styled_tsx:
            out += "import styled from 'styled-components';\nimport { useState } from 'react';\n\n";
            for (unsigned i = 0; i < 30; ++i) {
                const std::string n = std::to_string(i);
                // Keeps the whole style on one line. The z-index is the only draw in this kind,
                // and the index is not used, so its files differ in these numbers alone.
                out += "const Box" + n + " = styled.div`display: flex; z-index: " + std::to_string(pick(100)) +
                       "; padding: " + n + "px;`;\n";
                out += "export function Panel" + n + "({ title }: { title: string }) {\n";
                out += "  const [open, setOpen] = useState(false);\n";
                out += "  return <Box" + n + " onClick={() => setOpen(!open)}>{title}</Box" + n + ">;\n}\n\n";
            }
            break;
    }
    return out;
}

}  // namespace corv::bench
