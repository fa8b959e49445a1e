#include "platform/open_file.h"

#include "platform/process.h"

namespace corv::platform {

Result<void> open_with_default_application(const std::string& target) {
    // A relative name that begins with "-" would be read as an option.
    Result<pid_t> started = spawn_detached({.argv = {"xdg-open", target.starts_with('-') ? "./" + target : target}});
    if (!started) return started.take_error();
    return {};
}

}  // namespace corv::platform
