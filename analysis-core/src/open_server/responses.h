// The status lines and the plain-text content type of the open server's
// answers.
#pragma once

#include <string_view>

namespace corv::open_server {

inline constexpr std::string_view kOk = "HTTP/1.1 200 OK";
inline constexpr std::string_view kPermanentRedirect = "HTTP/1.1 308 Permanent Redirect";
inline constexpr std::string_view kBadRequest = "HTTP/1.1 400 Bad Request";
inline constexpr std::string_view kForbidden = "HTTP/1.1 403 Forbidden";
inline constexpr std::string_view kNotFound = "HTTP/1.1 404 Not Found";
inline constexpr std::string_view kMethodNotAllowed = "HTTP/1.1 405 Method Not Allowed";
inline constexpr std::string_view kServerError = "HTTP/1.1 500 Internal Server Error";
inline constexpr std::string_view kTextPlain = "text/plain";

}  // namespace corv::open_server
