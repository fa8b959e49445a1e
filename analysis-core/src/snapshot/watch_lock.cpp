/*
 * Writes, reads and acts on the record that names the holder of the watch lock. The record is
 * built from the running process and written as JSON over the old contents of the locked
 * descriptor; reading turns unusable bytes into an empty record. A pid taken from such a record is
 * only a claim, so before sending SIGTERM the code compares it with the live process's command
 * line in /proc.
 */
#include "snapshot/watch_lock.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "common/json/writer.h"
#include "common/paths/paths.h"
#include "common/text/utf8.h"
#include "platform/fd_io.h"
#include "platform/unique_fd.h"
#include "snapshot/json_writer.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// Program names whose watch command may hold the lock.
constexpr std::string_view kWatcherPrograms[] = {"corv", "corvane"};

// Arguments in /proc/self/cmdline each end in a NUL, so the last one leaves no empty entry behind:
// for "corv", NUL, "watch", NUL, start goes 0, 5, 11 and the loop stops with two arguments. An
// empty argument between two others is kept.
std::vector<std::string> own_arguments() {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::vector<std::string> arguments;
    const std::string text = bytes.str();
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\0', start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        arguments.push_back(text::from_utf8_lossy(std::string_view(text).substr(start, stop - start)));
        start = stop + 1;
    }
    return arguments;
}

std::int64_t seconds_since_epoch() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(now).count();
}

// Whether a command line (NUL-separated) is one of our watchers: the program
// is corv or corvane and "watch" or "--watch" is among its arguments.
bool is_watcher_command_line(std::string_view command_line) {
    std::vector<std::string_view> arguments;
    while (!command_line.empty()) {
        const std::size_t end = command_line.find('\0');
        arguments.push_back(command_line.substr(0, end));
        command_line = end == std::string_view::npos ? std::string_view() : command_line.substr(end + 1);
    }
    // A zombie process has an empty command line, so it ends here and is not taken for a watcher.
    if (arguments.empty()) return false;
    const auto program = paths::file_name(arguments.front());
    bool ours = false;
    for (std::string_view name : kWatcherPrograms) ours = ours || program == name;
    if (!ours) return false;
    // Starts at 1 because entry 0 is the program itself.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "watch" || arguments[i] == "--watch") return true;
    }
    return false;
}

// Nothing when the file cannot be opened, as when the process has ended.
std::optional<std::string> process_command_line(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Error stale_holder(std::uint64_t pid) {
    return Error::custom(ErrorKind::NotFound,
                         "process " + std::to_string(pid) + " is not a running corv watcher; the lock record is stale");
}

}  // namespace

Result<void> write_holder_info(int fd, const fs::path& snapshot_root) {
    HolderInfo record;
    record.pid = static_cast<std::uint32_t>(::getpid());
    record.started_at = seconds_since_epoch();
    record.argv = own_arguments();
    record.snapshot_root = paths::from_native(snapshot_root);

    // Emptied before writing, since a shorter record would otherwise leave the tail of the old one
    // behind it. A signal can interrupt the call, so EINTR means trying again.
    while (::ftruncate(fd, 0) != 0) {
        if (errno != EINTR) return Error::from_errno(errno);
    }
    // ftruncate does not move the file offset; writing at an old offset would fill the start of
    // the file with zero bytes.
    if (::lseek(fd, 0, SEEK_SET) < 0) return Error::from_errno(errno);

    std::string text;
    json::Writer out(text, json::Style::compact);
    // The record is rendered completely in memory first, so a rendering failure leaves the file
    // empty and not half written.
    if (auto written = write_json(record, out); !written) return written;
    return platform::write_all(fd, text);
}

HolderInfo read_holder_info(int fd) {
    (void)::lseek(fd, 0, SEEK_SET);
    auto text = platform::read_all(fd);
    // The empty record's pid 0 is one that terminate_holder refuses, so a failed read cannot lead
    // to a signal.
    if (!text || !text::is_valid_utf8(*text)) return HolderInfo{};
    return holder_info_from_text(*text);
}

Result<void> terminate_holder(std::uint64_t pid) {
    // Anything else could signal a process group (0, negative after
    // conversion), init, or ourselves.
    if (pid <= 1 || pid > static_cast<std::uint64_t>(std::numeric_limits<pid_t>::max())) return stale_holder(pid);
    const auto target = static_cast<pid_t>(pid);
    if (target == ::getpid()) return stale_holder(pid);

    // A pidfd pins the process we check, so a pid reused after the check is
    // never signalled.
    const int pidfd_number = static_cast<int>(::syscall(SYS_pidfd_open, target, 0));
    // ENOSYS means the kernel lacks pidfd_open, and the code goes on with the plain pid. Other
    // failures, such as ESRCH for a process that has ended, count as a stale record.
    if (pidfd_number < 0 && errno != ENOSYS) return stale_holder(pid);
    platform::UniqueFd pidfd(pidfd_number);

    // Read after the pidfd is open: if the pid had already passed to another program, that
    // program's command line is what gets checked here.
    const auto command_line = process_command_line(target);
    if (!command_line || !is_watcher_command_line(*command_line)) return stale_holder(pid);

    // When the holder ends after the check, the pidfd call fails with ESRCH, which is returned as
    // an errno error and not as a stale record.
    const long sent = pidfd.valid() ? ::syscall(SYS_pidfd_send_signal, pidfd.get(), SIGTERM, nullptr, 0)
                                    : ::kill(target, SIGTERM);
    if (sent != 0) return Error::from_errno(errno);
    return success();
}

}  // namespace corv::snapshot
