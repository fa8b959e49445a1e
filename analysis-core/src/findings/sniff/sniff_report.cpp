/*
 * Turns a sniff report into text for a terminal or into a JSON value. The text path prints a
 * section just when its list holds something, in the order twins, dead parrots, crowds, by handing
 * one output string from printer to printer, and closes with a total. The JSON path copies the
 * lists uncut and keeps an uncomputed section apart from an empty one. Both paths take their
 * counts from the same two helpers, so the summary numbers agree even where the text leaves
 * entries out.
 */
#include "findings/sniff/sniff_report.h"

#include <fmt/format.h>

#include <map>
#include <string_view>

#include "output/visible_text.h"

namespace corv::analyzer::findings {

namespace {

using output::visible;

// Each cap serves as a loop bound and again in the subtraction that counts what was left out. The
// sizes are unsigned, so each subtraction sits behind a `size > cap` test; without it a short list
// would wrap round to a huge number.
constexpr std::size_t kTwinGroupsShown = 20;
constexpr std::size_t kParrotFilesShown = 10;
constexpr std::size_t kParrotsShownPerFile = 3;
constexpr std::size_t kCrowdsShown = 5;
constexpr std::size_t kMembersShown = 5;

// Absent and empty both count as 0, which suits totals and the text; code that must tell them
// apart tests the optional itself.
template <class T>
std::size_t count_of(const std::optional<std::vector<T>>& section) {
    return section ? section->size() : 0;
}

void print_twins(const std::vector<ExactTwin>& twins, std::string& out) {
    out += fmt::format("\U0001F4CD TWINS (same name, different files) - {} found\n", twins.size());
    out += "   Consider: consolidate or rename to avoid import confusion\n\n";
    for (std::size_t i = 0; i < twins.size() && i < kTwinGroupsShown; ++i) {
        out += fmt::format("   {} ({} locations)\n", visible(twins[i].name), twins[i].locations.size());
        // Locations are not capped: a group that is shown lists all of its places, and the limit
        // applies to groups alone.
        for (const TwinLocation& location : twins[i].locations) {
            out += fmt::format("   \u251c\u2500 {}:{}\n", visible(location.file_path), location.line);
        }
        out += "\n";
    }
    // With 23 groups the loop prints 20 and this line reports 3.
    if (twins.size() > kTwinGroupsShown) {
        out += fmt::format(
            "   {} additional twin group(s) omitted in sniff summary; use `corv findings` for full truth\n\n",
            twins.size() - kTwinGroupsShown);
    }
}

// Groups the parrots by file first, because the limits work per file and the input need not have a
// file's entries side by side. The map also makes the files come out in path order, while parrots
// within a file keep their input order.
void print_dead_parrots(const std::vector<DeadParrot>& parrots, std::string& out) {
    out += fmt::format("\U0001F4CD DEAD PARROTS (unused exports) - {} found\n", parrots.size());
    out += "   Consider: remove if truly unused, or document if external API\n\n";
    // Keys and pointers borrow from `parrots`, so the map must not outlive it and the vector must
    // not change meanwhile.
    std::map<std::string_view, std::vector<const DeadParrot*>> by_file;
    for (const DeadParrot& parrot : parrots) by_file[parrot.file_path].push_back(&parrot);
    std::size_t files = 0;
    for (const auto& [file, listed] : by_file) {
        // The test uses the count before the increment: files 1 to 10 see 0 to 9 and are printed,
        // the eleventh sees 10 and ends the loop.
        if (files++ == kParrotFilesShown) break;
        for (std::size_t i = 0; i < listed.size() && i < kParrotsShownPerFile; ++i) {
            out += fmt::format("   {} in {}:{}\n", visible(listed[i]->name), visible(file), listed[i]->line);
        }
        // A file with 5 dead exports gets 3 lines and then a note of 2 more.
        if (listed.size() > kParrotsShownPerFile) {
            out += fmt::format("   {} additional dead export(s) omitted for {} in sniff summary\n",
                               listed.size() - kParrotsShownPerFile, visible(file));
        }
    }
    // Counts whole files that were skipped, not their exports: 12 files give 2 here.
    if (by_file.size() > kParrotFilesShown) {
        out += fmt::format("   {} additional file(s) with dead exports omitted in sniff summary\n",
                           by_file.size() - kParrotFilesShown);
    }
    out += "\n";
}

void print_crowds(const std::vector<Crowd>& crowds, std::string& out) {
    out += fmt::format("\U0001F4CD CROWDS (similar files) - {} groups\n", crowds.size());
    out += "   Consider: these files share many dependencies, possible duplication\n\n";
    for (std::size_t i = 0; i < crowds.size() && i < kCrowdsShown; ++i) {
        const Crowd& crowd = crowds[i];
        // Groups are numbered from 1 for the reader, in input order.
        out += fmt::format("   Group {}: {} pattern\n", i + 1, visible(crowd.pattern));
        for (std::size_t m = 0; m < crowd.members.size() && m < kMembersShown; ++m) {
            out += "   \u251c\u2500 " + visible(crowd.members[m].file) + "\n";
        }
        // The closing branch sign is drawn just for this note, so a crowd of 7 shows 5 members and
        // then "2 additional", and a crowd of 5 or fewer ends on an ordinary branch.
        if (crowd.members.size() > kMembersShown) {
            out += fmt::format("   \u2514\u2500 {} additional member(s) omitted in sniff summary\n",
                               crowd.members.size() - kMembersShown);
        }
        out += "\n";
    }
    if (crowds.size() > kCrowdsShown) {
        out += fmt::format(
            "   {} additional crowd group(s) omitted in sniff summary; use `corv findings` for full truth\n\n",
            crowds.size() - kCrowdsShown);
    }
}

}  // namespace

std::size_t sniff_total(const SniffReport& report) {
    return count_of(report.twins) + count_of(report.dead_parrots) + count_of(report.crowds);
}

std::string render_sniff_text(const SniffReport& report) {
    std::string out = "\U0001F415 SNIFFING FOR CODE SMELLS...\n\n";
    // A count above 0 also proves that the optional holds a list, which makes the dereference
    // valid here and in the two lines below.
    if (count_of(report.twins) > 0) print_twins(*report.twins, out);
    if (count_of(report.dead_parrots) > 0) print_dead_parrots(*report.dead_parrots, out);
    if (count_of(report.crowds) > 0) print_crowds(*report.crowds, out);
    // The total comes from the full lists, so it includes entries the printers above left out.
    const std::size_t total = sniff_total(report);
    out += fmt::format("Summary: {} smells found. These are hints, not verdicts - you decide what matters.\n", total);
    if (total == 0) out += "\n[OK] No code smells detected - codebase looks clean!\n";
    return out;
}

nlohmann::json sniff_to_json(const SniffReport& report) {
    // Starts as null and becomes an array once the section is known to exist, so a computed
    // section without findings is written as `[]` and not as null. The other two sections follow
    // the same pattern.
    nlohmann::json twins = nullptr;
    if (report.twins) {
        twins = nlohmann::json::array();
        for (const ExactTwin& twin : *report.twins) {
            nlohmann::json locations = nlohmann::json::array();
            for (const TwinLocation& location : twin.locations) {
                locations.push_back({{"file", location.file_path}, {"kind", location.kind}, {"line", location.line}});
            }
            twins.push_back({{"locations", std::move(locations)}, {"name", twin.name}});
        }
    }
    nlohmann::json parrots = nullptr;
    if (report.dead_parrots) {
        parrots = nlohmann::json::array();
        for (const DeadParrot& parrot : *report.dead_parrots) {
            parrots.push_back(
                {{"file", parrot.file_path}, {"kind", parrot.kind}, {"line", parrot.line}, {"name", parrot.name}});
        }
    }
    nlohmann::json crowds = nullptr;
    if (report.crowds) {
        crowds = nlohmann::json::array();
        for (const Crowd& crowd : *report.crowds) {
            nlohmann::json members = nlohmann::json::array();
            // Members are reduced to their file paths, a plain array of strings.
            for (const CrowdMember& member : crowd.members) members.push_back(member.file);
            crowds.push_back({{"members", std::move(members)}, {"pattern", crowd.pattern}, {"size", crowd.members.size()}});
        }
    }
    // The summary gives 0 for an uncomputed section, so a reader must look at the section's own
    // value, null or array, to tell the two cases apart.
    return {{"crowds", std::move(crowds)},
            {"dead_parrots", std::move(parrots)},
            {"summary",
             {{"crowds", count_of(report.crowds)},
              {"dead_parrots", count_of(report.dead_parrots)},
              {"total", sniff_total(report)},
              {"twins", count_of(report.twins)}}},
            {"twins", std::move(twins)}};
}

}  // namespace corv::analyzer::findings
