// Entry of the corv command-line program.
#include "process_main/process_main.h"

int main(int argc, char** argv) {
    return corv::process_main::run_command_line_program(argc, argv, corv::cli::corv_entry_config());
}
