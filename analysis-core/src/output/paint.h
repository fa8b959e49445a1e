// Coloured pieces of terminal text: the escape code, the text, the reset.
// With colour off the text comes back bare. Whether colour is on is the
// caller's decision (its colour setting and whether stdout is a terminal).
#pragma once

#include <string>
#include <string_view>

namespace corv::output {

enum class Tint { Bold, Dim, Red, Green, Yellow, Blue, Magenta, Cyan };

class Painter {
public:
    explicit Painter(bool colored) : colored_(colored) {}
    bool colored() const { return colored_; }
    std::string operator()(Tint tint, std::string_view text) const;

private:
    bool colored_;
};

}  // namespace corv::output
