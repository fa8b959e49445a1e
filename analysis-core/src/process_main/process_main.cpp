/*
 * Turns one command line into an exit status: process-wide setup and registration come first, then
 * the command runs inside a try block whose handlers pass whatever escapes it to
 * cli::finish_fatal.
 */
#include "process_main/process_main.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "artifacts/report_html_writer.h"
#include "common/memory/leave_to_exit.h"
#include "platform/process_setup.h"
#include "platform/stdio.h"
#include "reports/src/report_file_writer.h"
#include "syntax-extractors/src/analyze_js_file_tree_sitter.h"

namespace corv::process_main {

namespace {

// Gives the readable C++ name of a type, or the mangled one when demangling fails.
std::string type_name(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so the pointer releases it with free, not
    // delete.
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

int run_command_line_program(int argc, char** argv, const cli::EntryConfig& config) {
    platform::prepare_process();
    // The program ends after one command: what it drops last is left to the exit.
    memory::enable_leave_to_exit();
    syntax::register_tree_sitter_path();
    analyzer::register_report_html_writer(&reports::write_report_html);
    analyzer::register_report_html_preparer(&reports::prepare_report_html);
    try {
        // Skips the program name; with argc 3 two arguments remain, and with argc 0 the range is
        // empty instead of starting past its end.
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        return cli::finish_run(cli::cli_main(config, arguments));
    } catch (const platform::FatalError& error) {
        return cli::finish_fatal("corv::platform::FatalError", error.what(), true);
    } catch (const std::exception& error) {
        // typeid on the reference yields the thrown object's dynamic type, so a std::runtime_error
        // is reported by that name.
        return cli::finish_fatal(type_name(typeid(error)), error.what(), false);
    } catch (...) {
        return cli::finish_fatal("unknown exception", "an exception of unknown type", false);
    }
}

}  // namespace corv::process_main
