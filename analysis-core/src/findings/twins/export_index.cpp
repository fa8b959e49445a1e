#include "findings/twins/export_index.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/parallel_text_numbers.h"
#include "common/text/text_numbers.h"
#include "discover/file_classifiers.h"

namespace corv::analyzer::findings {

namespace {

// One file's (or path's) work is too small to be a task of its own.
constexpr std::size_t kIndexesPerRun = 256;

// `each(i)` for every index below `count`, runs of indexes side by side.
template <class Each>
void for_each_index(std::size_t count, const Each& each) {
    concurrency::run_in_blocks(count, kIndexesPerRun, [&](std::size_t, std::size_t begin, std::size_t end) {
        for (std::size_t i = begin; i < end; ++i) each(i);
    });
}

bool exports_nothing(const snapshot::FileAnalysis& file, bool include_tests) {
    return file.exports.empty() || file.language == "make" ||
           (!include_tests && (file.is_test || is_test_path(file.path)));
}

bool is_indexed(const snapshot::FileAnalysis& file, const snapshot::ExportSymbol& symbol) {
    return file.language != "shell" || symbol.kind == "function";
}

// An entry of one path's row: its place in the index, its name's hash and,
// when short, the name itself, so that an import finds and counts its entry
// within this one record (the entries and their names lie far apart).
constexpr std::size_t kInlineName = 15;

struct alignas(32) RowMember {
    std::uint64_t hash = 0;
    std::uint32_t place = 0;
    std::uint32_t import_count = 0;  // written to the entry once every import is counted
    std::uint8_t name_size = 0;      // past kInlineName: the name is only in the entry
    std::array<char, kInlineName> name{};

    RowMember() = default;
    RowMember(std::uint64_t name_hash, std::size_t at, std::string_view text)
        : hash(name_hash), place(static_cast<std::uint32_t>(at)),
          name_size(static_cast<std::uint8_t>(std::min(text.size(), kInlineName + 1))) {
        if (text.size() <= kInlineName) std::copy(text.begin(), text.end(), name.begin());
    }

    bool names(std::string_view text, const std::vector<ExportIndexEntry>& entries) const {
        if (name_size <= kInlineName) return text == std::string_view(name.data(), name_size);
        return text.size() > kInlineName && entries[place].name == text;
    }
};

// A row of up to this many members is searched in place; a longer one is
// sorted by hash and searched by halves, so that a path exporting thousands
// of names costs no more per lookup.
constexpr std::size_t kListLimit = 16;

void sort_if_long(std::span<RowMember> row) {
    if (row.size() <= kListLimit) return;
    std::sort(row.begin(), row.end(),
              [](const RowMember& a, const RowMember& b) { return a.hash < b.hash || (a.hash == b.hash && a.place < b.place); });
}

RowMember* find_in_row(std::span<RowMember> row, std::uint64_t hash, std::string_view name,
                       const std::vector<ExportIndexEntry>& entries) {
    auto it = row.begin();
    if (row.size() > kListLimit) {
        it = std::lower_bound(row.begin(), row.end(), hash, [](const RowMember& m, std::uint64_t h) { return m.hash < h; });
    }
    for (; it != row.end(); ++it) {
        if (it->hash == hash && it->names(name, entries)) return &*it;
        if (row.size() > kListLimit && it->hash != hash) break;
    }
    return nullptr;
}

// The index's entries of each path (path numbers from the files' paths,
// in file order), found by name.
struct PathRows {
    std::vector<std::size_t> begin;  // by path number, then one past the last row
    std::vector<RowMember> members;  // the rows one after the other

    std::span<RowMember> row(std::uint32_t path) {
        return std::span(members).subspan(begin[path], begin[path + 1] - begin[path]);
    }
};

// Each file's own entries, side by side in file order: a name exported
// twice keeps the later export in the earlier place.
struct OwnEntries {
    std::vector<ExportIndexEntry> entries;
    std::vector<RowMember> members;    // by place: the entry's name hash and place
    std::vector<std::size_t> offsets;  // by file, then the end
};

// Writes the file's entries from `out` on (with their members, placed from
// `first_place` on) and answers how many there are.
std::size_t write_own_entries(const snapshot::FileAnalysis& file, std::size_t indexed, ExportIndexEntry* out,
                              RowMember* members, std::size_t first_place) {
    std::optional<text::TextNumbers> names;  // a long file's names, numbered by their first export
    if (indexed > kListLimit) names.emplace(indexed);
    std::size_t written = 0;
    for (const snapshot::ExportSymbol& symbol : file.exports) {
        if (!is_indexed(file, symbol)) continue;
        const std::uint64_t hash = text::TextNumbers::hash(symbol.name);
        std::size_t at = written;
        if (names) {
            at = names->number(symbol.name, hash);
        } else {
            for (std::size_t known = 0; known < written; ++known) {
                if (members[known].hash == hash && out[known].name == symbol.name) {
                    at = known;
                    break;
                }
            }
        }
        out[at] = ExportIndexEntry{symbol.name, symbol.kind, file.path, symbol.line.value_or(0), 0, hash};
        members[at] = RowMember(hash, first_place + at, symbol.name);
        if (at == written) ++written;
    }
    return written;
}

OwnEntries own_entries(const std::vector<snapshot::FileAnalysis>& files, bool include_tests) {
    std::vector<std::size_t> indexed(files.size(), 0);  // at most, before a name exported twice is merged
    for_each_index(files.size(), [&](std::size_t i) {
        const snapshot::FileAnalysis& file = files[i];
        if (exports_nothing(file, include_tests)) return;
        indexed[i] = file.language == "shell"
                         ? static_cast<std::size_t>(std::count_if(file.exports.begin(), file.exports.end(),
                                                                  [&](const auto& symbol) { return is_indexed(file, symbol); }))
                         : file.exports.size();
    });
    OwnEntries own;
    own.offsets.assign(files.size() + 1, 0);
    for (std::size_t i = 0; i < files.size(); ++i) own.offsets[i + 1] = own.offsets[i] + indexed[i];
    own.entries.resize(own.offsets.back());
    own.members.resize(own.offsets.back());
    std::vector<std::size_t> kept(files.size(), 0);
    for_each_index(files.size(), [&](std::size_t i) {
        if (indexed[i] == 0) return;
        const std::size_t at = own.offsets[i];
        kept[i] = write_own_entries(files[i], indexed[i], &own.entries[at], &own.members[at], at);
    });
    if (std::equal(kept.begin(), kept.end(), indexed.begin())) return own;

    // Some file exported a name twice: its later entries move up.
    std::size_t to = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::size_t from = own.offsets[i];
        own.offsets[i] = to;
        for (std::size_t k = 0; k < kept[i]; ++k, ++to) {
            own.entries[to] = own.entries[from + k];
            own.members[to] = own.members[from + k];
            own.members[to].place = static_cast<std::uint32_t>(to);
        }
    }
    own.offsets.back() = to;
    own.entries.resize(to);
    own.members.resize(to);
    return own;
}

// The paths of the files with entries side by side: each import's target
// is compared with one of them, and the records' own texts lie far apart.
class PackedPaths {
public:
    PackedPaths(const std::vector<snapshot::FileAnalysis>& files, const OwnEntries& own)
        : at_(files.size() + 1, 0), with_entries_(files.size(), false) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            with_entries_[i] = own.offsets[i] != own.offsets[i + 1];
            at_[i + 1] = at_[i] + (with_entries_[i] ? files[i].path.size() : 0);
        }
        text_.resize(at_.back());
        for_each_index(files.size(), [&](std::size_t i) {
            if (with_entries_[i]) std::copy(files[i].path.begin(), files[i].path.end(), text_.begin() + at_[i]);
        });
    }

    std::optional<std::string_view> path_of(std::size_t file) const {
        if (!with_entries_[file]) return std::nullopt;
        return std::string_view(text_.data() + at_[file], at_[file + 1] - at_[file]);
    }

private:
    std::vector<std::size_t> at_;  // by file, then the end
    std::vector<bool> with_entries_;
    std::vector<char> text_;
};

// Files of distinct paths: each path's row is its file's entries.
PathRows rows_of_distinct_paths(OwnEntries& own, const text::ParallelTextNumbers& paths) {
    PathRows rows;
    rows.begin.reserve(paths.first.size() + 1);
    for (const std::size_t file : paths.first) rows.begin.push_back(own.offsets[file]);
    rows.begin.push_back(own.offsets.back());
    rows.members = std::move(own.members);
    for_each_index(paths.first.size(), [&](std::size_t path) {
        sort_if_long(std::span(rows.members).subspan(rows.begin[path], rows.begin[path + 1] - rows.begin[path]));
    });
    return rows;
}

// A path of several records: its names, numbered by their first entry, and
// the place of each name.
struct MergedPath {
    text::TextNumbers names;
    std::vector<std::size_t> places;
};

// A path met twice: the files one after the other, the entries of a path
// met again merging into those of its first record (a name it had keeps
// its place, new names come last).
PathRows merge_repeated_paths(const std::vector<snapshot::FileAnalysis>& files, OwnEntries& own,
                              const text::ParallelTextNumbers& paths) {
    std::vector<std::size_t> records(paths.first.size(), 0);
    for (const std::uint32_t path : paths.numbers) {
        if (path != text::ParallelTextNumbers::kNone) ++records[path];
    }
    std::unordered_map<std::uint32_t, MergedPath> merged;
    std::vector<ExportIndexEntry> entries;
    entries.reserve(own.entries.size());
    std::vector<RowMember> members;        // by place
    std::vector<std::uint32_t> path_of;    // by place
    members.reserve(own.entries.size());
    path_of.reserve(own.entries.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::uint32_t path = paths.numbers[i];
        if (path == text::ParallelTextNumbers::kNone) continue;
        MergedPath* merging = records[path] > 1 ? &merged[path] : nullptr;
        for (std::size_t at = own.offsets[i]; at < own.offsets[i + 1]; ++at) {
            const std::uint64_t hash = own.members[at].hash;
            if (merging) {
                const std::uint32_t name = merging->names.number(own.entries[at].name, hash);
                if (name < merging->places.size()) {
                    entries[merging->places[name]] = own.entries[at];
                    continue;
                }
                merging->places.push_back(entries.size());
            }
            members.push_back(own.members[at]);
            members.back().place = static_cast<std::uint32_t>(entries.size());
            path_of.push_back(path);
            entries.push_back(own.entries[at]);
        }
    }

    // The rows: each path's members in index order.
    PathRows rows;
    rows.begin.assign(paths.first.size() + 1, 0);
    for (const std::uint32_t path : path_of) ++rows.begin[path + 1];
    for (std::size_t path = 0; path < paths.first.size(); ++path) rows.begin[path + 1] += rows.begin[path];
    rows.members.resize(members.size());
    std::vector<std::size_t> next(rows.begin.begin(), rows.begin.end() - 1);
    for (std::size_t place = 0; place < members.size(); ++place) rows.members[next[path_of[place]]++] = members[place];
    for (std::size_t path = 0; path < paths.first.size(); ++path) {
        sort_if_long(std::span(rows.members).subspan(rows.begin[path], rows.begin[path + 1] - rows.begin[path]));
    }
    own.entries = std::move(entries);
    return rows;
}

}  // namespace

std::vector<ExportIndexEntry> index_exports_by_symbol(const std::vector<snapshot::FileAnalysis>& files,
                                                      bool include_tests) {
    // The files' own entries are written side by side, each file at its
    // offset in file order; the paths of the files with entries are
    // numbered, and an import finds its target's row by path, then the
    // entry by name.
    OwnEntries own = own_entries(files, include_tests);
    const PackedPaths packed(files, own);
    const text::ParallelTextNumbers paths =
        text::number_in_parallel(files.size(), [&](std::size_t i) { return packed.path_of(i); });
    const std::size_t with_entries = static_cast<std::size_t>(std::count_if(
        paths.numbers.begin(), paths.numbers.end(), [](std::uint32_t path) { return path != text::ParallelTextNumbers::kNone; }));
    PathRows rows = paths.first.size() == with_entries ? rows_of_distinct_paths(own, paths)
                                                              : merge_repeated_paths(files, own, paths);
    std::vector<ExportIndexEntry>& entries = own.entries;

    // The counts are sums, the same whichever thread adds to them.
    for_each_index(files.size(), [&](std::size_t i) {
        for (const snapshot::ImportEntry& import : files[i].imports) {
            if (import.symbols.empty()) continue;
            const std::string_view target = import.resolved_path ? *import.resolved_path : import.source;
            const std::optional<std::uint32_t> path = paths.find(target);
            if (!path) continue;
            const std::span<RowMember> row = rows.row(*path);
            for (const snapshot::ImportSymbol& symbol : import.symbols) {
                const std::string_view name = symbol.is_default ? std::string_view("default") : symbol.name;
                if (RowMember* member = find_in_row(row, text::TextNumbers::hash(name), name, entries)) {
                    std::atomic_ref<std::uint32_t>(member->import_count).fetch_add(1, std::memory_order_relaxed);
                }
            }
        }
    });
    for_each_index(paths.first.size(), [&](std::size_t path) {
        for (const RowMember& member : rows.row(static_cast<std::uint32_t>(path))) {
            if (member.import_count != 0) entries[member.place].import_count = member.import_count;
        }
    });
    return std::move(entries);
}

}  // namespace corv::analyzer::findings
