#include "cli/commands/jq.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "cli/commands/snapshot_frame.h"
#include "common/memory/leave_to_exit.h"
#include "common/text/utf8.h"
#include "output/visible_text.h"
#include "platform/mapped_file.h"
#include "platform/stdio.h"
#include "query/jq_query.h"
#include "snapshot/reader/snapshot_reader.h"

namespace corv::cli {

namespace fs = std::filesystem;

namespace {

Exit fail(const std::string& message) {
    platform::write_stderr("[corv][error] " + output::visible_lines(message) + "\n");
    return Exit{1};
}

// The named file, mapped and read directly: no cache, no lock, no schema
// check. Text that is not UTF-8 fails as a whole-file text read would; the
// reader meets such bytes in strings, and anywhere else they are a syntax
// error, so the file is scanned once and a reader that stops early (a file
// that is no snapshot at all) touches no more of it.
Result<snapshot::Snapshot> read_snapshot_file(const fs::path& path) {
    Result<platform::MappedFile> mapped = platform::map_file(path);
    if (!mapped) return mapped.take_error();
    Result<snapshot::Snapshot> snapshot = snapshot::parse_snapshot_json(mapped->text());
    if (!snapshot && snapshot.error().message.starts_with("invalid unicode code point") &&
        !text::is_valid_utf8(mapped->text())) {
        return Error::custom(ErrorKind::InvalidData, "stream did not contain valid UTF-8");
    }
    return snapshot;
}

}  // namespace

Exit run_jq_query(const JqCommand& command, const GlobalFlags& flags) {
    std::optional<snapshot::Snapshot> loaded;
    if (command.snapshot) {
        const fs::path path(*command.snapshot);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error || status.type() == fs::file_type::not_found) {
            platform::write_stderr("[corv][error] Snapshot not found at '" + output::visible(*command.snapshot) +
                                   "'. Run `corv scan` first.\n[corv][hint] Specified snapshot path not found.\n");
            return Exit{1};
        }
        Result<snapshot::Snapshot> read = read_snapshot_file(path);
        if (!read) return fail("Failed to load snapshot: " + render_display(read.error()));
        loaded.emplace(std::move(*read));
    } else {
        Result<snapshot::Snapshot> resolved = resolve_snapshot_for_root(".", flags);
        if (!resolved) return fail(render_display(resolved.error()));
        loaded.emplace(std::move(*resolved));
    }

    Result<analyzer::JqInput> input = analyzer::snapshot_jq_input(std::move(*loaded), command.filter);
    if (!input) return fail("Failed to serialize snapshot: " + render_display(input.error()));
    // The engine holds its own copy of everything: the records can go before the run.
    loaded.reset();
    Result<analyzer::JqPrinted> printed =
        analyzer::run_jq_command(command.filter, *input, command.string_args, command.json_args,
                                 {.raw = command.raw_output, .compact = command.compact_output});
    // Its millions of small values are left to the exit.
    memory::leave_to_exit(std::move(*input));
    if (!printed) {
        const ErrorKind kind = printed.error().kind;
        const bool over_budget = kind == ErrorKind::TimedOut || kind == ErrorKind::OutOfMemory;
        return fail(over_budget ? printed.error().message : "Filter execution failed: " + printed.error().message);
    }
    platform::write_stdout(printed->text);
    return Exit{command.exit_status && !printed->any_truthy ? 1u : 0u};
}

}  // namespace corv::cli
