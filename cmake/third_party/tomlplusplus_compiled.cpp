// toml++'s implementation, compiled once here from Debian's header, as the
// library documents for builds that do not link its shared library: the
// programs then load no shared C++ library, and the files that read TOML
// compile against its declarations only.
#define TOML_IMPLEMENTATION
#include <toml++/toml.h>
