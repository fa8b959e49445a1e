/*
 * Writes a context pack to disk as a set of Markdown cards, with a manifest in Markdown and JSON
 * and a receipt. The pack is turned into JSON once, cut into six payloads, and each payload is
 * rendered with the fixed texts of its card. write_context_atlas prepares the directories, renders
 * all cards, writes them and notes their sizes in the manifest, which is therefore written after
 * them; the receipt comes last. The card table ties it together: its order is that of the
 * payloads, the files and the reading path.
 */
#include "artifacts/context_atlas.h"

#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <string_view>

#include "artifacts/analysis_document/generation_stamp.h"
#include "artifacts/corvane_gitignore.h"
#include "common/json/value_writer.h"
#include "common/json/writer.h"
#include "common/text/utf8.h"
#include "output/markdown_code.h"
#include "snapshot/json_writer.h"
#include "support/fs_utils.h"

namespace corv::analyzer {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;  // objects print their members sorted by name

constexpr std::string_view kProtocol = "corvane.context_atlas.v1";
constexpr std::size_t kMaxPayloadLines = 1000;
constexpr mode_t kAtlasFileMode = 0644;

// `id` is the key for atlas_card_file, and `file` is the name inside the atlas directory. `why`
// and `saves_you_from` go into the manifest's table, `introduction` and `not_covered` into the
// card itself.
struct CardSpec {
    std::string_view id;
    std::string_view title;
    std::string_view file;
    std::string_view why;
    std::string_view saves_you_from;
    std::string_view introduction;
    std::string_view not_covered;
};

// The position counts: card_payloads returns its values in this order, the first card is the
// recommended start, and the README numbers its steps by it. A new card needs a payload at the
// same index and a larger size in each of the arrays of six. File names also stand as plain text
// in the `not_covered` texts and in the README, so a rename must reach those too.
constexpr std::array<CardSpec, 6> kCards{{
    {"core", "Core Map", "00-core-map.md", "Repo identity, current risk, authority labels, safe next commands.",
     "wrong project state, stale assumptions, unsafe first actions",
     "This card tells you where you are, what is risky, and what actions are safe next.",
     "This Core Map does not include dependency consumers, runtime entrypoints, or prior decisions. For code changes, "
     "read `01-structural-map.md` next."},
    {"structural", "Structural Map", "01-structural-map.md",
     "Files, symbols, imports, consumers, entrypoints; read before edits/refactors.",
     "missed consumers, wrong impact, blind dependency edits",
     "This card contains dependency and symbol topology for the selected scope.",
     "This Structural Map does not include runtime behavior, env contracts, or verification gates. Read "
     "`02-runtime-map.md` and `04-verification-gates.md` before changing behavior."},
    {"runtime", "Runtime Map", "02-runtime-map.md", "Runtime behavior, framework hints, env contracts, reachability.",
     "wrong tests, hidden runtime coupling, config mistakes",
     "This card contains runtime signals derived from semantic facts and framework bridges.",
     "This Runtime Map does not include prior decisions or full risk history. Read `03-memory-trail.md` when "
     "continuing work and `05-risk-register.md` before release decisions."},
    {"memory", "Memory Trail", "03-memory-trail.md",
     "Prior decisions, outcomes, tasks, and SORREL continuity when available.",
     "repeated work, forgotten decisions, reimplemented tasks",
     "This card contains continuity memory from SORREL if the overlay is available.",
     "This Memory Trail does not replace repo-verified facts. Re-check structural/runtime cards before editing."},
    {"verification", "Verification Gates", "04-verification-gates.md",
     "Commands and likely tests most relevant to validate changes.",
     "wrong validation path, skipped downstream checks, false confidence",
     "This card lists likely verification commands and tests derived from the current context.",
     "This Verification Gates card does not prove correctness by itself. Run the commands before release or submit."},
    {"risk", "Risk Register", "05-risk-register.md",
     "Hotspots, cache/snapshot health, stale assumptions, next risk-reducing actions.",
     "release blockers, high fan-in surprises, stale-cache decisions",
     "This card collects risk signals and recommended actions for the current context scope.",
     "This Risk Register does not include full source content. Use `corv slice`/`corv impact` for exact file-level "
     "surgery."},
}};

// The six payloads, taken from the pack's own JSON form so that every value
// has the same members and forms; nlohmann objects then sort the members.
std::array<Json, 6> card_payloads(const findings::ContextPack& pack) {
    Json whole;
    if (Result<std::string> text = findings::context_pack_to_json(pack); text) {
        // With exceptions turned off, text that does not parse gives a discarded value instead of
        // a throw.
        whole = Json::parse(*text, nullptr, false);
    }
    // Catches a failed conversion as well as a failed parse: the cards are then still made, with
    // null for every member.
    if (!whole.is_object()) whole = Json::object();
    auto member = [](const Json& object, std::string_view name) {
        // A member that does not exist reads as null, so the lookups below need no checks of their
        // own.
        const auto found = object.find(std::string(name));
        return found == object.end() ? Json(nullptr) : *found;
    };
    auto pick = [&](std::string_view section, std::initializer_list<std::string_view> names) {
        Json out = Json::object();
        const Json from = member(whole, section);
        // Each requested name gets an entry, null when the section or the member is missing.
        // Without a `memory` object that card's payload is {"entries": null, "source_chunks":
        // null}.
        for (std::string_view name : names) out[std::string(name)] = from.is_object() ? member(from, name) : Json();
        return out;
    };
    const Json risk = member(whole, "risk");
    const Json action = member(whole, "action");
    const Json authority = member(whole, "authority");

    // `risk` goes whole into the core, verification and risk cards, and `action` and `authority`
    // into core and risk, so a change to one of these shows in several cards.
    Json core = Json::object();
    core["schema_version"] = member(whole, "schema_version");
    core["project"] = pick("project", {"canonical_root", "branch", "commit", "snapshot_id"});
    core["risk"] = risk;
    core["action"] = action;
    core["authority"] = authority;

    Json verification = pick("action", {"next_safe_commands", "likely_tests"});
    verification["risk"] = risk;

    Json risk_register = Json::object();
    risk_register["risk"] = risk;
    risk_register["action"] = action;
    risk_register["authority"] = authority;

    // The order must match kCards, since payload and card are joined by index alone.
    return {core,
            pick("structural", {"files", "symbols", "imports", "consumers", "entrypoints"}),
            pick("runtime", {"idiom_tags", "dispatch_edges", "reachability", "env_contracts", "tauri_commands",
                             "tauri_events", "framework_hints"}),
            pick("memory", {"entries", "source_chunks"}),
            verification,
            risk_register};
}

// Either part may be missing by itself: branch `main` without a commit gives "main@unknown".
std::string snapshot_label(const findings::ContextPack& pack) {
    return pack.project.branch.value_or("unknown") + "@" + pack.project.commit.value_or("unknown");
}

// Path bytes need not be valid UTF-8, while the manifest's texts go into Markdown and JSON.
std::string display(const fs::path& path) { return text::from_utf8_lossy(path.string()); }

std::uint64_t line_count(std::string_view text) {
    std::uint64_t lines = 0;
    // Adds one for each line feed; a last line without one is counted below. So "a\nb" and
    // "a\nb\n" both give 2, and empty text gives 0.
    for (const char c : text) lines += c == '\n';
    if (!text.empty() && text.back() != '\n') ++lines;
    return lines;
}

// The payload block of a card: capped at 1000 lines, past that 999 lines and
// a note pointing at the full pack JSON.
std::string payload_block(const Json& payload) {
    std::string text = json::value_to_text(payload, json::Style::pretty);
    // The lines are views into `text`, which must stay alive and unchanged until the output is
    // built.
    std::vector<std::string_view> lines;
    std::string_view rest = text;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        if (line.ends_with('\r')) line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    // Exactly 1000 lines still go out whole.
    if (lines.size() <= kMaxPayloadLines) return text + "\n";
    std::string out;
    // Keeps indices 0 to 998, that is 999 lines, and leaves the thousandth for the note. A payload
    // of 1200 lines ends with "201 more line(s)". The cut falls between lines, so a truncated
    // block is no longer valid JSON.
    for (std::size_t index = 0; index + 1 < kMaxPayloadLines; ++index) (out += lines[index]) += '\n';
    out += "// truncated: " + std::to_string(lines.size() - (kMaxPayloadLines - 1)) +
           " more line(s); run `corv context --full --json` for raw data\n\n";
    return out;
}

// A directory the atlas may write into: created when missing, refused when a
// link or anything but a directory stands there.
Result<void> ensure_real_directory(const fs::path& dir) {
    // mkdir makes one level only, so the parent must exist. EEXIST says that something stands
    // there but not what, which the check below finds out.
    if (::mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) return Error::from_errno(errno);
    struct stat status {};
    // lstat, unlike stat, does not follow a link, so a link to a directory is refused too.
    if (::lstat(dir.c_str(), &status) != 0) return Error::from_errno(errno);
    if (!S_ISDIR(status.st_mode)) {
        return Error::custom(ErrorKind::InvalidInput, dir.string() + " is not a real directory");
    }
    return success();
}

// Each file is replaced atomically but not flushed to disk: every context
// run and every scan writes the atlas anew, and waiting for the disk would
// be most of its cost.
Result<void> write_atlas_file(const fs::path& path, std::string_view text) {
    return fs_utils::write_file_atomic(path, text, kAtlasFileMode, fs_utils::Flush::in_cache);
}

}  // namespace

// An unknown id gives an empty view. The views point at string literals, so they stay valid for
// the whole run.
std::string_view atlas_card_file(std::string_view id) {
    for (const CardSpec& card : kCards) {
        if (card.id == id) return card.file;
    }
    return {};
}

std::string atlas_generated_at() {
    // An empty stamp is replaced by the epoch, so the manifest always has a time in the same form.
    const std::string stamp = rfc3339_stamp(std::chrono::system_clock::now());
    return stamp.empty() ? std::string("1970-01-01T00:00:00Z") : stamp;
}

std::string render_atlas_card_markdown(const findings::ContextPack& pack, std::string_view title,
                                       std::string_view introduction, std::string_view not_covered,
                                       const Json& payload) {
    std::string out = "# " + std::string(title) + "\n\n";
    // A pack without a root shows "unknown" here, whereas the manifest falls back to the directory
    // that the atlas is written for.
    out += "Project: " + output::markdown_code_span(pack.project.canonical_root.value_or("unknown")) + "\n";
    out += "Snapshot: " + output::markdown_code_span(snapshot_label(pack)) + "\n\n";
    out += std::string(introduction) + "\n\n";
    const std::string block = payload_block(payload);
    // The fence is derived from the block it encloses, because payload strings may themselves
    // contain backticks that would close a fixed one. The block ends with a line feed, which puts
    // the closing fence on a line of its own.
    const std::string fence = output::markdown_code_fence(block);
    out += fence + "json\n" + block + fence + "\n\n";
    out += "## What this card does not cover\n\n";
    out += std::string(not_covered) + "\n";
    return out;
}

std::string atlas_readme_markdown(const ContextAtlasManifest& manifest) {
    std::string out = "# Corvane Vevazar Adara\n\n";
    out += "Project: " + output::markdown_code_span(manifest.project) + "\n";
    out += "Snapshot: " + output::markdown_code_span(manifest.snapshot) + "\n";
    out += "Generated: " + output::markdown_code_span(manifest.generated_at) + "\n\n";
    out +=
        "This atlas is precomputed repository understanding. It contains the repo map an agent would otherwise have "
        "to rediscover manually through search/open cycles.\n\n";
    out += "Tokens are cheaper than wrong assumptions.\n\n";
    out += "## Recommended Reading Path\n\n";
    out += "| Step | File | Lines | Why read it | Saves you from |\n";
    out += "|---:|---|---:|---|---|\n";
    for (std::size_t step = 0; step < manifest.cards.size(); ++step) {
        // The cells are put in as they are, so the card texts must not contain "|" or a line feed,
        // which would break the table row. Steps count from 0, like the numbers in the file names.
        const ContextAtlasCard& card = manifest.cards[step];
        out += "| " + std::to_string(step) + " | `" + card.path + "` | " + std::to_string(card.lines) + " | " +
               card.why + " | " + card.saves_you_from + " |\n";
    }
    out += "\n## Completeness\n\n";
    // The total follows the cards in the manifest: six cards give `0/6`.
    out += "Current reading state: `0/" + std::to_string(manifest.cards.size()) + "` context cards read.\n";
    out +=
        "A broad repo-level answer is incomplete until at least `00-core-map.md`, `01-structural-map.md`, and "
        "`02-runtime-map.md` have been read.\n";
    return out;
}

// Returns the manifest only when every write succeeded. The first failure ends the run with its
// error, and files written up to then stay.
Result<ContextAtlasManifest> write_context_atlas(const fs::path& root, const findings::ContextPack& pack) {
    const fs::path corvane_dir = root / ".corvane";
    const fs::path atlas_dir = corvane_dir / "context-atlas";
    // The outer directory comes first, since the inner one is created in it. `root` itself is not
    // created and must exist.
    if (Result<void> made = ensure_real_directory(corvane_dir); !made) return made.take_error();
    if (Result<void> made = ensure_real_directory(atlas_dir); !made) return made.take_error();
    // Done before the first atlas file is written, so no generated file appears ahead of the
    // ignore rule.
    if (Result<void> ignored = keep_generated_files_out_of_git(corvane_dir); !ignored) return ignored.take_error();

    ContextAtlasManifest manifest;
    manifest.protocol = kProtocol;
    manifest.status = "atlas_ready";
    // Set in advance, but the manifest files are written only once all six cards are in place.
    manifest.project = pack.project.canonical_root.value_or(display(root));
    manifest.snapshot = snapshot_label(pack);
    manifest.generated_at = atlas_generated_at();
    manifest.atlas_dir = display(atlas_dir);
    manifest.manifest = display(atlas_dir / "manifest.md");
    manifest.manifest_json = display(atlas_dir / "manifest.json");
    manifest.recommended_start = display(atlas_dir / kCards[0].file);
    manifest.message =
        "This atlas contains the repo understanding an agent would otherwise rediscover manually. Start with "
        "manifest.md, then read the recommended cards; broad repo-level answers are incomplete until core, "
        "structural, and runtime are read.";

    // All cards are rendered before the first is written, so the writing loop below has only file
    // errors to deal with.
    const std::array<Json, 6> payloads = card_payloads(pack);
    std::array<std::string, 6> texts;
    for (std::size_t index = 0; index < kCards.size(); ++index) {
        texts[index] = render_atlas_card_markdown(pack, kCards[index].title, kCards[index].introduction,
                                                  kCards[index].not_covered, payloads[index]);
    }
    for (std::size_t index = 0; index < kCards.size(); ++index) {
        const CardSpec& spec = kCards[index];
        // A failure here leaves the cards before this one new and the later ones as an earlier run
        // left them, if there was one.
        if (Result<void> w = write_atlas_file(atlas_dir / spec.file, texts[index]); !w) {
            return w.take_error();
        }
        // Lines and bytes are taken from the rendered text, so they include the heading and the
        // closing section, not only the payload.
        manifest.cards.push_back(ContextAtlasCard{std::string(spec.id), std::string(spec.title), std::string(spec.file),
                                                  line_count(texts[index]), texts[index].size(), std::string(spec.why),
                                                  std::string(spec.saves_you_from)});
    }
    // Needs `manifest.cards` complete, as the reading table and the card total are built from it.
    if (Result<void> w = write_atlas_file(atlas_dir / "manifest.md", atlas_readme_markdown(manifest)); !w) {
        return w.take_error();
    }
    Result<std::string> manifest_json = snapshot::to_pretty_json(manifest);
    if (!manifest_json) return manifest_json.take_error();
    if (Result<void> w = write_atlas_file(atlas_dir / "manifest.json", *manifest_json); !w) {
        return w.take_error();
    }
    Json receipt = Json::object();
    receipt["protocol"] = manifest.protocol;
    receipt["generated_at"] = manifest.generated_at;
    receipt["project"] = manifest.project;
    receipt["snapshot"] = manifest.snapshot;
    Json card_files = Json::array();
    for (const CardSpec& spec : kCards) card_files.push_back(std::string(spec.file));
    receipt["cards"] = std::move(card_files);
    // Written last, after the cards and both manifests. When an earlier step fails, the receipt of
    // a previous run stays, with its older `generated_at`.
    if (Result<void> w = write_atlas_file(atlas_dir / "receipt.json", json::value_to_text(receipt)); !w) {
        return w.take_error();
    }
    return manifest;
}

}  // namespace corv::analyzer
