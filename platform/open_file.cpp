#include "platform/open_file.h"

#include "platform/process.h"

namespace corv::platform {

Result<void> open_with_default_application(const std::string& target) {
    Result<pid_t> started = spawn_detached({.argv = {"xdg-open", target}});
    if (!started) return started.take_error();
    return {};
}

}  // namespace corv::platform
