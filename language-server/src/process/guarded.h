// The catch-all around every handler: C++ has no per-task panic, and an
// exception that escapes a worker thread would end the process.
//
// An exception whose text holds "Broken pipe" or "os error 32" means the
// editor is gone: the disconnect line, then the process ends with status 0
// at once. Any other one writes the panic line, located at the wrapper that
// caught it, and comes back as its text (a request answers it -32603).
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

namespace corv::lsp::process {

// Writes "[corvane-lsp] Editor disconnected (broken pipe), shutting down"
// and ends the process with status 0, without unwinding.
[[noreturn]] void exit_disconnected();

bool is_broken_pipe(std::string_view message);

// None when `body` returned normally, else the exception's text.
std::optional<std::string> run_guarded(const std::function<void()>& body,
                                       std::source_location where = std::source_location::current());

}  // namespace corv::lsp::process
