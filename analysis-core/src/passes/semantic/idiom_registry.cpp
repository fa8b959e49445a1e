/*
 * Parses catalogue texts into IdiomEntry values and merges them into a registry grouped by
 * language. read_catalog walks the `[[idiom]]` tables and read_entry checks each one key by key;
 * the first fault ends the reading and comes back as an InvalidData error. load_idiom_catalog
 * changes the registry only after the whole text has been read, so a faulty catalogue leaves it as
 * it was. Later entries replace earlier ones of the same language and name, which makes the load
 * order matter, and lookup_idiom then searches the list of a single language.
 */
#include "passes/semantic/idiom_registry.h"

#include <toml++/toml.h>

#include <algorithm>
#include <array>
#include <utility>
#include <variant>

#include "passes/semantic/embedded_catalogues.h"

namespace corv::analyzer::semantic {

namespace {

// read_entry casts a position in this list to LanguageKind, so the order has to match the
// enumerators from zero up. `other` is left out because it is written in the carrier form.
constexpr std::array<std::string_view, 11> kLanguageNames = {
    "rust", "python", "typescript", "javascript", "shell", "makefile", "css", "html", "go", "dart", "zig"};

// A shape error of one `[[idiom]]` table, with the position of the value
// when toml++ knows it.
Error shape_error(std::size_t index, std::string_view key, const std::string& what, const toml::node* at) {
    // `index` counts from zero but the message counts from one, so index 0 reads "[[idiom]] 1".
    std::string message = "[[idiom]] " + std::to_string(index + 1) + ", key `" + std::string(key) + "`: " + what;
    if (at != nullptr && at->source().begin) {
        message += " at line " + std::to_string(at->source().begin.line) + " column " +
                   std::to_string(at->source().begin.column);
    }
    return Error::custom(ErrorKind::InvalidData, message);
}

// Two names a and b come out as "`a`, `b`".
std::string quoted_list(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "`" : ", `") + name + "`";
    return text;
}

// A value written either as one of `unit_names` or as a one-entry table
// `{ <carrier> = "text" }`.
struct Choice {
    // Tells the two forms apart: when it is empty the carrier form was used, even if the carried
    // text is itself empty.
    std::optional<std::size_t> unit;  // index into unit_names
    std::string carried;              // set when the carrier form was used
};

template <std::size_t N>
Result<Choice> read_choice(const toml::node& node, std::size_t index, std::string_view key,
                           const std::array<std::string_view, N>& unit_names, std::string_view carrier) {
    std::vector<std::string> accepted(unit_names.begin(), unit_names.end());
    // The carrier form is listed with the unit names so that both error messages below show every
    // accepted spelling.
    accepted.push_back("{ " + std::string(carrier) + " = \"...\" }");
    if (const auto* text = node.as_string()) {
        const std::string& value = text->get();
        const auto it = std::find(unit_names.begin(), unit_names.end(), value);
        if (it == unit_names.end()) {
            return shape_error(index, key, "unknown value `" + value + "`, expected one of " + quoted_list(accepted),
                               &node);
        }
        return Choice{static_cast<std::size_t>(it - unit_names.begin()), {}};
    }
    // The size test makes begin() safe to dereference and rejects a table with further keys beside
    // the carrier.
    if (const auto* table = node.as_table(); table != nullptr && table->size() == 1) {
        const auto only = table->begin();  // the entry refers into the iterator
        if (only->first.str() == carrier && only->second.is_string()) {
            // The optional cannot be empty here, because is_string was tested just before.
            return Choice{std::nullopt, *only->second.value<std::string>()};
        }
    }
    return shape_error(index, key, "wrong type, expected one of " + quoted_list(accepted), &node);
}

// The names of the classifier's unit cases, in declaration order.
template <std::size_t... I>
constexpr auto unit_classifier_names(std::index_sequence<I...>) {
    return std::array<std::string_view, sizeof...(I)>{
        std::variant_alternative_t<I, snapshot::IdiomClassifier>::variant_name...};
}
// The last alternative of the variant is left out, so `Custom`, which carries text, has to stay
// last. Positions in this array equal the variant's alternative indexes, which unit_classifier
// relies on.
constexpr auto kClassifierNames =
    unit_classifier_names(std::make_index_sequence<std::variant_size_v<snapshot::IdiomClassifier> - 1>());

template <std::size_t... I>
snapshot::IdiomClassifier unit_classifier(std::size_t wanted, std::index_sequence<I...>) {
    snapshot::IdiomClassifier result;
    ((I == wanted ? (result = std::variant_alternative_t<I, snapshot::IdiomClassifier>{}, 0) : 0), ...);
    return result;
}

// On success the pointer is never null, so callers dereference it without a test. It refers into
// `table`.
Result<const toml::node*> required(const toml::table& table, std::size_t index, std::string_view key) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return shape_error(index, key, "missing key", nullptr);
    return node;
}

Result<std::string> read_text(const toml::table& table, std::size_t index, std::string_view key) {
    Result<const toml::node*> node = required(table, index, key);
    if (!node) return node.take_error();
    if (const auto* text = (*node)->as_string()) return text->get();
    return shape_error(index, key, "wrong type, expected a string", *node);
}

// Keys are checked in a fixed order, so an entry with several faults reports only the first. Keys
// not read here are ignored without an error.
Result<IdiomEntry> read_entry(const toml::table& table, std::size_t index) {
    IdiomEntry entry;
    Result<std::string> name = read_text(table, index, "name");
    if (!name) return name.take_error();
    entry.name = std::move(*name);

    Result<const toml::node*> classifier = required(table, index, "classifier");
    if (!classifier) return classifier.take_error();
    Result<Choice> kind = read_choice(**classifier, index, "classifier", kClassifierNames, "Custom");
    if (!kind) return kind.take_error();
    // `unit` is an index into kClassifierNames, and the same length bounds the sequence, so one
    // alternative always matches.
    entry.classifier = kind->unit ? unit_classifier(*kind->unit, std::make_index_sequence<kClassifierNames.size()>())
                                  : snapshot::IdiomClassifier(snapshot::idiom_classifier::Custom{kind->carried});

    Result<std::string> role = read_text(table, index, "runtime_role");
    if (!role) return role.take_error();
    const auto& roles = snapshot::runtime_role_names;
    const auto found_role = std::find(roles.begin(), roles.end(), *role);
    if (found_role == roles.end()) {
        return shape_error(index, "runtime_role",
                           "unknown value `" + *role + "`, expected one of " +
                               quoted_list(std::vector<std::string>(roles.begin(), roles.end())),
                           table.get("runtime_role"));
    }
    // The position of the name becomes the enum value, so runtime_role_names has to list the roles
    // in enumerator order from zero.
    entry.runtime_role = static_cast<snapshot::RuntimeRole>(found_role - roles.begin());

    Result<std::string> reasoning = read_text(table, index, "reasoning");
    if (!reasoning) return reasoning.take_error();
    entry.reasoning = std::move(*reasoning);

    // The only optional key: when absent the list stays empty, but a single item that is not a
    // string fails the whole entry.
    if (const toml::node* aliases = table.get("aliases")) {
        const toml::array* items = aliases->as_array();
        if (items == nullptr) return shape_error(index, "aliases", "wrong type, expected a list of strings", aliases);
        for (const toml::node& item : *items) {
            const auto* text = item.as_string();
            if (text == nullptr) return shape_error(index, "aliases", "wrong type, expected a list of strings", &item);
            entry.aliases.push_back(text->get());
        }
    }

    Result<const toml::node*> language = required(table, index, "language");
    if (!language) return language.take_error();
    Result<Choice> which = read_choice(**language, index, "language", kLanguageNames, "other");
    if (!which) return which.take_error();
    // "python" is at position 1 and becomes the LanguageKind of value 1 with empty text; { other =
    // "lua" } becomes LanguageKind::other carrying "lua".
    entry.language = which->unit ? Language{static_cast<LanguageKind>(*which->unit), {}}
                                 : Language{LanguageKind::other, which->carried};
    return entry;
}

Result<std::vector<IdiomEntry>> read_catalog(std::string_view text) {
    toml::table document;
    try {
        document = toml::parse(text);
    } catch (const toml::parse_error& failure) {
        // Syntax errors are turned into the same error kind as shape errors, with the position
        // added when the parser gives one.
        std::string message(failure.description());
        if (failure.source().begin) {
            message += " at line " + std::to_string(failure.source().begin.line) + " column " +
                       std::to_string(failure.source().begin.column);
        }
        return Error::custom(ErrorKind::InvalidData, message);
    }
    std::vector<IdiomEntry> entries;
    const toml::node* idioms = document.get("idiom");
    // A catalogue without any `idiom` key is valid and empty, whereas `idiom = 3` is an error.
    if (idioms == nullptr) return entries;
    const toml::array* tables = idioms->as_array();
    if (tables == nullptr) {
        return Error::custom(ErrorKind::InvalidData, "key `idiom`: wrong type, expected an array of [[idiom]] tables");
    }
    for (std::size_t index = 0; index < tables->size(); ++index) {
        // The array may hold other values, as in `idiom = [1]`, for which as_table gives null.
        const toml::table* table = tables->get(index)->as_table();
        if (table == nullptr) {
            return Error::custom(ErrorKind::InvalidData,
                                 "[[idiom]] " + std::to_string(index + 1) + ": wrong type, expected a table");
        }
        Result<IdiomEntry> entry = read_entry(*table, index);
        if (!entry) return entry.take_error();
        entries.push_back(std::move(*entry));
    }
    return entries;
}

}  // namespace

Result<void> load_idiom_catalog(IdiomRegistry& registry, std::string_view text) {
    Result<std::vector<IdiomEntry>> entries = read_catalog(text);
    if (!entries) return entries.take_error();
    for (IdiomEntry& entry : *entries) {
        // Creates the language's list on first use. It has to run before the entry is moved from,
        // since it reads entry.language.
        std::vector<IdiomEntry>& list = registry.entries[entry.language];
        const auto same =
            std::find_if(list.begin(), list.end(), [&](const IdiomEntry& e) { return e.name == entry.name; });
        // A replacement takes over the old entry's position, so the search order of lookup_idiom
        // stays the same. Names alone are compared, not aliases, and a name repeated within one
        // text is replaced in the same way.
        if (same != list.end()) {
            *same = std::move(entry);
        } else {
            list.push_back(std::move(entry));
        }
    }
    return success();
}

Result<IdiomRegistry> load_default_idiom_registry() {
    IdiomRegistry registry;
    for (const EmbeddedCatalogue& catalogue : embedded_idiom_catalogues()) {
        // The first catalogue that fails ends the load, and the caller gets its error rather than
        // a partly filled registry.
        if (Result<void> loaded = load_idiom_catalog(registry, catalogue.text); !loaded) return loaded.take_error();
    }
    return registry;
}

// The pointer refers into the registry, so a later load_idiom_catalog can invalidate it or change
// the entry behind it.
const IdiomEntry* lookup_idiom(const IdiomRegistry& registry, LanguageKind language, std::string_view name) {
    const auto list = registry.entries.find(Language{language, {}});
    if (list == registry.entries.end()) return nullptr;
    // Name and aliases are tested entry by entry, so an earlier entry's alias wins over a later
    // entry's name: if the first entry has alias "x" and the second is named "x", looking up "x"
    // returns the first.
    for (const IdiomEntry& entry : list->second) {
        if (entry.name == name) return &entry;
        if (std::find(entry.aliases.begin(), entry.aliases.end(), name) != entry.aliases.end()) return &entry;
    }
    return nullptr;
}

}  // namespace corv::analyzer::semantic
