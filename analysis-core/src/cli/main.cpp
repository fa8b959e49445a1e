// Entry of the corv command-line program: prepares the process, runs the
// front end and maps how it ended to the exit status.
#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "artifacts/report_html_writer.h"
#include "cli/entry.h"
#include "common/memory/address_space_holder.h"
#include "common/memory/leave_to_exit.h"
#include "platform/process_setup.h"
#include "platform/stdio.h"
#include "reports/src/report_file_writer.h"
#include "syntax-extractors/src/analyze_js_file_tree_sitter.h"

namespace {

std::string type_name(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     &std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

}  // namespace

int main(int argc, char** argv) {
    corv::platform::prepare_process();
    // corv ends after one command: what it drops last is left to the exit.
    corv::memory::enable_leave_to_exit();
    corv::syntax::register_tree_sitter_path();
    corv::analyzer::register_report_html_writer(&corv::reports::write_report_html);
    corv::analyzer::register_report_html_preparer(&corv::reports::prepare_report_html);
    try {
        std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
        const int status = corv::cli::finish_run(corv::cli::cli_main(corv::cli::corv_entry_config(), arguments));
        // Nothing runs after this but the exit, whose freeing of the heap
        // nobody needs to wait for.
        corv::memory::hold_address_space_past_exit();
        return status;
    } catch (const corv::platform::FatalError& error) {
        return corv::cli::finish_fatal("corv::platform::FatalError", error.what(), true);
    } catch (const std::exception& error) {
        return corv::cli::finish_fatal(type_name(typeid(error)), error.what(), false);
    } catch (...) {
        return corv::cli::finish_fatal("unknown exception", "an exception of unknown type", false);
    }
}
