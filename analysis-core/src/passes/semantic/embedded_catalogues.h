// The idiom catalogues built into the program (the TOML files beside this
// header, carried verbatim by corv_embed_files), in the order they load.
#pragma once

#include <array>
#include <string_view>

namespace corv::analyzer::semantic {

struct EmbeddedCatalogue {
    std::string_view name;  // the file's stem: shell, make, python, tauri, rust
    std::string_view text;
};

const std::array<EmbeddedCatalogue, 5>& embedded_idiom_catalogues();

}  // namespace corv::analyzer::semantic
