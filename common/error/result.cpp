/*
 * Builds errors from errno values and renders errors and arbitrary text for messages. An errno
 * code passes through two lookups, one for the portable kind and one for the system's wording, and
 * is kept beside them so that the display form can append its number. Quoting walks the text one
 * code point at a time with utf8proc and escapes what would be invisible or would attach itself to
 * a neighbouring character.
 */
#include "common/error/result.h"

#include <utf8proc.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace corv {

namespace {

// A code not listed becomes Uncategorized and not Other. InvalidData, WriteZero, UnexpectedEof and
// Other have no errno here, so they reach an Error by another way than from_errno().
ErrorKind kind_of_errno(int code) {
    switch (code) {
        case ENOENT: return ErrorKind::NotFound;
        case EACCES:
        case EPERM: return ErrorKind::PermissionDenied;
        case ECONNREFUSED: return ErrorKind::ConnectionRefused;
        case ECONNRESET: return ErrorKind::ConnectionReset;
        case ECONNABORTED: return ErrorKind::ConnectionAborted;
        case ENOTCONN: return ErrorKind::NotConnected;
        case EADDRINUSE: return ErrorKind::AddrInUse;
        case EADDRNOTAVAIL: return ErrorKind::AddrNotAvailable;
        case EPIPE: return ErrorKind::BrokenPipe;
        case EEXIST: return ErrorKind::AlreadyExists;
        // A separate EWOULDBLOCK case would be a duplicate label there and would not compile.
        case EAGAIN: return ErrorKind::WouldBlock;  // == EWOULDBLOCK on Linux
        case ENOTDIR: return ErrorKind::NotADirectory;
        case EISDIR: return ErrorKind::IsADirectory;
        case ENOTEMPTY: return ErrorKind::DirectoryNotEmpty;
        case EROFS: return ErrorKind::ReadOnlyFilesystem;
        case ENOSPC: return ErrorKind::StorageFull;
        case EINVAL: return ErrorKind::InvalidInput;
        case ETIMEDOUT: return ErrorKind::TimedOut;
        case EINTR: return ErrorKind::Interrupted;
        case ENOSYS: return ErrorKind::Unsupported;
        case ENOMEM: return ErrorKind::OutOfMemory;
        case EBUSY: return ErrorKind::ResourceBusy;
        case EDEADLK: return ErrorKind::Deadlock;
        case EDQUOT: return ErrorKind::FilesystemQuotaExceeded;
        case EFBIG: return ErrorKind::FileTooLarge;
        case EHOSTUNREACH: return ErrorKind::HostUnreachable;
        case ENETUNREACH: return ErrorKind::NetworkUnreachable;
        case ENETDOWN: return ErrorKind::NetworkDown;
        case ELOOP: return ErrorKind::FilesystemLoop;
        case EMLINK: return ErrorKind::TooManyLinks;
        case ENAMETOOLONG: return ErrorKind::InvalidFilename;
        case E2BIG: return ErrorKind::ArgumentListTooLong;
        case ESPIPE: return ErrorKind::NotSeekable;
        case ESTALE: return ErrorKind::StaleNetworkFileHandle;
        case ETXTBSY: return ErrorKind::ExecutableFileBusy;
        case EXDEV: return ErrorKind::CrossesDevices;
        case EINPROGRESS: return ErrorKind::InProgress;
        default: return ErrorKind::Uncategorized;
    }
}

std::string system_error_text(int code) {
    char buffer[256];
    // GNU strerror_r: returns the text, which may or may not live in `buffer`.
    const char* text = strerror_r(code, buffer, sizeof buffer);
    // The conversion to std::string copies the text before `buffer` goes out of scope.
    return text;
}

// Grapheme-extending marks are escaped so that they never combine with the
// quote or backslash printed before them.
bool is_grapheme_extend(const utf8proc_property_t* property) {
    // Both the boundary class and the category must agree. An extending character of another
    // category, such as a symbol, is left to is_printable() to decide.
    if (property->boundclass != UTF8PROC_BOUNDCLASS_EXTEND) return false;
    switch (property->category) {
        case UTF8PROC_CATEGORY_MN:
        case UTF8PROC_CATEGORY_ME:
        case UTF8PROC_CATEGORY_MC:
        case UTF8PROC_CATEGORY_CF: return true;
        default: return false;
    }
}

bool is_printable(const utf8proc_property_t* property, utf8proc_int32_t code_point) {
    if (code_point == ' ') return true;
    switch (property->category) {
        case UTF8PROC_CATEGORY_CC:
        case UTF8PROC_CATEGORY_CF:
        case UTF8PROC_CATEGORY_CS:
        case UTF8PROC_CATEGORY_CO:
        case UTF8PROC_CATEGORY_CN:
        case UTF8PROC_CATEGORY_ZL:
        case UTF8PROC_CATEGORY_ZP:
        case UTF8PROC_CATEGORY_ZS: return false;
        default: return true;
    }
}

void append_unicode_escape(std::string& out, utf8proc_int32_t code_point) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(code_point));
    out += buffer;
}

}  // namespace

Error Error::from_errno(int code) { return Error{kind_of_errno(code), system_error_text(code), code}; }

std::string debug_quote(std::string_view text) {
    std::string out;
    // Room for the text and its two quotes; escapes may still make the string grow.
    out.reserve(text.size() + 2);
    out += '"';
    const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t remaining = static_cast<utf8proc_ssize_t>(text.size());
    while (remaining > 0) {
        utf8proc_int32_t code_point = 0;
        utf8proc_ssize_t length = utf8proc_iterate(bytes, remaining, &code_point);
        // Skipping a single byte lets decoding resume at the next possible start. The bytes 'a',
        // 0xFF, 'b' give a, U+FFFD, b, while a three-byte sequence cut off after two bytes at the
        // end gives two U+FFFD.
        if (length < 0) {
            out += "\xEF\xBF\xBD";  // U+FFFD for the invalid byte
            bytes += 1;
            remaining -= 1;
            continue;
        }
        switch (code_point) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            // A zero byte does not end the loop, because the length comes from the view and not
            // from a terminator.
            case '\0': out += "\\0"; break;
            default: {
                const utf8proc_property_t* property = utf8proc_get_property(code_point);
                if (is_grapheme_extend(property) || !is_printable(property, code_point)) {
                    append_unicode_escape(out, code_point);
                } else {
                    // Copies the original bytes of the character, so printable text passes through
                    // unchanged.
                    out.append(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
                }
            }
        }
        bytes += length;
        remaining -= length;
    }
    out += '"';
    return out;
}

std::string render_display(const Error& error) {
    // Tests whether a code is present, not whether it is nonzero. ENOENT, which is 2 on Linux,
    // gives "No such file or directory (os error 2)" where the system's texts are English.
    if (error.os_code) return error.message + " (os error " + std::to_string(*error.os_code) + ")";
    return error.message;
}

}  // namespace corv
