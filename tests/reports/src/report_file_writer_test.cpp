// The report file writer: the page and the six scripts on disk (atomic, never
// through a link, a directory of a script's name left alone), the read-back
// failure that leaves the old report, the Tauri flag and the atlas handed to
// the page, and where the atlas is looked for.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "reports/src/report_file_writer.h"
#include "reports/viewer_scripts.h"
#include "tests/support/file_text.h"
#include "tests/support/temp_dir.h"

namespace corv::reports {
namespace {

namespace fs = std::filesystem;
namespace findings = analyzer::findings;
using testing::TempDir;

using corv::testing::read_text;

// Reports are written into fresh temporary directories, and the tests check the files left there
// or the input the page view was given. For the second kind, write_recorded puts a stub in place
// of the real page, put_manifest plants an atlas that carries its own location, and atlas_dir_seen
// tells which one was picked. The prepared-page tests split the work in two: a page is made first,
// then written by a later call that asks a callback for its turn. The umask and the working
// directory belong to the whole process, so tests that change them put them back.
ReportSection section(std::string root, std::uint64_t files = 3, std::uint64_t lines = 10) {
    ReportSection s;
    s.root = std::move(root);
    s.files_analyzed = files;
    s.total_loc = lines;
    return s;
}

// Writes through a page view that records what it was given.
struct Recorded {
    Result<void> result = success();
    // Stays empty when the write fails before the view is called, which is why the tests check it
    // before reading it.
    std::optional<ReportPageInput> input;
};
// The input is copied out of the view, and a second call of the view would overwrite the first.
// The copy's crowds_in_place still points into the caller's sections, so read it only while those
// are alive.
Recorded write_recorded(const fs::path& output, const std::vector<ReportSection>& sections,
                        const fs::path& project_root) {
    Recorded recorded;
    recorded.result = write_report_html_with_page(output, sections, project_root, [&](const ReportPageInput& input) {
        recorded.input = input;
        // A bare html element is enough for a page: the file then holds the doctype line and
        // <html></html>.
        return html::element("html");
    });
    return recorded;
}

// The % marks the place that put_manifest fills in. It must stay the first % in the text, because
// only the first one found is replaced.
const char* const kManifest =
    R"({"atlas_dir":"%","manifest":"m.md","manifest_json":"m.json","recommended_start":"s.md","message":"hi",)"
    R"("cards":[{"id":"core","title":"Core","path":"00.md","lines":3,"why":"w"}]})";

// A manifest whose atlas_dir names where it was put.
void put_manifest(const TempDir& dir, const std::string& corvane_dir) {
    // With corvane_dir "a/.corvane" the file goes to a/.corvane/context-atlas/manifest.json and
    // its atlas_dir reads "a/.corvane", so a test can tell from the page input alone which
    // manifest was used.
    std::string text = kManifest;
    text.replace(text.find('%'), 1, corvane_dir);
    dir.write(corvane_dir + "/context-atlas/manifest.json", text);
}

// Gives the atlas of the first section only. A failed write and a section without an atlas both
// return nullopt; the two expectations make the failed write show up, even in tests that expect
// nullopt.
std::optional<std::string> atlas_dir_seen(const Recorded& recorded) {
    EXPECT_TRUE(recorded.result) << recorded.result.error().message;
    EXPECT_TRUE(recorded.input.has_value());
    if (!recorded.input || recorded.input->sections.empty()) return std::nullopt;
    const auto& atlas = recorded.input->sections.front().context_atlas;
    return atlas ? std::optional<std::string>(atlas->atlas_dir) : std::nullopt;
}

TEST(ReportFileWriter, WritesThePageAndTheSixScriptsBesideIt) {
    TempDir dir;
    const fs::path output = dir.path() / "out" / "nested" / "report.html";
    // Neither out nor nested exists yet, so the writer has to make the whole chain of directories.
    ASSERT_TRUE(write_report_html(output, {section("a<b>&c")}, dir.path()));

    const std::string page = read_text(output);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\n<html><head><meta charset=\"UTF-8\">"));
    EXPECT_TRUE(page.ends_with("</body></html>"));
    EXPECT_NE(page.find("<p class=\"header-path report-path-wrap\" title=\"a&lt;b&gt;&amp;c\">a&lt;b&gt;&amp;c</p>"),
              std::string::npos);
    // Byte sizes in the order of viewer_scripts(). A changed script needs its entry here changed
    // as well, and a seventh script would read past the end of the array.
    const std::size_t sizes[] = {361029, 283803, 12665, 147958, 118906, 16374};
    std::size_t index = 0;
    for (const ViewerScript& script : viewer_scripts()) {
        SCOPED_TRACE(std::string(script.file_name));
        const fs::path path = output.parent_path() / script.file_name;
        EXPECT_EQ(fs::file_size(path), sizes[index++]);
        // A plain == inside EXPECT_TRUE keeps a mismatch from printing two whole scripts into the
        // test log.
        EXPECT_TRUE(read_text(path) == script.text);
    }
    std::size_t entries = 0;
    for (const auto& entry : fs::directory_iterator(output.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find("corvane_tmp"), std::string::npos);
        ++entries;
    }
    // Six scripts and the page; a leftover of any name would raise the count.
    EXPECT_EQ(entries, 7U);
}

// The page and its scripts are for others to read: 0666 less the umask, as
// for any plainly created file; a directory made for them 0777 less it.
mode_t mode_of(const fs::path& path) {
    // Zeroed first, so a failed stat gives mode 0 instead of an indeterminate value.
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    // The mask drops the file type bits and keeps the permissions with the setuid, setgid and
    // sticky bits, so the result compares directly with 0666 or 0777.
    return status.st_mode & 07777;
}

class ReportFileModes : public ::testing::TestWithParam<mode_t> {
protected:
    // umask returns the mask it replaces, and TearDown needs that value to keep the parameter from
    // leaking into later tests.
    void SetUp() override { saved_ = ::umask(GetParam()); }
    void TearDown() override { ::umask(saved_); }
    mode_t saved_ = 0;
};

TEST_P(ReportFileModes, AreTheCreationModesLessTheUmask) {
    TempDir dir;
    const fs::path output = dir.path() / "out" / "report.html";
    ASSERT_TRUE(write_report_html(output, {}, dir.path()));
    // With umask 027 the page gets 0640 and its directory 0750; with 022 they get 0644 and 0755.
    EXPECT_EQ(mode_of(output), 0666 & ~GetParam());
    EXPECT_EQ(mode_of(output.parent_path()), 0777 & ~GetParam());
    for (const ViewerScript& script : viewer_scripts()) {
        EXPECT_EQ(mode_of(output.parent_path() / script.file_name), 0666 & ~GetParam()) << script.file_name;
    }
    // A rewrite under another umask: the replaced page takes the new one.
    ::umask(077);
    ASSERT_TRUE(write_report_html(output, {}, dir.path()));
    // 0666 less 077 is 0600, so under the first two parameters the mode really changes. The
    // scripts are not checked again, since a script that already has the right text is left in
    // place with its old mode.
    EXPECT_EQ(mode_of(output), 0600);
}

// A page served with the open server's token in its links is its owner's alone.
TEST_P(ReportFileModes, APageCarryingTheServerTokenIsTheOwnersAlone) {
    TempDir dir;
    const fs::path output = dir.path() / "report.html";
    ReportSection served;
    served.open_base = "http://127.0.0.1:4173/secret-token";
    ASSERT_TRUE(write_report_html(output, {served}, dir.path()));
    // The mode is the same for all three umasks. Under 022 an ordinary page would be 0644, so this
    // shows that the token, not the umask, decides.
    EXPECT_EQ(mode_of(output), 0600);
}

INSTANTIATE_TEST_SUITE_P(Umasks, ReportFileModes, ::testing::Values(mode_t{022}, mode_t{027}, mode_t{077}));

TEST(ReportFileWriter, ReplacesForeignScriptsAndLinksButNeverWritesThroughThem) {
    TempDir dir;
    const fs::path out = dir.path() / "out";
    const fs::path elsewhere = dir.write("elsewhere/target.txt", "keep me");
    const fs::path other = dir.write("elsewhere/other.txt", "keep me too");
    // A regular file whose text is not the script's: it has to be replaced although something of
    // that name exists.
    dir.write("out/corvane-dagre.min.js", "");
    fs::create_symlink(elsewhere, out / "corvane-layout-base.js");
    fs::create_symlink(other, out / "report.html");
    // A link to nothing. A check that follows links would report that no file is there, and a
    // plain open for writing would create the file at the link's target.
    fs::create_symlink(dir.path() / "missing", out / "corvane-cose-base.js");

    ASSERT_TRUE(write_report_html(out / "report.html", {}, dir.path()));

    for (const char* name : {"corvane-dagre.min.js", "corvane-layout-base.js", "corvane-cose-base.js", "report.html"}) {
        SCOPED_TRACE(name);
        // symlink_status looks at the name itself; is_regular_file on the path alone would follow
        // a link that was left in place and pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(out / name)));
    }
    // Positions 1 and 3 are those of the dagre and layout-base scripts in viewer_scripts().
    EXPECT_TRUE(read_text(out / "corvane-dagre.min.js") == viewer_scripts()[1].text);
    EXPECT_TRUE(read_text(out / "corvane-layout-base.js") == viewer_scripts()[3].text);
    EXPECT_EQ(read_text(out / "report.html").rfind("<!DOCTYPE html>\n", 0), 0U);
    // Both link targets keep their text, which shows that the links were replaced and not written
    // through.
    EXPECT_EQ(read_text(elsewhere), "keep me");
    EXPECT_EQ(read_text(other), "keep me too");
}

TEST(ReportFileWriter, LeavesOurOwnScriptsAndDirectoriesOfTheirNames) {
    TempDir dir;
    const fs::path out = dir.path() / "out";
    fs::create_directories(out / "corvane-dagre.min.js");
    ASSERT_TRUE(write_report_html(out / "report.html", {}, dir.path()));
    // The directory stays and the write still succeeds: one script that cannot be placed does not
    // fail the report or hold back the others.
    EXPECT_TRUE(fs::is_directory(out / "corvane-dagre.min.js"));
    EXPECT_TRUE(fs::is_regular_file(out / "corvane-cytoscape.min.js"));

    struct stat before {};
    ASSERT_EQ(::stat((out / "corvane-cytoscape.min.js").c_str(), &before), 0);
    ASSERT_TRUE(write_report_html(out / "report.html", {}, dir.path()));
    struct stat after {};
    ASSERT_EQ(::stat((out / "corvane-cytoscape.min.js").c_str(), &after), 0);
    // A replacement file is created while the old one still exists, so it would have another
    // inode. The same number means the second write left the script alone.
    EXPECT_EQ(before.st_ino, after.st_ino);
}

TEST(ReportFileWriter, AFailedReadBackLeavesThePreviousReport) {
    TempDir dir;
    const fs::path output = dir.write("out/report.html", "previous");
    ReportSection broken = section("r");
    // JSON has no infinity, so the score is written as null, and reading it back as a float fails.
    // This is a way to make the conversion fail with otherwise ordinary data.
    broken.crowds = {findings::Crowd{"p", {}, std::numeric_limits<float>::infinity(), {}, std::nullopt}};
    const Result<void> result = write_report_html(output, {broken}, dir.path());
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().kind, ErrorKind::InvalidData);
    // rfind with position 0 tests the prefix only; the column number that ends the message depends
    // on the length of the JSON and is left open.
    EXPECT_EQ(result.error().message.rfind("Failed to convert report sections for the views: invalid type: null, "
                                           "expected f32 at line 1 column ",
                                           0),
              0U)
        << result.error().message;
    EXPECT_EQ(read_text(output), "previous");

    ReportSection deep = section("r");
    TreeNode leaf{"leaf", 0, {}};
    // Each round wraps the node so far in a new parent, giving 63 nested nodes with the leaf,
    // which is deep enough for the reader to refuse the sections.
    for (int level = 0; level < 62; ++level) leaf = TreeNode{"d", 0, {std::move(leaf)}};
    deep.tree = std::vector<TreeNode>{std::move(leaf)};
    const Result<void> too_deep = write_report_html(output, {deep}, dir.path());
    ASSERT_FALSE(too_deep);
    EXPECT_NE(too_deep.error().message.find("recursion limit exceeded"), std::string::npos);
    EXPECT_EQ(read_text(output), "previous");
}

// The views' copy leaves the crowds out; the page reads them where the
// caller holds them, as the reader would give them (no context type).
TEST(ReportFileWriter, TheViewsReadTheCrowdsWhereTheSectionsHoldThem) {
    TempDir dir;
    std::vector<ReportSection> sections{section("r")};
    // Two members that name each other, with a score of 7.5 and a context type set, so that the
    // page has a crowd to show and a field to leave out.
    sections[0].crowds = {findings::Crowd{
        "card",
        {findings::CrowdMember{"src/Card.tsx", findings::match_reason::NameMatch{"card"}, 2, {{"src/CardBox.tsx", 0.5F}},
                               false},
         findings::CrowdMember{"src/CardBox.tsx", findings::match_reason::NameMatch{"card"}, 0, {{"src/Card.tsx", 0.5F}},
                               false}},
        7.5F,
        {},
        findings::CrowdContextType::Panel}};
    const Recorded recorded = write_recorded(dir.path() / "recorded.html", sections, dir.path());
    ASSERT_TRUE(recorded.result) << recorded.result.error().message;
    ASSERT_TRUE(recorded.input.has_value());
    EXPECT_TRUE(recorded.input->sections.at(0).crowds.empty());
    // The pointers are compared, not the contents, so a copy of the crowds would fail even if it
    // were equal. There is one pointer per section.
    EXPECT_EQ(recorded.input->crowds_in_place, std::vector<const std::vector<findings::Crowd>*>{&sections[0].crowds});

    const fs::path output = dir.path() / "report.html";
    ASSERT_TRUE(write_report_html(output, sections, dir.path()));
    const std::string page = read_text(output);
    EXPECT_NE(page.find("<code class=\"file-path\">src/CardBox.tsx</code>"), std::string::npos);
    // The single crowd scores 7.5, which the page counts as high severity.
    EXPECT_NE(page.find("Review 1 high-severity naming crowds"), std::string::npos);
    EXPECT_NE(page.find("[\"src/Card.tsx\",0.5]"), std::string::npos);
    EXPECT_EQ(page.find("context_type"), std::string::npos);
}

TEST(ReportFileWriter, TellsThePageWhetherAnySectionHasTauriCommands) {
    // Makes a section with one change applied, so that a table row shows only what sets it apart.
    const auto with = [](auto change) {
        ReportSection s = section("r");
        change(s);
        return s;
    };
    // Each row that expects true sets one field in one section, which proves that the field is
    // enough by itself. The two count rows show that either number above zero will do, and the
    // "missing handler" row that the section need not be the first.
    const struct {
        const char* name;
        std::vector<ReportSection> sections;
        bool tauri;
    } cases[] = {
        {"no sections", {}, false},
        {"nothing Tauri", {section("a"), section("b")}, false},
        {"missing handler", {section("a"), with([](ReportSection& s) { s.missing_handlers.push_back({}); })}, true},
        {"unregistered handler", {with([](ReportSection& s) { s.unregistered_handlers.push_back({}); })}, true},
        {"unused handler", {with([](ReportSection& s) { s.unused_handlers.push_back({}); })}, true},
        {"bridge", {with([](ReportSection& s) { s.command_bridges.push_back({"c", {}, {}, "ok", "", "", {}}); })},
         true},
        {"frontend count", {with([](ReportSection& s) { s.command_counts = {1, 0}; })}, true},
        {"backend count", {with([](ReportSection& s) { s.command_counts = {0, 2}; })}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const Recorded recorded = write_recorded(dir.path() / "report.html", c.sections, dir.path());
        ASSERT_TRUE(recorded.result);
        ASSERT_TRUE(recorded.input.has_value());
        EXPECT_EQ(recorded.input->tauri, c.tauri);
        EXPECT_EQ(recorded.input->sections.size(), c.sections.size());
        // The first and last names pin the order of the script list, which the page relies on to
        // load the scripts in turn.
        EXPECT_EQ(recorded.input->script_names[0], "corvane-cytoscape.min.js");
        EXPECT_EQ(recorded.input->script_names[5], "corvane-cytoscape-cose-bilkent.js");
    }
}

TEST(ReportFileWriter, TheNearestAtlasOnTheWayUpToTheProjectRootIsAttachedToEverySection) {
    TempDir dir;
    put_manifest(dir, "a/b/.corvane");
    put_manifest(dir, "a/.corvane");
    const fs::path root = dir.path() / "a";

    const Recorded nearest = write_recorded(root / "b" / "report.html", {section("x"), section("y")}, root);
    // Both a/b and a hold an atlas; the search starts in the report's directory and stops at the
    // first one it finds.
    EXPECT_EQ(atlas_dir_seen(nearest), "a/b/.corvane");
    ASSERT_EQ(nearest.input->sections.size(), 2U);
    EXPECT_EQ(nearest.input->sections[1].context_atlas, nearest.input->sections[0].context_atlas);
    // The value comes from the one card in kManifest, so the cards are parsed too and not just the
    // directory.
    EXPECT_EQ(nearest.input->sections[0].context_atlas->cards.at(0).lines, 3U);

    fs::remove_all(dir.path() / "a/b/.corvane");
    // The search now climbs from a/b/c through a/b to a. The project root itself still counts as a
    // place to look.
    EXPECT_EQ(atlas_dir_seen(write_recorded(root / "b" / "c" / "report.html", {section("x")}, root)), "a/.corvane");
}

TEST(ReportFileWriter, TheAtlasIsNeverTakenFromAboveTheProjectRoot) {
    TempDir dir;
    put_manifest(dir, ".corvane");
    const fs::path root = dir.path() / "project";
    // The search passes project/out and project and stops there, although the directory above
    // holds a manifest.
    EXPECT_EQ(atlas_dir_seen(write_recorded(root / "out" / "report.html", {section("x")}, root)), std::nullopt);

    // A report outside the project (the cache) looks beside itself, then in
    // the project root's own .corvane, never above it.
    const fs::path cache = dir.path() / "cache" / "p1";
    // That same manifest also lies above the cache directory, and it is not found from this side
    // either.
    EXPECT_EQ(atlas_dir_seen(write_recorded(cache / "report.html", {section("x")}, root)), std::nullopt);
    put_manifest(dir, "project/.corvane");
    EXPECT_EQ(atlas_dir_seen(write_recorded(cache / "report.html", {section("x")}, root)), "project/.corvane");
    put_manifest(dir, "cache/p1/.corvane");
    // Both places now hold an atlas, and the one beside the report goes before the project root's.
    EXPECT_EQ(atlas_dir_seen(write_recorded(cache / "report.html", {section("x")}, root)), "cache/p1/.corvane");
}

TEST(ReportFileWriter, AReportInsideDotCorvaneTakesOnlyItsContextAtlas) {
    TempDir dir;
    const fs::path repo = dir.path() / "r";
    // The place an ordinary search from the report's directory would try first: a .corvane inside
    // the .corvane.
    put_manifest(dir, "r/.corvane/.corvane");
    put_manifest(dir, ".corvane");
    const Recorded recorded = write_recorded(repo / ".corvane" / "report.html", {section("x")}, repo);
    EXPECT_EQ(atlas_dir_seen(recorded), std::nullopt) << "no .corvane/.corvane and no climbing";
    EXPECT_TRUE(fs::is_regular_file(repo / ".corvane" / "corvane-dagre.min.js"));

    // Now the atlas lies directly in the report's own directory. It has no message and no cards,
    // so the manifest is accepted without them.
    dir.write("r/.corvane/context-atlas/manifest.json",
              R"({"atlas_dir":"inside","manifest":"m","manifest_json":"j","recommended_start":"s"})");
    EXPECT_EQ(atlas_dir_seen(write_recorded(repo / ".corvane" / "report.html", {section("x")}, repo)), "inside");
}

TEST(ReportFileWriter, AnUnusableManifestLeavesTheSectionsTheirOwnAtlas) {
    ReportSection own = section("x");
    own.context_atlas = ContextAtlasInfo{"own", "m", "j", "s", "hi", {}};
    // In turn: broken JSON, an object without atlas_dir, a wrong top-level type, and bytes that
    // are not UTF-8. The write has to succeed with each, as atlas_dir_seen expects.
    for (const char* manifest : {"{not json", R"({"manifest":"m","manifest_json":"j","recommended_start":"s"})",
                                 "[]", "\xff\xfe"}) {
        SCOPED_TRACE(manifest);
        TempDir dir;
        dir.write("p/.corvane/context-atlas/manifest.json", manifest);
        put_manifest(dir, ".corvane");  // farther up: never tried once a nearer one exists
        EXPECT_EQ(atlas_dir_seen(write_recorded(dir.path() / "p" / "report.html", {own}, dir.path())), "own");
    }
}

// A page made ahead is written from its own copy of the sections, nothing on
// disk before the write, and made again when the atlas appeared or went in
// between (a section then keeps its own atlas).
TEST(ReportFileWriter, APreparedPageIsWrittenWithTheAtlasFoundAtTheWrite) {
    ReportSection own = section("x");
    own.context_atlas = ContextAtlasInfo{"own", "m", "j", "s", "hi", {}};
    for (const bool appears : {true, false}) {
        SCOPED_TRACE(appears ? "atlas appears" : "atlas goes");
        TempDir dir;
        const fs::path output = dir.path() / "p" / "report.html";
        if (!appears) put_manifest(dir, "p/.corvane");
        // Filled by the view on each call. The view keeps a reference to it and runs again inside
        // write, so it has to outlive write.
        std::vector<std::string> atlases_rendered;
        PreparedReportHtml write;
        {
            // The block ends the life of the sections before write is called, so a reference kept
            // to them would dangle by then.
            const std::vector<ReportSection> sections{own};
            write = prepare_report_html_with_page(output, sections, dir.path(), [&](const ReportPageInput& input) {
                const auto& atlas = input.sections.front().context_atlas;
                atlases_rendered.push_back(atlas ? atlas->atlas_dir : "none");
                return html::element("html").text(atlases_rendered.back());
            });
        }
        EXPECT_FALSE(fs::exists(output));
        EXPECT_FALSE(fs::exists(dir.path() / "p" / "corvane-dagre.min.js"));
        if (appears) put_manifest(dir, "p/.corvane");
        else fs::remove_all(dir.path() / "p" / ".corvane");
        // The turn is granted at once; the change of atlas lies between preparing and writing.
        ASSERT_TRUE(write([] { return success(); }));
        const std::string expected = appears ? "p/.corvane" : "own";
        EXPECT_EQ(read_text(output), "<!DOCTYPE html>\n<html>" + expected + "</html>");
        // One rendering when prepared and one at the write. When the atlas appears they are "own",
        // then "p/.corvane"; when it goes, the other way round.
        EXPECT_EQ(atlases_rendered.size(), 2U);
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "p" / "corvane-dagre.min.js"));
    }
}

// The step writes the page under no name and shows nothing before its turn:
// no scripts, no page; an atlas written while it waits has the page made
// again, and a refused turn leaves the previous report.
TEST(ReportFileWriter, APreparedPageWaitsForItsTurn) {
    for (const bool atlas_meanwhile : {false, true}) {
        SCOPED_TRACE(atlas_meanwhile ? "atlas written meanwhile" : "same atlas");
        TempDir dir;
        const fs::path output = dir.write("p/report.html", "previous");
        int made = 0;
        const PreparedReportHtml write = prepare_report_html_with_page(
            output, {section("x")}, dir.path(), [&](const ReportPageInput& input) {
                ++made;
                // The element's name tells from the file alone whether the page was made with an
                // atlas.
                return html::element(input.sections.front().context_atlas ? "with" : "without");
            });
        bool waited = false;
        // These checks run inside the turn, at the last moment before anything is to be shown. An
        // atlas planted here comes after the page was made, so it tests the look that follows the
        // wait.
        ASSERT_TRUE(write([&]() -> Result<void> {
            waited = true;
            EXPECT_EQ(read_text(output), "previous");
            EXPECT_FALSE(fs::exists(dir.path() / "p" / "corvane-dagre.min.js"));
            if (atlas_meanwhile) put_manifest(dir, "p/.corvane");
            return success();
        }));
        EXPECT_TRUE(waited);
        EXPECT_EQ(read_text(output),
                  atlas_meanwhile ? "<!DOCTYPE html>\n<with></with>" : "<!DOCTYPE html>\n<without></without>");
        // With the same atlas the page made ahead is used as it is; making it again would be
        // wasted work.
        EXPECT_EQ(made, atlas_meanwhile ? 2 : 1);
        EXPECT_TRUE(fs::is_regular_file(dir.path() / "p" / "corvane-dagre.min.js"));
    }
    TempDir dir;
    const fs::path output = dir.write("p/report.html", "previous");
    const PreparedReportHtml write = prepare_report_html(output, {section("x")}, dir.path());
    const Result<void> refused = write([] { return Error::custom(ErrorKind::Other, "not now"); });
    ASSERT_FALSE(refused);
    // The callback's error comes back unchanged, so the caller can tell a refusal from a failed
    // write.
    EXPECT_EQ(refused.error().message, "not now");
    EXPECT_EQ(read_text(output), "previous");
    for (const auto& entry : fs::directory_iterator(dir.path() / "p")) {
        EXPECT_EQ(entry.path().filename().string().find("corvane_tmp"), std::string::npos) << entry.path();
    }
}

// The page's scripts go beside it, in the working directory.
TEST(ReportFileWriter, ABareFileNameWritesTheReportAndItsScriptsInTheWorkingDirectory) {
    TempDir dir;
    put_manifest(dir, ".corvane");
    const fs::path before = fs::current_path();
    fs::current_path(dir.path());
    const Recorded recorded = write_recorded("report.html", {section("x")}, dir.path());
    // Restored before any expectation, so that a failure below cannot leave later tests in a
    // temporary directory.
    fs::current_path(before);
    // A bare name has no parent path, yet the atlas is still looked for in the working directory,
    // which is the project root here.
    EXPECT_EQ(atlas_dir_seen(recorded), ".corvane");
    EXPECT_EQ(read_text(dir.path() / "report.html"), "<!DOCTYPE html>\n<html></html>");
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "corvane-dagre.min.js"));
}

}  // namespace
}  // namespace corv::reports
