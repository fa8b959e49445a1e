/*
 * Fills one record by running passes in a fixed order over the source, a filtered text and a
 * comment-masked text. Each pass that reports lines gets the index built from the very text it
 * reads, because an offset in one text means nothing in another. Names found in signatures and the
 * event calls wait in locals until later steps store them.
 */
#include "lang/rust/analyze_rust_file.h"

#include "snapshot/new_file_analysis.h"
#include "common/text/line_index.h"
#include "lang/rust/events.h"
#include "lang/rust/helpers.h"
#include "lang/rust/imports.h"
#include "lang/rust/items.h"
#include "lang/rust/logs.h"
#include "lang/rust/preprocess.h"
#include "lang/rust/source_masking.h"
#include "lang/rust/tauri.h"
#include "lang/rust/uses.h"

namespace corv::lang::rust {

RustSettings make_rust_settings(const std::vector<std::string>& command_macros) {
    return RustSettings{custom_command_macro_regex(command_macros)};
}

snapshot::FileAnalysis analyze_rust_file(std::string_view text, std::string record_path, const RustSettings& settings) {
    // `record_path` is not moved here, because the plugin lookup still reads it.
    snapshot::FileAnalysis record = analyzer::new_file_analysis(record_path);
    const std::optional<std::string> plugin_name = plugin_name_of(text, record_path);
    // Test code goes first, so the second reduction sees only what is left.
    const std::string filtered = drop_body_uses(strip_test_code(text));
    // Passes count lines in the text they read: the reduced texts are shorter
    // than the source, and the masked one can be.
    const text::LineIndex source_lines(text);
    const text::LineIndex filtered_lines(filtered);

    add_use_imports(filtered, filtered_lines, record);
    add_pub_use_reexports(text, record);
    add_mod_declarations(filtered, record);

    add_public_items(text, source_lines, record);
    add_local_symbols(text, source_lines, record);
    const std::string masked = mask_rust_comments(text);
    const text::LineIndex masked_lines(masked);
    set_impl_methods(masked, masked_lines, record);

    set_log_messages(text, source_lines, record);

    NameList uses;
    add_signature_uses(filtered, filtered_lines, uses, record);

    // Comments are no code: an emit in a `///` example or a commented-out
    // line is none.
    add_event_consts(masked, record);
    // Runs after the event constants have been put in the record, which it is given too.
    EventCalls events = find_event_calls(masked, masked_lines, record);

    add_command_handlers(text, source_lines, plugin_name, settings.command_macros.get(), record);
    add_registered_handlers(text, record);
    set_plugin_builder(masked, record);
    record.event_emits = std::move(events.emits);
    record.event_listens = std::move(events.listens);

    add_entry_points(text, record);
    // Comes last with the names gathered from signatures, and needs both the full and the filtered
    // text.
    set_local_uses(text, filtered, uses, record);
    return record;
}

}  // namespace corv::lang::rust
