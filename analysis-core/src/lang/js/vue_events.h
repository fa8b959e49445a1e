// The events of a Vue single-file component. Vue pairs an emitted `foo-bar`
// or `fooBar` with a listener written `@foo-bar`, `v-on:fooBar`, an
// `onFooBar` or `on-foo-bar` prop, or an `onFooBar` entry of `props`: all of
// them are recorded under the camelised name (fooBar). Listeners count only
// on component tags (`<SaveDialog>`, `<save-dialog>`): a plain element's
// `@click` is the browser's. A component's `emits: [...]` or
// `defineEmits([...])` declares events its parent listens to: each one is
// recorded as a listen at its declaration.
#pragma once

#include <string>
#include <string_view>

#include "snapshot/file_analysis.h"

namespace corv::analyzer::js {

// "foo-bar" -> "fooBar"; other names unchanged.
std::string vue_event_name(std::string_view written);

// Renames the record's emits (unless the component imports the Tauri API,
// whose events keep their names) and adds the template's, the
// declarations' and the props' listens, at their lines in the whole
// `source`.
void record_vue_component_events(snapshot::FileAnalysis& record, std::string_view source);

}  // namespace corv::analyzer::js
