// Context-pack paging: the signed cursor (round trip, tampering, bad
// payloads, expiry and the other payload checks, the key), the strict
// manifest reader and its fingerprint, the card selection, one page with its
// refusals of what a repository may put in the atlas directory, and the
// lenient atlas status.
#include "artifacts/context_pack_paging.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "artifacts/context_atlas.h"
#include "artifacts/context_atlas_status.h"
#include "artifacts/context_pack_cursor.h"
#include "common/hash/hex.h"
#include "common/hash/hmac.h"
#include "common/hash/sha256.h"
#include "snapshot/json_writer.h"
#include "tests/support/temp_dir.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;

// Creates the parent directories first, since an ofstream does not. Binary mode keeps the bytes as
// given, and the temporary stream closes at the end of its statement, so the file can be read
// straight after the call.
void write_file(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Folds the error kind and message into one string such as "gone: ...", so a single comparison
// checks both. A result that succeeded gives a text of its own, which makes an unexpected success
// show up as a plain mismatch.
template <class T>
std::string error_text(const PackResult<T>& result) {
    if (result.ok()) return "(succeeded)";
    return std::string(pack_error_kind_name(result.error().kind)) + ": " + result.error().message;
}

// The values are the project, the atlas fingerprint, the chosen card ids, the section to serve and
// the expiry in Unix seconds.
PackCursorState sample_state() { return PackCursorState{"/r", "ab", {"core", "risk"}, 1, 1700000000}; }

// "v1.<payload>.<signature>" for a payload this process signs itself.
std::string self_signed(const std::string& payload) { return "v1." + payload + "." + sign_cursor_payload(payload); }

// ---- the cursor ----

TEST(PackCursor, RoundTripGivesBackTheStateAndThePayloadIsTheHexOfCompactJson) {
    // The second state covers the edges: a non-ASCII letter, quotes and a space in the project, an
    // empty fingerprint, no cards, section 0 and a negative expiry.
    for (const PackCursorState& state : {sample_state(), PackCursorState{"/ü \"q\"", "", {}, 0, -5}}) {
        const PackResult<std::string> token = encode_pack_cursor(state);
        ASSERT_TRUE(token.ok());
        const PackResult<PackCursorState> verified = verify_pack_cursor(*token);
        ASSERT_TRUE(verified.ok()) << error_text(verified);
        // Verification gives back both states although their expiry times have passed; expiry is a
        // separate check that the caller has to make.
        EXPECT_EQ(*verified, state);
    }
    const std::string token = encode_pack_cursor(sample_state()).value();
    // Key order and the lack of spaces matter here, because the payload is the hex form of exactly
    // these bytes.
    const std::string json =
        R"({"project":"/r","fingerprint":"ab","cards":["core","risk"],"section":1,"expires_at":1700000000})";
    const std::string payload = hash::encode_hex(json);
    EXPECT_EQ(token, "v1." + payload + "." + sign_cursor_payload(payload));
    // The signature is an HMAC-SHA256 over the hex text of the payload, not over the JSON it
    // decodes to. It can therefore be checked before anything is decoded.
    EXPECT_EQ(sign_cursor_payload(payload),
              hash::encode_hex(hash::digest_bytes(
                  hash::hmac_sha256(hash::digest_bytes(cursor_signing_key()), payload))));
}

TEST(PackCursor, TamperingFailsFormatOrSignature) {
    const std::string token = encode_pack_cursor(sample_state()).value();
    // The signature starts after the last dot; the tests below change characters from here on.
    const std::size_t signature_at = token.rfind('.') + 1;
    std::string payload_digit = token;
    // Index 3 is the first payload character, after the v1 tag and its dot. The payload starts
    // with 7b, the hex of an opening brace, so the change gives 6b. That is still valid hex, which
    // leaves the signature as the reason for the failure.
    payload_digit[3] = payload_digit[3] == '7' ? '6' : '7';
    std::string signature_digit = token;
    signature_digit[signature_at] = signature_digit[signature_at] == '0' ? '1' : '0';
    std::string upper = token;
    // Upper-case hex would stand for the same bytes, yet it is refused: the signature must match
    // as text.
    for (std::size_t i = signature_at; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
    ASSERT_NE(upper, token);  // a signature of digits only has no letter to raise

    const std::string signature = "bad_request: cursor signature is invalid";
    const std::string format = "bad_request: invalid cursor format";
    // The format covers the exact tag v1 and three parts. Dropping the last dot leaves two parts
    // and adding .x makes four, so both fail the format. The text v1.. has three parts, two of
    // them empty, so it passes the format and fails at the signature.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {payload_digit, signature},
        {signature_digit, signature},
        {upper, signature},
        {"v2" + token.substr(2), format},
        {"V1" + token.substr(2), format},
        {token + ".x", format},
        {token.substr(0, signature_at - 1), format},
        {"", format},
        {"v1..", signature},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(error_text(verify_pack_cursor(text)), expected) << text;
}

// With a valid signature in place, these payloads get past that check and reach the decoding
// steps, whose errors would otherwise be hidden.
TEST(PackCursor, SelfSignedBadPayloadsFailWithTheirReason) {
    // The first three fail as hex: an odd length, letters outside the range, and a plus sign. The
    // fourth holds bytes that are not UTF-8 and gets its own message. Columns count from 1 and
    // point at the last character read: in the fifth case the value -1 ends at column 56, and the
    // missing field is noticed at the closing brace, also column 56.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "cursor payload is not valid hex"},
        {"zz", "cursor payload is not valid hex"},
        {"7b+f", "cursor payload is not valid hex"},
        {"7b\xff\xfe", "cursor payload is not valid UTF-8"},
        {hash::encode_hex(R"({"project":"p","fingerprint":"f","cards":[],"section":-1,"expires_at":0})"),
         "invalid cursor payload: invalid value: integer `-1`, expected u64 at line 1 column 56"},
        {hash::encode_hex(R"({"project":"p","project":"q","fingerprint":"f","cards":[],"section":0,"expires_at":0})"),
         "invalid cursor payload: duplicate field `project` at line 1 column 24"},
        {hash::encode_hex(R"({"project":"p","fingerprint":"f","cards":[],"section":0})"),
         "invalid cursor payload: missing field `expires_at` at line 1 column 56"},
        {hash::encode_hex(R"({"project":"p","fingerprint":"f","cards":[],"section":0,"expires_at":0} x)"),
         "invalid cursor payload: trailing characters at line 1 column 73"},
    };
    for (const auto& [payload, expected] : cases) {
        EXPECT_EQ(error_text(verify_pack_cursor(self_signed(payload))), "bad_request: " + expected) << payload;
    }
    // Unknown members are passed over.
    const PackResult<PackCursorState> extra = verify_pack_cursor(self_signed(hash::encode_hex(
        R"({"x":{"y":[1]},"project":"p","fingerprint":"f","cards":["a"],"section":2,"expires_at":9})")));
    // The unknown member holds a nested object and array, so the whole value must be skipped, not
    // just one token. Unknown names are accepted, while the repeated name above is an error.
    ASSERT_TRUE(extra.ok()) << error_text(extra);
    EXPECT_EQ(*extra, (PackCursorState{"p", "f", {"a"}, 2, 9}));
}

// These checks work on a state that is already verified, and take the current time, project and
// fingerprint as arguments, so the boundaries can be tested without waiting.
TEST(PackCursor, ExpiryBoundaryAndTheProjectAndAtlasChecks) {
    PackCursorState state = sample_state();
    state.expires_at = 1000;
    // A cursor is still good in the second it expires: at 1000 it passes, and at 1001 it is gone.
    EXPECT_TRUE(check_cursor_expiry(state, 1000).ok());
    EXPECT_TRUE(check_cursor_expiry(state, 999).ok());
    EXPECT_EQ(error_text(check_cursor_expiry(state, 1001)), "gone: context pack cursor expired; restart pagination");
    EXPECT_TRUE(check_cursor_project(state, "/r").ok());
    // Projects are compared as text, so a trailing slash is enough to make them differ. Callers
    // need to pass the path in the same form when making a cursor and when using it.
    EXPECT_EQ(error_text(check_cursor_project(state, "/r/")), "gone: cursor project no longer matches request project");
    EXPECT_TRUE(check_cursor_atlas(state, "ab").ok());
    EXPECT_EQ(error_text(check_cursor_atlas(state, "ac")),
              "gone: vevazar adara changed; restart pagination without a cursor");
    // Only a lower bound is possible for a real clock; this one must be later than the expiry used
    // in the sample state.
    const std::int64_t now = unix_now_secs();
    EXPECT_GT(now, 1700000000);
}

// The cursor is both expired and from another atlas, so the order of the checks alone decides
// which message the user sees.
TEST(PackCursor, ExpiredCursorOfAChangedAtlasFailsByEachServersOrder) {
    PackCursorState state = sample_state();
    state.expires_at = 10;
    // One second past the expiry of 10, so the expiry check fails.
    const std::int64_t now = 11;
    using Check = std::function<PackResult<void>()>;
    const Check project = [&] { return check_cursor_project(state, "/r"); };
    const Check expiry = [&] { return check_cursor_expiry(state, now); };
    const Check atlas = [&] { return check_cursor_atlas(state, "changed"); };
    // Runs the checks in the given order and stops at the first failure. The last return names
    // std::string because both returns of a lambda must have the same type.
    const auto first_failure = [](const std::vector<Check>& checks) {
        for (const Check& check : checks) {
            if (PackResult<void> result = check(); !result) return error_text(result);
        }
        return std::string("(passed)");
    };
    // Checking expiry before the atlas reports the expiry; the repeated check at the end is not
    // reached. In the second order the atlas comes first, and its message wins.
    EXPECT_EQ(first_failure({project, expiry, atlas, expiry}), "gone: context pack cursor expired; restart pagination");
    EXPECT_EQ(first_failure({project, atlas, expiry}),
              "gone: vevazar adara changed; restart pagination without a cursor");
}

TEST(PackCursor, TheKeyIsMadeOnceForConcurrentFirstUses) {
    // The vectors get their full size before the threads start, and each thread writes only its
    // own index, so no lock is needed. The results are read only after the joins.
    std::vector<const hash::Sha256Digest*> seen(8);
    std::vector<hash::Sha256Digest> values(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            // The address is kept as well as a copy of the value: equal addresses show that one
            // object is shared, and equal copies that no thread saw a half-made key.
            seen[i] = &cursor_signing_key();
            values[i] = *seen[i];
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(std::set<const hash::Sha256Digest*>(seen.begin(), seen.end()).size(), 1u);
    for (const hash::Sha256Digest& value : values) EXPECT_EQ(value, values.front());
    EXPECT_NE(values.front(), hash::Sha256Digest{});
}

// ---- the manifest ----

ContextAtlasManifest small_manifest() {
    // The sizes recorded here differ from the files the fixture below writes: the core card claims
    // 40 bytes and its file has 7. The manifest reader accepts this, so it does not compare cards
    // with their files.
    return ContextAtlasManifest{"p",   "s",  "proj", "snap", "gen", "dir", "m.md", "m.json", "start",
                                {ContextAtlasCard{"core", "Core", "00-core.md", 3, 40, "why", "saves"},
                                 ContextAtlasCard{"risk", "Risk", "05-risk.md", 1, 7, "w", "s"}},
                                "m"};
}

// Changes the first occurrence only. A text that is not found fails the expectation by name, and
// replace then throws because of the position npos, so a test cannot go on with an unchanged
// input.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// A project root (canonical) with the atlas of `small_manifest`.
struct AtlasFixture {
    // Members are initialized in this order and each path is built from the one above it, so the
    // order of the declarations matters.
    corv::testing::TempDir dir;
    // Resolves links in the temp path first. The expected messages are built from this root and
    // must match the paths that the reader prints.
    fs::path root = fs::canonical(dir.path());
    fs::path atlas = root / ".corvane" / "context-atlas";
    fs::path manifest_path = atlas / "manifest.json";
    // Pretty-printed with one member per line; the line and column numbers expected further down
    // rest on this layout.
    std::string manifest_text = snapshot::to_pretty_json(small_manifest()).value();

    AtlasFixture() {
        write_file(manifest_path, manifest_text);
        write_file(atlas / "00-core.md", "# core\n");
        write_file(atlas / "05-risk.md", "# risk\n");
    }
};

TEST(PackManifest, ReaderMessages) {
    const std::string base = AtlasFixture().manifest_text;
    struct Case {
        std::string name;
        std::string text;
        std::string expected;  // after "<kind>: " and the manifest path
    };
    const std::vector<Case> cases = {
        {"invalid UTF-8", replaced(base, "\"Core\"", "\"C\xff\""), "read: stream did not contain valid UTF-8"},
        {"invalid JSON", "{", "parse: EOF while parsing an object at line 1 column 1"},
        {"no message", replaced(base, ",\n  \"message\": \"m\"", ""), "parse: missing field `message` at line 31 column 1"},
        {"duplicate", replaced(base, "\"status\": \"s\",", "\"status\": \"s\", \"status\": \"t\","),
         "parse: duplicate field `status` at line 3 column 25"},
        {"lines -1", replaced(base, "\"lines\": 3", "\"lines\": -1"),
         "parse: invalid value: integer `-1`, expected u64 at line 16 column 17"},
        {"lines 1.5", replaced(base, "\"lines\": 3", "\"lines\": 1.5"),
         "parse: invalid type: floating point `1.5`, expected u64 at line 16 column 18"},
        {"title null", replaced(base, "\"title\": \"Core\"", "\"title\": null"),
         "parse: invalid type: null, expected a string at line 14 column 19"},
        {"ten elements", R"(["p","s","pr","sn","g","a","m","mj","rs",[]])",
         "parse: invalid length 10, expected struct ContextAtlasManifest with 11 elements at line 1 column 44"},
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so no text from the case before can be left in the
        // directory.
        AtlasFixture fixture;
        write_file(fixture.manifest_path, c.text);
        // The word before the first colon, read or parse, is the verb of the message. The rest,
        // with its leading space, is put after the manifest path: "read: stream ..." becomes
        // "failed to read ... <path>: stream ...".
        const std::string verb = c.expected.substr(0, c.expected.find(':'));
        const std::string expected = "internal: failed to " + verb + " vevazar adara manifest " +
                                     fixture.manifest_path.string() + ":" + c.expected.substr(verb.size() + 1);
        EXPECT_EQ(error_text(read_atlas_manifest(fixture.root)), expected) << c.name;
    }
}

TEST(PackManifest, AbsentManifestOrAtlasIsNotFound) {
    AtlasFixture fixture;
    fs::remove(fixture.manifest_path);
    const std::string expected = "not_found: vevazar adara manifest missing: " + fixture.manifest_path.string();
    EXPECT_EQ(error_text(read_atlas_manifest(fixture.root)), expected);
    // With the whole folder gone the message stays the same and still names the manifest, so a
    // caller sees one error for an atlas that was never written.
    fs::remove_all(fixture.root / ".corvane");
    EXPECT_EQ(error_text(read_atlas_manifest(fixture.root)), expected);
}

TEST(PackManifest, ExtraMemberAndOtherOrderReadWithTheSameFingerprint) {
    AtlasFixture fixture;
    // The message is cut out together with the comma before it, so the remaining text is valid
    // JSON; it is then put back at the front, beside an unknown member.
    const std::string reordered = replaced(fixture.manifest_text, ",\n  \"message\": \"m\"", "");
    write_file(fixture.manifest_path, replaced(reordered, "{\n  \"protocol\"",
                                               "{\n  \"extra\": {\"x\": [1, null]},\n  \"message\": \"m\",\n  \"protocol\""));
    const PackResult<ContextAtlasManifest> read = read_atlas_manifest(fixture.root);
    ASSERT_TRUE(read.ok()) << error_text(read);
    // The fingerprint is taken from the fields that were read, not from the file's bytes, so
    // layout, member order and unknown members do not change it.
    EXPECT_EQ(atlas_fingerprint(*read), atlas_fingerprint(small_manifest()));
}

TEST(PackManifest, LinksAndSpecialFilesAreNotRead) {
    {
        AtlasFixture fixture;
        corv::testing::TempDir outside;
        write_file(outside.path() / "manifest.json", fixture.manifest_text);
        fs::remove(fixture.manifest_path);
        // The file behind the link is a valid manifest, so only the link itself can be the reason
        // for the refusal.
        fs::create_symlink(outside.path() / "manifest.json", fixture.manifest_path);
        EXPECT_EQ(error_text(read_atlas_manifest(fixture.root)),
                  "internal: failed to read vevazar adara manifest " + fixture.manifest_path.string() +
                      ": not a regular file of at most 8 MiB");
        fs::remove(fixture.manifest_path);
        // Opening a named pipe for reading normally waits for a writer, and there is none here.
        // The reader must return the error without waiting, or this test would hang.
        ASSERT_EQ(::mkfifo(fixture.manifest_path.c_str(), 0600), 0);
        EXPECT_EQ(error_text(read_atlas_manifest(fixture.root)),
                  "internal: failed to read vevazar adara manifest " + fixture.manifest_path.string() +
                      ": not a regular file of at most 8 MiB");
    }
    {
        // An atlas directory that links inside the root is read; one that
        // links outside it is refused.
        AtlasFixture fixture;
        fs::rename(fixture.atlas, fixture.root / "kept-atlas");
        fs::create_directory_symlink(fixture.root / "kept-atlas", fixture.atlas);
        EXPECT_TRUE(read_atlas_manifest(fixture.root).ok());
        corv::testing::TempDir outside;
        // Removes the link and not the directory it points to, which the next line still needs.
        fs::remove(fixture.atlas);
        // A rename works only within one file system, so both temp directories have to be on the
        // same one.
        fs::rename(fixture.root / "kept-atlas", outside.path() / "atlas");
        fs::create_directory_symlink(outside.path() / "atlas", fixture.atlas);
        // A directory that leads out of the root is reported as missing, so the message does not
        // say where the link goes.
        EXPECT_EQ(error_text(read_atlas_manifest(fixture.root)),
                  "not_found: vevazar adara directory missing: " + fixture.atlas.string());
    }
}

TEST(PackManifest, FingerprintVectors) {
    ContextAtlasManifest header{"a", "s", "b", "c", "d", "", "", "", "", {}, ""};
    // The length 7 is needed because the text contains zero bytes: four letters and three
    // separators. Without it the string would end after the first letter. The status is s and does
    // not appear in the hashed bytes, and with no cards there is no separator after the last
    // field.
    EXPECT_EQ(atlas_fingerprint(header), hash::sha256_hex(std::string("a\0b\0c\0d", 7)));

    const ContextAtlasManifest manifest = small_manifest();
    // Writes a number as eight bytes, lowest first: 40 becomes 0x28 followed by seven zero bytes.
    const auto le8 = [](std::uint64_t value) {
        std::string bytes;
        for (int i = 0; i < 8; ++i, value >>= 8) bytes.push_back(static_cast<char>(value & 0xff));
        return bytes;
    };
    const std::string z(1, '\0');
    // A zero byte comes before each card and none after the last. The two counts of a card need no
    // separator between them, because they have a fixed width of eight bytes. Titles, reasons and
    // the closing message are absent from the hashed text.
    EXPECT_EQ(atlas_fingerprint(manifest),
              hash::sha256_hex("p" + z + "proj" + z + "snap" + z + "gen" + z + "core" + z + "00-core.md" + z + le8(3) +
                               le8(40) + z + "risk" + z + "05-risk.md" + z + le8(1) + le8(7)));

    // Changes to these fields leave the fingerprint alone, so they do not end a pagination in
    // progress.
    const std::vector<std::pair<std::string, std::function<void(ContextAtlasManifest&)>>> kept = {
        {"status", [](ContextAtlasManifest& m) { m.status = "other"; }},
        {"title", [](ContextAtlasManifest& m) { m.cards[0].title = "other"; }},
        {"message", [](ContextAtlasManifest& m) { m.message = "other"; }},
        {"paths", [](ContextAtlasManifest& m) { m.atlas_dir = m.recommended_start = "other"; }},
    };
    for (const auto& [name, change] : kept) {
        ContextAtlasManifest changed = manifest;
        change(changed);
        EXPECT_EQ(atlas_fingerprint(changed), atlas_fingerprint(manifest)) << name;
    }
    // Card order counts because a cursor refers to cards by position. The time of writing counts
    // too, so an atlas written again with the same cards but a new time makes older cursors fail.
    const std::vector<std::pair<std::string, std::function<void(ContextAtlasManifest&)>>> changing = {
        {"swap", [](ContextAtlasManifest& m) { std::swap(m.cards[0], m.cards[1]); }},
        {"bytes", [](ContextAtlasManifest& m) { m.cards[1].bytes = 8; }},
        {"generated_at", [](ContextAtlasManifest& m) { m.generated_at = "later"; }},
    };
    for (const auto& [name, change] : changing) {
        ContextAtlasManifest changed = manifest;
        change(changed);
        EXPECT_NE(atlas_fingerprint(changed), atlas_fingerprint(manifest)) << name;
    }
    // Hex output is lower case with two digits per byte: 0x0a keeps its leading zero.
    EXPECT_EQ(hash::encode_hex(std::string("\x0a\xff", 2)), "0aff");
}

// ---- selection ----

TEST(PackSelect, CardsByIdInRequestOrder) {
    const std::vector<ContextAtlasCard> cards = small_manifest().cards;
    const SelectedCard core{"core", "Core", "00-core.md"};
    const SelectedCard risk{"risk", "Risk", "05-risk.md"};
    using Ids = std::optional<std::vector<std::string>>;
    // No list and an empty list both mean the whole atlas, in manifest order.
    EXPECT_EQ(select_atlas_cards(cards, std::nullopt).value(), (std::vector<SelectedCard>{core, risk}));
    EXPECT_EQ(select_atlas_cards(cards, Ids(std::vector<std::string>{})).value(), (std::vector<SelectedCard>{core, risk}));
    EXPECT_EQ(select_atlas_cards(cards, Ids({"risk"})).value(), std::vector<SelectedCard>{risk});
    // A repeated id is kept, so the same card is served as two sections.
    EXPECT_EQ(select_atlas_cards(cards, Ids({"core", "core"})).value(), (std::vector<SelectedCard>{core, core}));
    // Ids are matched with their case, so Risk is unknown although risk exists. Only the first
    // unknown id is named; nope is not mentioned.
    EXPECT_EQ(error_text(select_atlas_cards(cards, Ids({"core", "Risk", "nope"}))),
              "bad_request: unknown vevazar adara card: Risk");
}

TEST(PackSelect, SplitCardIdsTrimsAndKeepsOrderAndRepeats) {
    // Empty parts vanish, also those made only of spaces, so a text of commas gives an empty list,
    // which the selection above treats as the whole atlas.
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"", {}},
        {" , ,", {}},
        {"core", {"core"}},
        {" risk , core,,core ", {"risk", "core", "core"}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(split_card_ids(text), expected) << text;
}

// ---- pages ----

std::vector<SelectedCard> one_card(const std::string& path) { return {SelectedCard{"c", "C", path}}; }

TEST(PackPage, PagesThroughAWrittenAtlasToANullCursor) {
    corv::testing::TempDir dir;
    // The cursor records this root as text and the loop below compares it, so it is put in
    // canonical form once at the start.
    const fs::path root = fs::canonical(dir.path());
    const ContextAtlasManifest written =
        write_context_atlas(root, findings::new_context_pack({"/repo", "main", "abc123", std::nullopt})).value();
    const ContextAtlasManifest manifest = read_atlas_manifest(root).value();
    const std::string fingerprint = atlas_fingerprint(manifest);
    // The manifest returned by the writer and the one read from disk must have the same
    // fingerprint, or a cursor could not be matched with the atlas it was made for.
    EXPECT_EQ(fingerprint, atlas_fingerprint(written));
    const std::vector<SelectedCard> selection = select_atlas_cards(manifest.cards, std::nullopt).value();
    ASSERT_EQ(selection.size(), 6u);

    const std::int64_t now = 1000;
    std::uint64_t section = 0;
    // The only normal way out is a page without a cursor. The section for the next round comes out
    // of the verified cursor, as it would for a real client, and not from a counter.
    for (;;) {
        const PackResult<PackPage> page = build_pack_page(root, fingerprint, selection, section, PackFlavour::mcp, now);
        ASSERT_TRUE(page.ok()) << error_text(page);
        EXPECT_EQ(page->section, section);
        EXPECT_EQ(page->card, selection[section].id);
        EXPECT_EQ(page->title, selection[section].title);
        // The content is the card's whole file: one card is one section, and its size agrees with
        // the manifest.
        EXPECT_EQ(page->content.size(), manifest.cards[section].bytes);
        EXPECT_EQ(page->total_sections, 6u);
        if (!page->next_cursor) break;
        const PackCursorState next = verify_pack_cursor(*page->next_cursor).value();
        std::vector<std::string> ids;
        for (const SelectedCard& card : selection) ids.push_back(card.id);
        // The cursor carries the full selection and not just the next card, so a follow-up request
        // needs nothing else. It expires an hour after the given time: 1000 + 3600 = 4600.
        EXPECT_EQ(next, (PackCursorState{root.string(), fingerprint, ids, section + 1, now + 3600}));
        section = next.section;
    }
    // Sections count from 0, so the last of six is 5, and its page has no cursor.
    EXPECT_EQ(section, 5u);
}

TEST(PackPage, Refusals) {
    AtlasFixture fixture;
    corv::testing::TempDir outside;
    write_file(outside.path() / "secret.md", "secret");
    fs::create_symlink(outside.path() / "secret.md", fixture.atlas / "out.md");
    // This link stays inside the atlas directory, so it is accepted further down, in contrast to
    // the one above it, which leads out.
    fs::create_symlink(fixture.atlas / "00-core.md", fixture.atlas / "in.md");
    ASSERT_EQ(::mkfifo((fixture.atlas / "fifo.md").c_str(), 0600), 0);
    // One byte over the limit: 8 << 20 is 8388608, and this file has 8388609. The file after it
    // has exactly the limit and must be readable.
    std::ofstream(fixture.atlas / "big.md", std::ios::binary) << std::string((8 << 20) + 1, 'x');
    write_file(fixture.atlas / "limit.md", std::string(8 << 20, 'x'));

    struct Case {
        std::vector<SelectedCard> selection;
        std::uint64_t section;
        std::string expected;
    };
    const std::string single = "not_found: vevazar adara card name must be a single path component";
    // An empty selection is reported before the section is looked at. With one card the only valid
    // section is 0, so 1 is past the end and counts as gone, not as a bad request. The names with
    // a slash, the dots and the empty name are refused for their form, while gone.md has a valid
    // form and is simply absent.
    const std::vector<Case> cases = {
        {{}, 0, "not_found: vevazar adara has no matching cards"},
        {one_card("00-core.md"), 1, "gone: cursor points past the available vevazar adara cards"},
        {one_card("a/b.md"), 0, single},
        {one_card(".."), 0, single},
        {one_card("."), 0, single},
        {one_card("/x"), 0, single},
        {one_card(""), 0, single},
        {one_card("gone.md"), 0, "not_found: vevazar adara card missing: gone.md"},
        {one_card("out.md"), 0, "not_found: vevazar adara card path escapes atlas directory"},
        {one_card("big.md"), 0, "internal: failed to read vevazar adara card big.md: not a regular file of at most 8 MiB"},
        {one_card("fifo.md"), 0,
         "internal: failed to read vevazar adara card fifo.md: not a regular file of at most 8 MiB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_text(build_pack_page(fixture.root, "f", c.selection, c.section, PackFlavour::language_server, 0)),
                  c.expected)
            << (c.selection.empty() ? "(none)" : c.selection[0].path);
    }
    // A link to a card inside the directory is read; so is a card of exactly 8 MiB.
    EXPECT_EQ(build_pack_page(fixture.root, "f", one_card("in.md"), 0, PackFlavour::mcp, 0).value().content, "# core\n");
    EXPECT_EQ(build_pack_page(fixture.root, "f", one_card("limit.md"), 0, PackFlavour::mcp, 0).value().content.size(),
              std::size_t{8} << 20);
}

TEST(PackPage, AtlasDirectoryMissingOrLinkingOutInEachFlavour) {
    AtlasFixture fixture;
    const std::vector<SelectedCard> selection = one_card("00-core.md");
    corv::testing::TempDir outside;
    // The atlas is moved and not copied, so the same files can be linked back from outside later
    // in the test.
    fs::rename(fixture.atlas, outside.path() / "atlas");
    // The two flavours word a missing directory differently: the language server gives the
    // system's error text, the other the path that was looked for.
    EXPECT_EQ(error_text(build_pack_page(fixture.root, "f", selection, 0, PackFlavour::language_server, 0)),
              "not_found: vevazar adara directory missing: No such file or directory (os error 2)");
    EXPECT_EQ(error_text(build_pack_page(fixture.root, "f", selection, 0, PackFlavour::mcp, 0)),
              "not_found: vevazar adara directory missing: " + fixture.atlas.string());

    fs::create_directory_symlink(outside.path() / "atlas", fixture.atlas);
    // Once the directory exists but leads outside the root there is no system error to print, and
    // both flavours give the same text with the path.
    for (const PackFlavour flavour : {PackFlavour::language_server, PackFlavour::mcp}) {
        EXPECT_EQ(error_text(build_pack_page(fixture.root, "f", selection, 0, flavour, 0)),
                  "not_found: vevazar adara directory missing: " + fixture.atlas.string());
    }
}

TEST(PackPage, WrittenInTheMcpOrderWithANullCursor) {
    // A last page: one section in all and nothing to follow. The missing cursor must be written as
    // null, not left out, so that a client can tell the end from a changed format.
    const PackPage page{0, "core", "Core", "# c\n", 1, std::nullopt};
    std::string out;
    json::Writer writer(out, json::Style::compact);
    ASSERT_TRUE(snapshot::write_json(page, writer));
    EXPECT_EQ(out, R"({"section":0,"card":"core","title":"Core","content":"# c\n","total_sections":1,"next_cursor":null})");
}

// ---- the lenient status ----

const std::string kNotMaterialized =
    "Atlas not materialized. Run `corv auto` (or any `corv context` command) to write cards under "
    "`<repo>/.corvane/context-atlas/`.";

TEST(AtlasStatus, MissingAndUnparsable) {
    corv::testing::TempDir dir;
    const ContextAtlasStatus missing = read_context_atlas_status(dir.path());
    // Absence is an ordinary status here and not an error: the path and card fields stay empty,
    // and the message and next action tell the user what to run.
    EXPECT_EQ(missing, (ContextAtlasStatus{"missing", {}, {}, {}, {}, {}, kNotMaterialized, "corv auto"}));
    EXPECT_EQ(missing.message.size(), 126u);

    // The value after the colon is missing; the parser meets the closing brace at column 7
    // instead.
    write_file(dir.path() / ".corvane/context-atlas/manifest.json", "{\"a\": }");
    // A broken manifest also has the status missing, so the next action is the same. Only the
    // message tells the two apart.
    EXPECT_EQ(read_context_atlas_status(dir.path()),
              (ContextAtlasStatus{"missing", {}, {}, {}, {}, {},
                                  "Atlas manifest exists but could not be parsed: json error: expected value at line 1 "
                                  "column 7 . Re-run `corv auto` to refresh.",
                                  "corv auto"}));

    // A manifest that leaves the directory counts as absent.
    corv::testing::TempDir outside;
    write_file(outside.path() / "manifest.json", "{}");
    fs::remove(dir.path() / ".corvane/context-atlas/manifest.json");
    // The file behind the link is valid JSON and would be read as ready if it were followed.
    fs::create_symlink(outside.path() / "manifest.json", dir.path() / ".corvane/context-atlas/manifest.json");
    EXPECT_EQ(read_context_atlas_status(dir.path()).message, kNotMaterialized);
}

TEST(AtlasStatus, ReadyFromAWrittenAtlas) {
    corv::testing::TempDir dir;
    const ContextAtlasManifest written =
        write_context_atlas(dir.path(), findings::new_context_pack({"/repo", "main", "abc123", std::nullopt})).value();
    const ContextAtlasStatus status = read_context_atlas_status(dir.path());
    EXPECT_EQ(status.status, "ready");
    // Nothing needs to be done for a ready atlas, so there is no next action.
    EXPECT_EQ(status.next_action, std::nullopt);
    EXPECT_EQ(status.atlas_dir, written.atlas_dir);
    EXPECT_EQ(status.recommended_start, written.recommended_start);
    EXPECT_EQ(status.message, written.message);
    ASSERT_EQ(status.cards.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(status.cards[i].id, written.cards[i].id);
        EXPECT_EQ(status.cards[i].lines, written.cards[i].lines);
        EXPECT_EQ(status.cards[i].why, written.cards[i].why);
    }
}

TEST(AtlasStatus, LenientCardsAndMessage) {
    corv::testing::TempDir dir;
    // Two cards survive. The first is dropped because it has no title. The second has a negative
    // line count, which becomes 0, and no reason, which becomes an empty text. The third keeps its
    // reason, but 2.5 is no whole number and also becomes 0. The manifest path is a number, so it
    // is treated as absent and does not fail the rest.
    write_file(dir.path() / ".corvane/context-atlas/manifest.json",
               R"({"atlas_dir": "/a", "manifest": 3, "message": "read core first", "cards": [
                   {"id": "a", "path": "a.md", "lines": 2},
                   {"id": "b", "title": "B", "path": "b.md", "lines": -3},
                   {"id": "c", "title": "C", "path": "c.md", "lines": 2.5, "why": "w"}]})");
    const ContextAtlasStatus status = read_context_atlas_status(dir.path());
    EXPECT_EQ(status.status, "ready");
    EXPECT_EQ(status.atlas_dir, "/a");
    EXPECT_EQ(status.manifest, std::nullopt);
    EXPECT_EQ(status.message, "read core first");
    EXPECT_EQ(status.cards, (std::vector<reports::ContextAtlasCardInfo>{{"b", "B", "b.md", 0, ""}, {"c", "C", "c.md", 0, "w"}}));

    // Valid JSON of another shape still counts as ready: no member can be found in an array, so
    // the fields are empty and a default message is used. The strict reader needs the complete
    // manifest instead.
    write_file(dir.path() / ".corvane/context-atlas/manifest.json", "[1]");
    EXPECT_EQ(read_context_atlas_status(dir.path()),
              (ContextAtlasStatus{"ready", {}, {}, {}, {}, {},
                                  "Atlas ready — open the cards in the recommended reading order.", std::nullopt}));
}

}  // namespace
}  // namespace corv::analyzer
