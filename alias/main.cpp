// Entry of `corvane`, the deprecated former name of corv: the same program
// behind a deprecation notice, with the migration guide as its legacy help.
#include "process_main/process_main.h"

int main(int argc, char** argv) {
    return corv::process_main::run_command_line_program(argc, argv, corv::cli::corvane_entry_config());
}
