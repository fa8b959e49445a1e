// The events of a Vue component: listeners on component tags, declared
// emits and `on…` props, all under Vue's camelised name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lang/js/vue_events.h"

namespace corv::analyzer::js {
namespace {

// Passes Vue component texts to record_vue_component_events, which changes the given record in
// place: it renames the emits already there and appends the listeners it finds. Each test
// therefore fills the record first, as the script analysis would leave it, and then looks at what
// changed.
std::vector<std::string> rows(const std::vector<snapshot::EventRef>& events) {
    std::vector<std::string> out;
    for (const snapshot::EventRef& event : events) {
        out.push_back(event.name + "|" + event.raw_name.value_or("-") + "|" + std::to_string(event.line));
    }
    return out;
}

TEST(VueEvents, ListenersDeclarationsAndPropsUnderTheCamelisedName) {
    snapshot::FileAnalysis record;
    snapshot::EventRef emit;
    emit.name = "save-done";
    emit.raw_name = "save-done";
    emit.kind = "emit_literal";
    record.event_emits.push_back(emit);
    // Native tags such as button are ignored, modifiers such as ".once" are dropped, and a bound
    // on-refresh counts as a listener for refresh. Of the props, only those beginning with "on"
    // name an event, so title yields nothing.
    record_vue_component_events(record,
                                "<template>\n"
                                "  <SaveDialog @save-done=\"onSaved\" v-on:closed.once=\"x\" :on-refresh=\"r\" />\n"
                                "  <save-panel onFooBar=\"f\"></save-panel>\n"
                                "  <button @click=\"go\">x</button>\n"
                                "</template>\n"
                                "<script>\n"
                                "export default { emits: ['picked', \"update:model-value\"], props: ['onLoaded', 'title'] };\n"
                                "</script>\n");
    // The name is rewritten while raw_name keeps the written form.
    EXPECT_EQ(rows(record.event_emits), (std::vector<std::string>{"saveDone|save-done|0"}));
    // Tag listeners come first, then emits, then props. Lines count from the top of the component,
    // so the script entries read 7.
    EXPECT_EQ(rows(record.event_listens),
              (std::vector<std::string>{"saveDone|save-done|2", "closed|closed|2", "refresh|refresh|2",
                                        "fooBar|fooBar|3", "picked|picked|7",
                                        "update:modelValue|update:model-value|7", "loaded|loaded|7"}));
}

TEST(VueEvents, AComponentUsingTheTauriApiKeepsItsEmitNames) {
    snapshot::FileAnalysis record;
    snapshot::ImportEntry tauri;
    // This import source alone switches the renaming off: those names must match what the other
    // side of the API uses, hyphens included.
    tauri.source = "@tauri-apps/api/event";
    record.imports.push_back(tauri);
    snapshot::EventRef emit;
    emit.name = "app-ready";
    record.event_emits.push_back(emit);
    record_vue_component_events(record, "<template><div/></template>\n");
    EXPECT_EQ(record.event_emits[0].name, "app-ready");
}

TEST(VueEvents, CamelisesHyphenatedWordsOnly) {
    // A hyphen goes only when it stands between a word and a following letter: the leading one in
    // "-x" and the one before a digit in "a-1" stay.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"save-done", "saveDone"}, {"saveDone", "saveDone"}, {"update:model-value", "update:modelValue"},
        {"-x", "-x"},              {"a-1", "a-1"},           {"tauri://drag-drop", "tauri://dragDrop"}};
    for (const auto& [written, name] : cases) EXPECT_EQ(vue_event_name(written), name) << written;
}

}  // namespace
}  // namespace corv::analyzer::js
