// Expected failures as values. An `Error` carries a kind that mirrors the
// operating system's I/O error kinds and a message; `Result<T>` holds either a
// value or an Error. The command layer decides what to print and which exit
// status to use; nothing below it prints.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace corv {

// The I/O error kinds.
enum class ErrorKind {
    NotFound,
    PermissionDenied,
    ConnectionRefused,
    ConnectionReset,
    ConnectionAborted,
    NotConnected,
    AddrInUse,
    AddrNotAvailable,
    BrokenPipe,
    AlreadyExists,
    WouldBlock,
    NotADirectory,
    IsADirectory,
    DirectoryNotEmpty,
    ReadOnlyFilesystem,
    StorageFull,
    InvalidInput,
    InvalidData,
    TimedOut,
    WriteZero,
    Interrupted,
    Unsupported,
    UnexpectedEof,
    OutOfMemory,
    ResourceBusy,
    Deadlock,
    FilesystemQuotaExceeded,
    FileTooLarge,
    HostUnreachable,
    NetworkUnreachable,
    NetworkDown,
    FilesystemLoop,
    TooManyLinks,
    InvalidFilename,
    ArgumentListTooLong,
    NotSeekable,
    StaleNetworkFileHandle,
    ExecutableFileBusy,
    CrossesDevices,
    InProgress,
    Other,
    // An operating-system error that no kind above describes.
    Uncategorized,
};

struct Error {
    ErrorKind kind = ErrorKind::Other;
    std::string message;
    // Set for errors that came from the operating system (errno value); the
    // message is then the system's text for it.
    std::optional<int> os_code;

    static Error custom(ErrorKind kind, std::string message) { return Error{kind, std::move(message), std::nullopt}; }
    // From an errno value: the kind that errno maps to and strerror's text.
    static Error from_errno(int code);
};

// A text in double quotes with debug escapes (\", \\, \n, \r, \t, \0,
// \u{1b}, and \u{...} for invisible characters); bytes that are not valid
// UTF-8 show as U+FFFD.
std::string debug_quote(std::string_view text);
// The plain rendering used inside messages: the message, and for system
// errors " (os error N)" after it.
std::string render_display(const Error& error);

// `E` is `Error` but for a family of operations with an error type of its
// own (the git access's `GitError`).
template <class T, class E = Error>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(E error) : state_(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    const E& error() const { return std::get<1>(state_); }
    E&& take_error() { return std::get<1>(std::move(state_)); }

private:
    std::variant<T, E> state_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const E& error() const { return *error_; }
    E&& take_error() { return std::move(*error_); }

private:
    std::optional<E> error_;
};

inline Result<void> success() { return {}; }

}  // namespace corv
