// Terminal detection and the colour policy. The styling itself (which escape
// codes) belongs to the front end; this only answers whether to colour.
#pragma once

#include <optional>
#include <string>

namespace corv::platform {

enum class Stream { Stdout, Stderr, Stdin };

// The user's colour choice (`--color`): auto, always or never.
enum class ColorMode { Auto = 0, Always = 1, Never = 2 };

bool is_terminal(Stream stream);

// One line of standard input without its line end (what there is at the end
// of input); nothing on a read error.
std::optional<std::string> read_stdin_line();

// Whether a terminal on `stream` should get colours by default: the stream
// is a terminal, NO_COLOR is not set (even empty) and TERM is set and not
// "dumb". The spinner's visibility follows the same rule on stderr.
bool colors_enabled(Stream stream);

// Always and Never decide alone; Auto asks colors_enabled(stream).
bool use_color(ColorMode mode, Stream stream);

// Colour in server log lines: on unless NO_COLOR is set to a non-empty
// value; whether stderr is a terminal plays no part.
bool log_colors_enabled();

}  // namespace corv::platform
