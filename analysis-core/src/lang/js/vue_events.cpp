/*
 * Finds events by running patterns over the whole component text, without parsing the template.
 * The record's imports and emits must be filled beforehand: the imports decide whether the emits
 * are renamed. Three scans then append listens, first from component tags, then from declared
 * emits, then from props lists. All three go through add_listen, which camelises the name, and all
 * offsets are counted from the start of the source, so one line index serves them.
 */
#include "lang/js/vue_events.h"

#include <algorithm>

#include "common/regex/regex.h"
#include "common/text/line_index.h"

namespace corv::analyzer::js {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// For "foo-bar" the record gets the name "fooBar" and keeps "foo-bar" as raw_name. Repeats are not
// merged: two tags listening to one event give two entries.
void add_listen(snapshot::FileAnalysis& record, std::string_view written, std::uint64_t line) {
    snapshot::EventRef listen;
    listen.name = vue_event_name(written);
    listen.raw_name = std::string(written);
    listen.kind = "listen_literal";
    listen.line = line;
    record.event_listens.push_back(std::move(listen));
}

// The quoted names of a list's text (`'saved', "closed"`), with their offsets.
template <class Visit>
void for_each_quoted(std::string_view list, std::size_t base, Visit visit) {
    // The match offset counts from the start of the list, so the base turns it into an offset in
    // the source. With base 100, the second name of 'saved', "closed" starts at 100 + 10 = 110.
    for (const regex::Captures& item : CORV_STATIC_REGEX(R"re(['"]([^'"\s]+)['"])re").captures_all(list)) {
        visit(item.str(1), base + item.get(1)->start);
    }
}

}  // namespace

std::string vue_event_name(std::string_view written) {
    std::string name;
    name.reserve(written.size());
    for (std::size_t i = 0; i < written.size(); ++i) {
        // A hyphen is dropped only between an earlier character and a lower-case letter, and the
        // increment consumes that letter. So "update:model-value" gives "update:modelValue", while
        // "-foo", "foo-" and "foo-1" stay as they are. A second call changes nothing more.
        if (written[i] == '-' && i + 1 < written.size() && written[i + 1] >= 'a' && written[i + 1] <= 'z' && i > 0) {
            name.push_back(static_cast<char>(written[++i] - 'a' + 'A'));
        } else {
            name.push_back(written[i]);
        }
    }
    return name;
}

void record_vue_component_events(snapshot::FileAnalysis& record, std::string_view source) {
    // A component that imports the Tauri API may emit the runtime's events,
    // whose names are matched as written.
    const bool tauri_events = std::any_of(record.imports.begin(), record.imports.end(), [](const auto& entry) {
        return entry.source.starts_with("@tauri-apps/");
    });
    if (!tauri_events) {
        for (snapshot::EventRef& emit : record.event_emits) emit.name = vue_event_name(emit.name);
    }
    const text::LineIndex lines(source);

    // Component tags: a capital first, or a hyphen in the name.
    const regex::Regex& tag = CORV_STATIC_REGEX(R"re(<([A-Z][A-Za-z0-9]*|[a-z][a-z0-9]*-[a-z0-9-]*)(\s[^<>]*)>)re");
    // One group is set per match: 1 after "@" or "v-on:", 2 after "on-", 3 after "on" with a
    // capital. Only the "on" forms need an equals sign, so a bare "@saved" counts too.
    const regex::Regex& listener =
        CORV_STATIC_REGEX(R"re((?:^|\s)(?:@|v-on:)([A-Za-z][\w:-]*)|(?:^|\s):?on(?:-([a-z][\w-]*)|([A-Z][\w]*))\s*=)re");
    for (const regex::Captures& component : tag.captures_all(source)) {
        const regex::Match& attributes = *component.get(2);
        for (const regex::Captures& attribute : listener.captures_all(attributes.text)) {
            for (std::size_t group = 1; group <= 3; ++group) {
                const std::optional<regex::Match>& name = attribute.get(group);
                if (!name) continue;
                // `onFooBar` names fooBar; modifiers (`@saved.once`) are no part.
                std::string written(name->text);
                // Group 3 starts after "on", so "onFooBar" arrives as "FooBar" and both name and
                // raw_name become "fooBar".
                if (group == 3) written[0] = lower(written[0]);
                // Adding the two starts gives the name's own place, so a listener further down a
                // multi-line tag gets its own line.
                add_listen(record, written, lines.line_of(attributes.start + name->start));
            }
        }
    }

    // Only a literal array directly after the colon or parenthesis matches; an object of emits
    // adds nothing.
    const regex::Regex& declared = CORV_STATIC_REGEX(R"re((?:\bemits\s*:|\bdefineEmits\s*\()\s*\[([^\]]*)\])re");
    for (const regex::Captures& list : declared.captures_all(source)) {
        for_each_quoted(list.str(1), list.get(1)->start,
                        [&](std::string_view name, std::size_t at) { add_listen(record, name, lines.line_of(at)); });
    }
    const regex::Regex& props = CORV_STATIC_REGEX(R"re((?:\bprops\s*:|\bdefineProps\s*\()\s*\[([^\]]*)\])re");
    for (const regex::Captures& list : props.captures_all(source)) {
        for_each_quoted(list.str(1), list.get(1)->start, [&](std::string_view name, std::size_t at) {
            // The length test comes first because name[2] is read afterwards. "onSaved" passes and
            // becomes "saved"; "once" fails, its third letter being no capital.
            if (name.size() < 3 || !name.starts_with("on") || name[2] < 'A' || name[2] > 'Z') return;
            std::string event(name.substr(2));
            event[0] = lower(event[0]);
            add_listen(record, event, lines.line_of(at));
        });
    }
}

}  // namespace corv::analyzer::js
