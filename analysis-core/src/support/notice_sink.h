// Where library code sends the notices a command line would print (detected
// stack, loaded ignore patterns, rescans): the caller decides; the CLI passes
// one that writes to stderr. Library code never writes them itself.
#pragma once

#include <functional>
#include <string>

namespace corv::analyzer {

// Receives each notice line, newline included.
using NoticeSink = std::function<void(const std::string&)>;

}  // namespace corv::analyzer
