/*
 * Compares two states of a document's declarations by id and writes the differences as JSON.
 * compare_declarations builds the new id list, indexes the old ids by start byte, classifies each
 * new id and finally reports the old ids that nothing accounts for. The table it returns can serve
 * as `previous` for the next comparison, because each id it lists also gets a record.
 */
#include "language-server/src/documents/symbol_changes.h"

namespace corv::lsp::documents {

namespace {

nlohmann::ordered_json span_json(const SymbolSpan& span) {
    return {{"byte_range", {span.byte_range.first, span.byte_range.second}}, {"line", span.line}};
}

// A record may lack a byte range; its change then goes out without a "from".
std::optional<SymbolSpan> previous_span(const SymbolRecord& record) {
    if (!record.byte_range) return std::nullopt;
    return SymbolSpan{*record.byte_range, 0};
}

}  // namespace

DeclarationComparison compare_declarations(const DeclarationTable& previous, std::string_view file_key,
                                           std::span<const LiveDeclaration> declarations) {
    // New table: first appearance fixes the order, the last one the content.
    DeclarationComparison result;
    text::TextMap<const LiveDeclaration*> latest;
    for (const LiveDeclaration& declaration : declarations) {
        std::string id = std::string(file_key) + "::" + declaration.name;
        // The map keeps pointers into `declarations`, so that span has to stay valid during the
        // call. The id is copied here and moved only afterwards.
        auto [slot, inserted] = latest.insert_or_assign(id, &declaration);
        if (inserted) result.table.ids.push_back(std::move(id));
    }

    // Previous ids by start byte; of two at one start the first is kept.
    std::unordered_map<std::uint32_t, std::string_view> by_start;
    for (const std::string& id : previous.ids) {
        // Dereferenced without a check: each id listed in a table must have a record.
        const SymbolRecord& record = previous.records.find(id)->second;
        if (record.byte_range) by_start.try_emplace(record.byte_range->first, id);
    }

    text::TextSet claimed;
    for (const std::string& id : result.table.ids) {
        const LiveDeclaration& declaration = *latest.find(id)->second;
        const std::pair range{declaration.start_byte, declaration.end_byte};
        const SymbolSpan to{range, declaration.line};
        result.table.records.emplace(id, SymbolRecord{range, declaration.body_hash});

        if (const auto old = previous.records.find(id); old != previous.records.end()) {
            const SymbolRecord& record = old->second;
            // A declaration that was merely shifted keeps its hash and one edited in place keeps
            // its start, so neither is reported. Going from bytes 100-150 to 120-175 with a new
            // hash is "moved"; going to 120-170 with the old hash is not.
            const bool unchanged = record.byte_range == range || record.body_hash == declaration.body_hash ||
                                   (record.byte_range && record.byte_range->first == range.first);
            if (!unchanged) result.changes.push_back({id, "moved", previous_span(record), to});
            continue;
        }
        const auto at_start = by_start.find(range.first);
        // If "a.ts::foo" stood at byte 0 and "a.ts::bar" starts there now, bar is "rewritten" from
        // foo, provided foo is gone from the new text and no other new id has claimed it.
        if (at_start != by_start.end() && !latest.contains(at_start->second) && !claimed.contains(at_start->second)) {
            claimed.emplace(at_start->second);
            const SymbolRecord& vanished = previous.records.find(at_start->second)->second;
            result.changes.push_back({id, "rewritten", previous_span(vanished), to});
            continue;
        }
        result.changes.push_back({id, "added", std::nullopt, to});
    }

    for (const std::string& id : previous.ids) {
        // A claimed id was already reported as the old side of a rewrite.
        if (latest.contains(id) || claimed.contains(id)) continue;
        result.changes.push_back({id, "removed", previous_span(previous.records.find(id)->second), std::nullopt});
    }
    return result;
}

nlohmann::ordered_json symbol_changes_json(std::string_view uri, std::int32_t version,
                                           std::span<const SymbolChange> changes) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SymbolChange& change : changes) {
        nlohmann::ordered_json item = {{"id", change.id}, {"kind", change.kind}};
        // An absent side is left out of the object and not sent as null.
        if (change.from) item["from"] = span_json(*change.from);
        if (change.to) item["to"] = span_json(*change.to);
        list.push_back(std::move(item));
    }
    return {{"uri", uri}, {"version", version}, {"changes", std::move(list)}};
}

}  // namespace corv::lsp::documents
