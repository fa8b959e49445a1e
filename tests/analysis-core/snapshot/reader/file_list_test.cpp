// A long list of file records, which parse_snapshot_json reads on worker
// threads: the records are the ones an in-line read gives, and a document
// damaged anywhere in or around the list fails with the in-line read's exact
// message and position. Read with the records' texts (the way of this build's
// own rendering, cut by its layout), any document gives the records, or the
// failure, of a read without them, and the texts are the records' renderings.
// A mapped document, whose pages go back to the system as the read passes
// them, reads as its text does, and the texts still read as the file's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/json/writer.h"
#include "platform/mapped_file.h"
#include "snapshot/json_writer.h"
#include "snapshot/reader/record_reader.h"
#include "snapshot/reader/snapshot_reader.h"
#include "tests/support/temp_dir.h"

namespace corv::snapshot {
namespace {

// A pretty document with `count` varied file records, as the scan writes it.
std::string document_with_files(std::size_t count) {
    Snapshot snapshot;
    for (std::size_t i = 0; i < count; ++i) {
        FileAnalysis file;
        file.path = "src/f" + std::to_string(i) + ".ts";
        file.loc = i;
        file.language = "ts";
        file.mtime = 1700000000 + i;
        ExportSymbol symbol;
        symbol.name = "name \"" + std::to_string(i) + "\" \\ \u00e9";
        symbol.kind = "function";
        symbol.export_type = "named";
        file.exports.push_back(symbol);
        ImportEntry entry;
        entry.source = "./f" + std::to_string(i + 1);
        if (i % 3 == 0) entry.resolved_path = "src/f" + std::to_string(i + 1) + ".ts";
        file.imports.push_back(entry);
        snapshot.files.push_back(file);
    }
    auto text = write_snapshot_json(snapshot);
    EXPECT_TRUE(text) << (text ? "" : text.error().message);
    return text ? *text : std::string();
}

// The message of reading `text` in line, the way without worker threads.
std::string in_line_error(const std::string& text) {
    Snapshot snapshot;
    json::ReadError error;
    if (reading::read_document(text, snapshot, error)) return "ok";
    return json::render_read_error(error);
}

// `text` on one line, without the pretty layout's indentation: the list's
// spans are then found by its brackets rather than by its layout.
std::string compact(const std::string& text) {
    std::string one_line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') {
            one_line += text[i];
            continue;
        }
        while (i + 1 < text.size() && text[i + 1] == ' ') ++i;
    }
    return one_line;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

TEST(SnapshotReaderFileList, ReadsTheRecordsOfAnInLineRead) {
    const std::string text = document_with_files(600);
    auto read = parse_snapshot_json(text);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->files.size(), 600u);
    EXPECT_EQ(read->files[599].path, "src/f599.ts");
    EXPECT_EQ(read->files[599].exports.at(0).name, "name \"599\" \\ \u00e9");
    auto written = write_snapshot_json(*read);
    ASSERT_TRUE(written);
    EXPECT_EQ(*written, text);
}

// The document of `document_with_files(600)` damaged in and around its list.
std::vector<std::string> damaged_documents(const std::string& text) {
    const std::string deep = std::string(130, '[') + std::string(130, ']');
    const std::string nested = std::string(100, '[') + std::string(100, ']');
    // Too deep for the document, though a record read on its own would take it.
    const std::string deep_in_place = std::string(125, '[') + std::string(125, ']');
    // An element that is not a container, brackets and quotes inside strings.
    const std::string tricky = "\"extra\": [\"]}\\\\\", \"{[\\\"\"],";
    return {
        replaced(text, "\"loc\": 577,", "\"loc\": \"577\","),             // a wrong type late in the list
        replaced(text, "\"loc\": 3,", "\"loc\": 3, \"loc\": 3,"),         // a repeated member
        replaced(text, "\"path\": \"src/f450.ts\",", "\"path\": \"src/f450.ts"),  // an open string
        replaced(text, "\"loc\": 300,", "\"loc\": 300, \"extra\": " + deep + ","),  // nesting too deep
        replaced(text, "\"loc\": 300,", "\"loc\": 300, \"extra\": " + nested + ","),  // deep but allowed
        replaced(text, "\"loc\": 300,", "\"loc\": 300, \"extra\": " + deep_in_place + ","),  // too deep in place
        replaced(text, "\"loc\": 300,", "\"loc\": 300, " + tricky),    // brackets and escapes in strings
        replaced(text, "\"files\": [", "\"files\": [\n    \"]\","),        // a string element holding a bracket
        replaced(text, "\"path\": \"src/f599.ts\"", "\"path\": \"src/f599.ts\"\n    },\n    {"),  // a record without path
        replaced(text, "\"files\": [", "\"files\": [\n    1,"),          // not a record
        replaced(text, "\"files\": [", "\"files\": [\n    ,"),           // a leading comma
        replaced(text, "\n  ],\n  \"edges\"", ",\n  ],\n  \"edges\""),   // a trailing comma
        replaced(text, "\n  ],\n  \"edges\"", "\n  \"edges\""),          // the list never closes
        replaced(text, "\"edges\": []", "\"files\": []"),                // the list twice
        replaced(text, "\"edges\": []", "\"edges\": null"),              // a failure after the list
        // A failure in a record, read on the pool while a later one is met.
        replaced(replaced(text, "\"loc\": 577,", "\"loc\": \"577\","), "\"edges\": []", "\"edges\": null"),
        // Raw line feeds inside strings, where the list is cut for the pool.
        replaced(text, "\"path\": \"src/f450.ts\"", "\"path\": \"src/f\n450.ts\""),
        replaced(text, "\"path\": \"src/f450.ts\"", "\"path\": \"src/f\n    },\n    {\n450.ts\""),
        replaced(text, "\"path\": \"src/f450.ts\"", "\"path\": \"src/f\n  ],\n  \"x\": [\n450.ts\""),
    };
}

TEST(SnapshotReaderFileList, DamagedListsFailAsAnInLineRead) {
    const std::string text = document_with_files(600);
    const std::vector<std::string> documents = damaged_documents(text);
    for (const std::string& damaged : documents) {
        // Laid out as the scan writes it, and on one line.
        for (const std::string& document : {damaged, compact(damaged)}) {
            auto read = parse_snapshot_json(document);
            const std::string expected = in_line_error(document);
            EXPECT_EQ(read ? "ok" : read.error().message, expected);
        }
    }
    EXPECT_EQ(in_line_error(documents[4]), "ok");
    EXPECT_NE(in_line_error(documents[5]), "ok");
    EXPECT_EQ(in_line_error(documents[6]), "ok");
}

TEST(SnapshotReaderFileList, ALineThatLooksLikeARecordsEndStillReadsWhole) {
    // A member's object closed on a line of its own at a record's indentation:
    // the layout pass takes it for the record's end, and that record's own
    // read fails, so the document is read again in line.
    const std::string text =
        replaced(document_with_files(600), "\"loc\": 300,", "\"loc\": 300,\n      \"extra\": {\n    },");
    auto read = parse_snapshot_json(text);
    ASSERT_TRUE(read) << read.error().message;
    ASSERT_EQ(read->files.size(), 600u);
    EXPECT_EQ(read->files[300].path, "src/f300.ts");
    EXPECT_EQ(read->files[301].path, "src/f301.ts");
}

TEST(SnapshotReaderFileList, ReadsAListCutOnManyLinesAsOneWithout) {
    // Long enough to be cut into several pieces for the pool.
    const std::string pretty = document_with_files(3000);
    ASSERT_GT(pretty.size(), 1024u * 1024u);
    // The same document on one line: strings never hold a raw line feed.
    auto from_pretty = parse_snapshot_json(pretty);
    auto from_compact = parse_snapshot_json(compact(pretty));
    ASSERT_TRUE(from_pretty) << from_pretty.error().message;
    ASSERT_TRUE(from_compact) << from_compact.error().message;
    ASSERT_EQ(from_compact->files.size(), 3000u);
    EXPECT_EQ(*write_snapshot_json(*from_compact), pretty);
    EXPECT_EQ(*write_snapshot_json(*from_pretty), pretty);
}

TEST(SnapshotReaderFileList, RecordsReadWithTheirTextsAreTheRecordsReadWithout) {
    const std::string pretty = document_with_files(3000);
    std::vector<std::string> documents = damaged_documents(document_with_files(600));
    documents.push_back(pretty);
    documents.push_back(replaced(pretty, "\n    {", "\n     {"));  // another layout of the first record
    for (const std::string& document : documents) {
        std::vector<std::string_view> texts;
        auto read = parse_snapshot_records_json(document, &texts);
        auto without = parse_snapshot_records_json(document);
        ASSERT_EQ(read ? "ok" : read.error().message, without ? "ok" : without.error().message);
        if (!read) continue;
        EXPECT_EQ(read->files, without->files);
        ASSERT_EQ(texts.size(), read->files.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (document != pretty) break;
            std::string text;
            json::Writer out = json::Writer::nested_value(text, json::Style::pretty, 2);  // an element of "files"
            ASSERT_TRUE(write_json(read->files[i], out).ok());
            ASSERT_EQ(texts[i], text) << i;
        }
    }
}

TEST(SnapshotReaderFileList, AMappedDocumentReadsAsItsText) {
    const testing::TempDir dir;
    const std::string pretty = document_with_files(3000);
    std::vector<std::string> documents = {pretty, compact(pretty)};
    documents.push_back(replaced(pretty, "\"loc\": 2577,", "\"loc\": \"2577\","));  // fails late in the list
    for (const std::string& document : documents) {
        auto mapped = platform::map_file(dir.write("snapshot.json", document));
        ASSERT_TRUE(mapped) << mapped.error().message;
        auto whole = parse_snapshot_json(*mapped);
        auto expected = parse_snapshot_json(document);
        ASSERT_EQ(whole ? "ok" : whole.error().message, expected ? "ok" : expected.error().message);
        if (whole) {
            EXPECT_EQ(*write_snapshot_json(*whole), *write_snapshot_json(*expected));
        }

        std::vector<std::string_view> texts;
        std::vector<std::string_view> expected_texts;
        auto records = parse_snapshot_records_json(*mapped, &texts);
        auto expected_records = parse_snapshot_records_json(document, &expected_texts);
        ASSERT_EQ(records ? "ok" : records.error().message,
                  expected_records ? "ok" : expected_records.error().message);
        if (!records) continue;
        EXPECT_EQ(records->files, expected_records->files);
        ASSERT_EQ(texts.size(), expected_texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            ASSERT_EQ(texts[i], expected_texts[i]) << i;
        }
    }
}

}  // namespace
}  // namespace corv::snapshot
