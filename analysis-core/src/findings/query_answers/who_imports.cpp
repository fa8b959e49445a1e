/*
 * Answers which files import a target, given as a path, a symbol or a bare file name.
 * initial_targets turns the text into first targets, and walk_importers follows them through
 * re-exporting files to plain imports. The walk runs over one of two graphs: ScanningWalkGraph
 * compares the edges anew for each target, while ImporterIndex finds them in hash buckets and
 * remembers the outcome for later queries. Both give edges and index files in the same order, so
 * the walk takes the same course. The index fills its caches inside const methods;
 * importer_files_of fills them before it walks in parallel.
 */
#include "findings/query_answers/who_imports.h"

#include <algorithm>
#include <array>
#include <deque>
#include <bit>
#include <forward_list>
#include <limits>
#include <memory>
#include <optional>
#include <span>

#include "common/concurrency/indexed_tasks.h"
#include "common/text/matching.h"
#include "common/text/unicode.h"
#include "findings/query_answers/where_symbol.h"

namespace corv::analyzer::findings {

namespace {

// The ending alone decides how a text is treated: with one of these it names a file, without one
// the walk takes it for a folder and also tries its index files.
constexpr std::array<std::string_view, 8> kSourceExtensions = {".ts", ".tsx", ".js", ".jsx",
                                                               ".rs", ".py", ".astro", ".svelte"};

// The typed target without its leading "./" steps and trailing "/".
std::string_view trimmed_import_target(std::string_view text) {
    text = text::trim_start_matches(text, "./");
    while (text.ends_with('/')) text.remove_suffix(1);
    return text;
}

// The text before a final "/index.<ts|tsx|js|astro|svelte>".
std::optional<std::string_view> strip_index_suffix(std::string_view text) {
    constexpr std::string_view kIndexName = "/index.";
    const std::size_t dot = text.rfind('.');
    // Compared as dot + 1 so the subtraction below cannot wrap. A bare "index.ts" has its dot at
    // 5, and 6 is less than 7, so it has no folder to give. For "src/ui/index.ts" the dot is at
    // 12, name_start is 6 and the result is "src/ui".
    if (dot == std::string_view::npos || dot + 1 < kIndexName.size()) return std::nullopt;
    const std::size_t name_start = dot + 1 - kIndexName.size();
    if (text.substr(name_start, kIndexName.size()) != kIndexName) return std::nullopt;
    const std::string_view extension = text.substr(dot + 1);
    if (std::find(kIndexExtensions.begin(), kIndexExtensions.end(), extension) == kIndexExtensions.end()) {
        return std::nullopt;
    }
    return text.substr(0, name_start);
}

// The stem of a path is its last segment up to that segment's last "."; a
// last segment without "." leaves the whole path as the stem.
std::string_view path_stem(std::string_view path) {
    // "src/store.test.ts" gives "store.test", since only the last dot of the segment counts, while
    // "src/Makefile" gives the whole path and so is not found by the bare name "Makefile".
    const std::size_t slash = path.rfind('/');
    const std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = segment.rfind('.');
    return dot == std::string_view::npos ? path : segment.substr(0, dot);
}

std::string_view last_component(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The last two components ("dir/name"); nothing for a one-component path.
std::optional<std::string_view> last_two_components(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return std::nullopt;
    // The second search starts left of the last slash: "a/b/c" gives "b/c". With "a/b" there is no
    // earlier slash and the whole path is the answer, as it is for "/b", where the last slash is
    // at 0.
    const std::size_t before = path.rfind('/', slash == 0 ? std::string_view::npos : slash - 1);
    return slash == 0 || before == std::string_view::npos ? path : path.substr(before + 1);
}

// The query's first targets, as views of `target`, of snapshot paths or of
// the files in `declarations` (the declarers of a symbol target).
void initial_targets(const snapshot::Snapshot& snapshot, std::string_view target, QueryResult& declarations,
                     std::vector<std::string_view>& targets) {
    targets.clear();
    // A slash or a source extension makes the target a path, which is taken as typed without
    // checking that the snapshot has such a file. Anything else is tried as a symbol first and as
    // a file stem only when no declaration is found.
    if (text::contains(target, "/") || has_source_extension(target)) {
        targets.push_back(trimmed_import_target(target));
    } else {
        declarations = resolve_where_symbol(snapshot.files, target);
        // These views point into `declarations`, so the caller must keep it alive and unchanged
        // while it uses `targets`. A file that declares the symbol twice is added twice; the walk
        // drops the repeat.
        for (const QueryEntry& match : declarations.results) targets.push_back(match.file);
    const std::string_view trimmed = text::trim(target);
        if (targets.empty() && !trimmed.empty()) {
            for (const snapshot::FileAnalysis& file : snapshot.files) {
                if (path_stem(file.path) == trimmed) targets.push_back(file.path);
            }
        }
    }
    // The count is fixed before the loop because the loop appends to the same vector; the added
    // folders are not examined again. Thus "src/ui/index.ts" also starts the walk at "src/ui",
    // which is how an import of the folder is written.
    const std::size_t given = targets.size();
    for (std::size_t i = 0; i < given; ++i) {
        if (const std::optional<std::string_view> directory = strip_index_suffix(targets[i])) {
            targets.push_back(*directory);
        }
    }
}

// The edge target names the stem: equal, or ending with "/" + stem.
bool names_stem(std::string_view to, std::string_view stem) {
    // The slash check keeps matches to whole components: stem "b.ts" fits "lib/b.ts" but not
    // "lib/ab.ts". The size test comes first so that the index of the character before the stem
    // cannot wrap.
    return to == stem || (to.size() > stem.size() && to.ends_with(stem) && to[to.size() - stem.size() - 1] == '/');
}

// The worklist of one query: targets are taken last-added first, each
// followed once and at most the cap of them. A folder (no source
// extension) adds its index files; a matching edge that re-exports adds
// its barrel, any other is found. `graph` names targets by its own nodes.
template <class Graph>
void walk_importers(const Graph& graph, std::span<const typename Graph::Node> initial,
                    std::vector<typename Graph::Node>& stack, std::vector<typename Graph::Node>& seen,
                    std::vector<std::size_t>& found) {
    using Node = typename Graph::Node;
    // The working vectors are reset here, so callers can reuse them between queries, but `found`
    // is only appended to and must be cleared by the caller when it is reused.
    stack.assign(initial.begin(), initial.end());
    seen.clear();
    // At most the cap of targets is ever processed: a short list to search.
    const auto was_seen = [&seen](const Node& node) { return std::find(seen.begin(), seen.end(), node) != seen.end(); };
    while (!stack.empty() && seen.size() < kWhoImportsTargetCap) {
        const Node current = stack.back();
        stack.pop_back();
        // A target can be on the stack more than once, because it is marked as seen when taken and
        // not when pushed. Without this check a cycle of barrels would be followed until the stack
        // ran out, which it might not.
        if (was_seen(current)) continue;
        seen.push_back(current);
        // Index files are pushed before barrels, so barrels are taken first. The order matters: it
        // decides which targets fit under the cap and which edge of a file is found first.
        graph.for_each_index_file(current, [&](const Node& index_file) {
            if (!was_seen(index_file)) stack.push_back(index_file);
        });
        for (const std::size_t edge : graph.followed_edges(current)) {
            if (!graph.is_reexport(edge)) {
                // The same edge can be added again when it matches two followed targets, such as a
                // file and its folder. Callers remove such repeats per importing file.
                found.push_back(edge);
            } else if (const Node barrel = graph.importer(edge); !was_seen(barrel)) {
                stack.push_back(barrel);
            }
        }
    }
}

// One query's graph: targets are texts, and each followed target scans
// every edge.
class ScanningWalkGraph {
public:
    using Node = std::string_view;

    explicit ScanningWalkGraph(const snapshot::Snapshot& snapshot) : snapshot_(snapshot) {}

    template <class Push>
    void for_each_index_file(Node folder, Push push) const {
        if (has_source_extension(folder)) return;
        for (std::string_view extension : kIndexExtensions) {
            // The pushed node is a view of the new string. A forward_list never moves its
            // elements, so earlier views stay valid as names are added. They end with the graph,
            // so after a walk over a temporary graph its `stack` and `seen` must not be read.
            push(folder_indexes_.emplace_front(std::string(folder) + "/index." + std::string(extension)));
        }
    }

    std::vector<std::size_t> followed_edges(Node target) const {
        const std::string_view stem = trimmed_import_target(target);
        const std::optional<std::string_view> directory = strip_index_suffix(stem);
        std::vector<std::size_t> edges;
        for (std::size_t edge = 0; edge < snapshot_.edges.size(); ++edge) {
            const std::string_view to = trimmed_import_target(snapshot_.edges[edge].to);
            // Both tests are made for one edge at a time, so an edge that fits the file and its
            // folder is listed once and the list stays in graph order.
            if (names_stem(to, stem) || (directory && names_stem(to, *directory))) edges.push_back(edge);
        }
        return edges;
    }

    bool is_reexport(std::size_t edge) const { return snapshot::is_reexport_label(snapshot_.edges[edge].label); }
    Node importer(std::size_t edge) const { return snapshot_.edges[edge].from; }

private:
    const snapshot::Snapshot& snapshot_;
    mutable std::forward_list<std::string> folder_indexes_;  // owns the index-file names tried for folders
};

// Found edges by importing file, the first found of each file kept.
std::vector<std::size_t> first_edge_per_file(const snapshot::Snapshot& snapshot, std::vector<std::size_t> found) {
    const auto from = [&snapshot](std::size_t edge) -> std::string_view { return snapshot.edges[edge].from; };
    // The stable sort keeps edges of the same file in the order they were found, and unique then
    // keeps the first. Edges 7 (b.ts), 2 (a.ts) and 5 (b.ts) become 2 and 7, so the answer is
    // ordered by file path.
    std::stable_sort(found.begin(), found.end(), [&from](std::size_t a, std::size_t b) { return from(a) < from(b); });
    found.erase(std::unique(found.begin(), found.end(), [&from](std::size_t a, std::size_t b) { return from(a) == from(b); }),
                found.end());
    return found;
}

QueryResult result_of(const snapshot::Snapshot& snapshot, std::string_view target,
                      const std::vector<std::size_t>& edges) {
    QueryResult result{.kind = "who-imports", .target = std::string(target), .results = {}};
    result.results.reserve(edges.size());
    for (std::size_t position : edges) {
        const snapshot::GraphEdge& edge = snapshot.edges[position];
        // Edges are matched by target only, so the entry has no line and the context carries the
        // edge's label.
        result.results.push_back({edge.from, std::nullopt, "imports via " + edge.label});
    }
    return result;
}

// An edge target's key in the buckets for stems of two or more components.
std::optional<std::string_view> parent_and_name_key(std::string_view stem) { return last_two_components(stem); }
// Has a value for any stem; the optional only gives it the form bucket_edges expects of a key
// function.
std::optional<std::string_view> name_key(std::string_view stem) { return last_component(stem); }

std::size_t bucket_hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

// Whether the buckets by last component serve a followed target's text.
bool needs_name_buckets(std::string_view text) {
    // Must choose as add_edges_to does, for the stem and for its folder: "ui/index.ts" has two
    // components, but its folder "ui" has one and needs the buckets by last component.
    const std::string_view stem = trimmed_import_target(text);
    if (!last_two_components(stem)) return true;
    const std::optional<std::string_view> directory = strip_index_suffix(stem);
    return directory && !last_two_components(*directory);
}

}  // namespace

bool has_source_extension(std::string_view text) {
    return text.size() >= 3 && text::ends_with_any(text, kSourceExtensions);
}

// Files edge numbers by key hash with a counting sort: the edges of bucket b lie at starts[b] up
// to starts[b + 1]. Different keys may share a bucket, so a reader must still compare the stems.
// Edge numbers are kept in 32 bits, which bounds the number of edges.
template <class KeyOf>
ImporterIndex::EdgeBuckets ImporterIndex::bucket_edges(const std::vector<std::string_view>& stems, KeyOf key_of) {
    constexpr std::uint32_t kUnfiled = std::numeric_limits<std::uint32_t>::max();
    EdgeBuckets buckets;
    // A power of two minus one lets "&" pick the bucket: 5 stems give 8 buckets and mask 7. No
    // stems still give one empty bucket, so a lookup needs no special case.
    buckets.mask = std::bit_ceil(std::max<std::size_t>(stems.size(), 1)) - 1;
    std::vector<std::uint32_t> bucket_of(stems.size(), kUnfiled);
    concurrency::run_in_blocks(stems.size(), 16384, [&](std::size_t, std::size_t first, std::size_t last) {
        for (std::size_t edge = first; edge < last; ++edge) {
            if (const std::optional<std::string_view> key = key_of(stems[edge])) {
                // Each task writes just the entries of its own edges, so the blocks need no lock.
                // A stem without a key stays kUnfiled and is left out of these buckets.
                bucket_of[edge] = static_cast<std::uint32_t>(bucket_hash(*key) & buckets.mask);
            }
        }
    });
    buckets.starts.assign(buckets.mask + 2, 0);
    for (const std::uint32_t bucket : bucket_of) {
        if (bucket != kUnfiled) ++buckets.starts[bucket + 1];
    }
    // Counts sit one place to the right, so a running sum turns them into starts: {0,2,0,1,0}
    // becomes {0,2,2,3,3}, where bucket 1 is empty and bucket 2 holds one edge.
    for (std::size_t bucket = 0; bucket <= buckets.mask; ++bucket) buckets.starts[bucket + 1] += buckets.starts[bucket];
    buckets.edges.resize(buckets.starts.back());
    std::vector<std::uint32_t> next(buckets.starts.begin(), buckets.starts.end() - 1);
    // Going through the edges in ascending order leaves each bucket in graph order, which
    // add_followed_edges relies on when it merges two lists.
    for (std::size_t edge = 0; edge < stems.size(); ++edge) {
        if (bucket_of[edge] != kUnfiled) buckets.edges[next[bucket_of[edge]]++] = static_cast<std::uint32_t>(edge);
    }
    return buckets;
}

namespace {

}  // namespace

// The index's graph: targets are numbered texts whose matching edges and
// index files are worked out once.
class IndexedWalkGraph {
public:
    using Node = ImporterIndex::Node;

    explicit IndexedWalkGraph(const ImporterIndex& index) : index_(index) {}

    template <class Push>
    void for_each_index_file(Node folder, Push push) const {
        // Resolving the folder creates the nodes of its index files. They are stored next to each
        // other in the order of kIndexExtensions, so the first position is enough to reach them.
        const ImporterIndex::NodeFacts& facts = index_.resolved(folder);
        if (facts.has_source_extension) return;
        for (std::size_t i = 0; i < kIndexExtensions.size(); ++i) push(index_.index_file_nodes_[facts.index_files + i]);
    }

    // Valid until another target is resolved: the walk reads it right away.
    std::span<const std::uint32_t> followed_edges(Node target) const {
        const ImporterIndex::NodeFacts& facts = index_.resolved(target);
        return std::span<const std::uint32_t>(index_.followed_pool_).subspan(facts.followed_begin,
                                                                             facts.followed_end - facts.followed_begin);
    }

    bool is_reexport(std::size_t edge) const { return index_.reexport_[edge] != 0; }
    Node importer(std::size_t edge) const { return index_.from_node_[edge]; }

private:
    const ImporterIndex& index_;
};

// Keeps a pointer to the snapshot and views of its edge targets, so the snapshot must outlive the
// index and its edges must not change.
ImporterIndex::ImporterIndex(const snapshot::Snapshot& snapshot) : snapshot_(&snapshot) {
    const std::vector<snapshot::GraphEdge>& all = snapshot.edges;
    // Importing files are the first nodes; a file's edges mostly come
    // together, so its text is looked up once.
    from_node_.resize(all.size());
    reexport_.resize(all.size());
    for (std::size_t edge = 0; edge < all.size(); ++edge) {
        reexport_[edge] = snapshot::is_reexport_label(all[edge].label) ? 1 : 0;
        if (edge > 0 && all[edge].from == all[edge - 1].from) {
            from_node_[edge] = from_node_[edge - 1];
            continue;
        }
        from_node_[edge] = node_numbers_.number(all[edge].from);
        // A number equal to the size of nodes_ is one just handed out, so a node's number is also
        // its position there. Edges from a, a, b, a get nodes 0, 0, 1, 0.
        if (from_node_[edge] == nodes_.size()) nodes_.push_back({.text = all[edge].from});
    }
    // Nodes made later, for typed targets and index files, are numbered from here up. An
    // importer's node is therefore always below file_count_, which lets importer_files_of use
    // arrays of that size.
    file_count_ = static_cast<std::uint32_t>(nodes_.size());

    stems_.reserve(all.size());
    for (const snapshot::GraphEdge& edge : all) stems_.emplace_back(trimmed_import_target(edge.to));
    by_parent_and_name_ = bucket_edges(stems_, parent_and_name_key);
}

const ImporterIndex::EdgeBuckets& ImporterIndex::by_name() const {
    // Built at the first request, since only stems of one component need it. That first call
    // writes to the index, so it must not happen inside parallel tasks.
    if (!by_name_built_) {
        by_name_ = bucket_edges(stems_, name_key);
        by_name_built_ = true;
    }
    return by_name_;
}

// Edges (in graph order) whose target, without leading "./" and trailing
// "/", equals `stem` or ends with "/" + `stem`: every such target has the
// key of `stem`.
void ImporterIndex::add_edges_to(std::string_view stem, std::vector<std::uint32_t>& out) const {
    const std::optional<std::string_view> tail = last_two_components(stem);
    // A stem with a folder is looked up by its last two components, which are more selective than
    // a shared name such as "index.ts". A single component can follow any folder, so it needs the
    // buckets by name, where it is its own key.
    const EdgeBuckets& buckets = tail ? by_parent_and_name_ : by_name();
    const std::size_t bucket = bucket_hash(tail ? *tail : stem) & buckets.mask;
    for (std::uint32_t at = buckets.starts[bucket]; at < buckets.starts[bucket + 1]; ++at) {
        const std::uint32_t edge = buckets.edges[at];
        // The bucket may hold other keys with the same hash, and a longer stem such as "a/b/c"
        // shares the key "b/c" with "x/b/c"; this comparison drops both.
        if (names_stem(stems_[edge], stem)) out.push_back(edge);
    }
}

void ImporterIndex::add_followed_edges(std::string_view text, std::vector<std::uint32_t>& out) const {
    const std::string_view stem = trimmed_import_target(text);
    // `out` may already hold the edges of other targets, so only the part from here on is merged.
    // Positions are kept instead of iterators because appending can move the storage. Lists {2,9}
    // and {4} end up as {2,4,9}, the order a scan would give.
    const std::size_t begin = out.size();
    add_edges_to(stem, out);
    if (const std::optional<std::string_view> directory = strip_index_suffix(stem)) {
        const std::size_t middle = out.size();
        add_edges_to(*directory, out);
        // Both lists are in graph order: merged, each edge once.
        const auto first = out.begin() + static_cast<std::ptrdiff_t>(begin);
        std::inplace_merge(first, out.begin() + static_cast<std::ptrdiff_t>(middle), out.end());
        out.erase(std::unique(first, out.end()), out.end());
    }
}

std::string_view ImporterIndex::keep_text(std::string_view text) const {
    constexpr std::size_t kBlock = 64 * 1024;
    // A block is never resized, so views into it stay valid while more are added. With 65,000
    // bytes used, a text of 1,000 does not fit in 65,536 and opens a new block; a text longer than
    // a block gets one of its own size.
    if (text_blocks_.empty() || block_used_ + text.size() > block_size_) {
        block_size_ = std::max(kBlock, text.size());
        text_blocks_.push_back(std::make_unique<char[]>(block_size_));
        block_used_ = 0;
    }
    char* kept = text_blocks_.back().get() + block_used_;
    std::copy(text.begin(), text.end(), kept);
    block_used_ += text.size();
    return {kept, text.size()};
}

ImporterIndex::Node ImporterIndex::node(std::string_view text) const {
    const std::uint64_t hash = text::TextNumbers::hash(text);
    if (const std::optional<Node> found = node_numbers_.find(text, hash)) return *found;
    // The text may be a caller's temporary, so the copy is what gets stored and numbered. The node
    // is appended just before its number is drawn, which keeps number and position equal.
    const std::string_view kept = keep_text(text);
    nodes_.push_back({.text = kept});
    return node_numbers_.number(kept, hash);
}

void ImporterIndex::settle(Node id, std::uint32_t begin, std::uint32_t end) const {
    const std::string_view text = nodes_[id].text;
    const bool names_file = has_source_extension(text);
    // Taken before the loop: node() does not add to index_file_nodes_, so the new entries follow
    // this position without gaps. The index files are only created here and are resolved when a
    // walk reaches them.
    const auto index_files = static_cast<std::uint32_t>(index_file_nodes_.size());
    if (!names_file) {
        // Each index file is a node of its own (it may be followed from
        // elsewhere too); creating it may move `nodes_`.
        std::string name;
        for (std::string_view extension : kIndexExtensions) {
            name.assign(text).append("/index.").append(extension);
            index_file_nodes_.push_back(node(name));
        }
    }
    // Fetched after the loop, since a reference taken earlier could point into storage that nodes_
    // has left.
    NodeFacts& facts = nodes_[id];
    facts.followed_begin = begin;
    facts.followed_end = end;
    facts.index_files = index_files;
    facts.has_source_extension = names_file;
    facts.resolved = true;
}

// Works out a node's edges and index files at the first request. The returned reference holds
// until another node is created, and the first request for a node writes to the index.
const ImporterIndex::NodeFacts& ImporterIndex::resolved(Node id) const {
    if (!nodes_[id].resolved) {
        const auto begin = static_cast<std::uint32_t>(followed_pool_.size());
        add_followed_edges(nodes_[id].text, followed_pool_);
        settle(id, begin, static_cast<std::uint32_t>(followed_pool_.size()));
    }
    return nodes_[id];
}

void ImporterIndex::collect_importer_edges(std::string_view target, std::vector<std::size_t>& found) const {
    QueryResult declarations;
    // The shared initial_, stack_ and seen_ save allocations between queries, so two calls on one
    // index must not overlap. The texts become nodes before `declarations` goes away.
    initial_targets(*snapshot_, target, declarations, initial_);
    std::vector<Node> first;
    for (const std::string_view text : initial_) first.push_back(node(text));
    walk_importers(IndexedWalkGraph(*this), std::span<const Node>(first), stack_, seen_, found);
}

// Gives one flag per importing file, by node number: 1 when the file imports at least one target.
// All changes to the index are made by this thread between the parallel steps, which themselves
// only read it.
std::vector<std::uint8_t> ImporterIndex::importer_files_of(const std::vector<std::string_view>& targets) const {
    // Each target's first nodes: the texts (and the nodes already known)
    // found side by side, the new nodes then made in order.
    constexpr Node kUnknown = std::numeric_limits<Node>::max();
    constexpr std::size_t kTargetsPerSlice = 1024;
    const std::size_t target_slices = concurrency::block_count(targets.size(), kTargetsPerSlice);
    std::vector<std::vector<std::string_view>> texts(target_slices);
    std::vector<std::vector<Node>> known(target_slices);
    std::vector<std::vector<std::uint32_t>> counts(target_slices);
    std::vector<std::deque<QueryResult>> declarations(target_slices);  // owns a symbol target's declaring files
    concurrency::run_in_blocks(targets.size(), kTargetsPerSlice,
                               [&](std::size_t slice, std::size_t from, std::size_t to) {
        std::vector<std::string_view> initial;
        for (std::size_t target = from; target < to; ++target) {
            initial_targets(*snapshot_, targets[target], declarations[slice].emplace_back(), initial);
            for (const std::string_view text : initial) {
                texts[slice].push_back(text);
                // Only a lookup, because other tasks read the numbers at the same time; a text
                // without a node is marked and gets one after the tasks end.
                known[slice].push_back(node_numbers_.find(text).value_or(kUnknown));
            }
            counts[slice].push_back(static_cast<std::uint32_t>(initial.size()));
        }
    });
    std::vector<std::uint32_t> starts{0};
    std::vector<Node> first;
    for (std::size_t slice = 0; slice < target_slices; ++slice) {
        for (std::size_t i = 0; i < texts[slice].size(); ++i) {
            // node() looks the text up again, so a new text met in two slices still gets a single
            // node.
            first.push_back(known[slice][i] != kUnknown ? known[slice][i] : node(texts[slice][i]));
        }
        // Counts 2, 0, 3 give starts 0, 2, 2, 5, so the first nodes of target i are starts[i] up
        // to starts[i + 1], and a target that matched nothing has an empty range.
        for (const std::uint32_t count : counts[slice]) starts.push_back(starts.back() + count);
    }
    // Every node a walk can reach, resolved wave by wave: the edges of a
    // wave's new nodes are found side by side, then recorded in order.
    std::vector<std::uint8_t> visited;
    std::vector<Node> wave;
    const auto visit = [&](Node id, std::vector<Node>& into) {
        // Nodes are still being created between waves, so the marks grow with them. Marking a node
        // when it is queued puts it in one wave at most, which also ends the loop when barrels
        // form a cycle.
        if (id >= visited.size()) visited.resize(nodes_.size(), 0);
        if (visited[id] != 0) return;
        visited[id] = 1;
        into.push_back(id);
    };
    for (const Node id : first) visit(id, wave);
    constexpr std::size_t kSlice = 512;
    // The waves ignore the walk's cap and so cover at least what the capped walks can reach. Were
    // a reachable node left unresolved, a parallel walk would resolve it and write to shared
    // state.
    while (!wave.empty()) {
        std::vector<Node> fresh;
        for (const Node id : wave) {
            if (nodes_[id].resolved) continue;
            fresh.push_back(id);
            // Builds the buckets by name now if a node of this wave will need them, because the
            // tasks below would otherwise all try to build them.
            if (needs_name_buckets(nodes_[id].text)) by_name();
        }
        const std::size_t slices = concurrency::block_count(fresh.size(), kSlice);
        std::vector<std::vector<std::uint32_t>> edges(slices);
        std::vector<std::vector<std::uint32_t>> ends(slices);
        concurrency::run_in_blocks(fresh.size(), kSlice, [&](std::size_t slice, std::size_t from, std::size_t to) {
            for (std::size_t i = from; i < to; ++i) {
                add_followed_edges(nodes_[fresh[i]].text, edges[slice]);
                ends[slice].push_back(static_cast<std::uint32_t>(edges[slice].size()));
            }
        });
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            const std::vector<std::uint32_t>& list = edges[i / kSlice];
            // ends holds running totals within a slice: node 1025 is entry 1 of slice 2, so its
            // edges start at ends[2][0], while node 1024 opens the slice and starts at 0.
            const std::uint32_t from = i % kSlice == 0 ? 0 : ends[i / kSlice][i % kSlice - 1];
            const auto begin = static_cast<std::uint32_t>(followed_pool_.size());
            followed_pool_.insert(followed_pool_.end(), list.begin() + from, list.begin() + ends[i / kSlice][i % kSlice]);
            settle(fresh[i], begin, static_cast<std::uint32_t>(followed_pool_.size()));
        }
        std::vector<Node> next;
        for (const Node id : wave) {
            const NodeFacts facts = nodes_[id];
            if (!facts.has_source_extension) {
                for (std::size_t i = 0; i < kIndexExtensions.size(); ++i) visit(index_file_nodes_[facts.index_files + i], next);
            }
            for (std::uint32_t at = facts.followed_begin; at < facts.followed_end; ++at) {
                const std::uint32_t edge = followed_pool_[at];
                // Only re-exports lead to further targets; the importer of any other edge is a
                // result and is not followed.
                if (reexport_[edge] != 0) visit(from_node_[edge], next);
            }
        }
        wave = std::move(next);
    }
    // Every walk now only reads the index.
    const std::size_t slices = concurrency::block_count(targets.size(), kTargetsPerSlice);
    std::vector<std::vector<std::uint8_t>> found_by(slices);
    concurrency::run_in_blocks(targets.size(), kTargetsPerSlice,
                               [&](std::size_t slice, std::size_t from, std::size_t to) {
        std::vector<std::uint8_t>& marks = found_by[slice];
        // Each slice marks its own array, so tasks never write to the same flags; the arrays are
        // joined afterwards.
        marks.assign(file_count_, 0);
        std::vector<Node> stack;
        std::vector<Node> seen;
        std::vector<std::size_t> found;
        for (std::size_t target = from; target < to; ++target) {
            found.clear();
            walk_importers(IndexedWalkGraph(*this),
                           std::span<const Node>(first).subspan(starts[target], starts[target + 1] - starts[target]),
                           stack, seen, found);
            for (const std::size_t edge : found) marks[from_node_[edge]] = 1;
        }
    });
    std::vector<std::uint8_t> files(file_count_, 0);
    for (const std::vector<std::uint8_t>& marks : found_by) {
        for (std::size_t file = 0; file < marks.size(); ++file) files[file] |= marks[file];
    }
    return files;
}

std::vector<std::size_t> importer_edges(const ImporterIndex& index, std::string_view target) {
    std::vector<std::size_t> found;
    index.collect_importer_edges(target, found);
    return first_edge_per_file(index.snapshot(), std::move(found));
}

// `target` is kept in the answer as typed, whatever targets it was turned into.
QueryResult resolve_query_target(const ImporterIndex& index, std::string_view target) {
    return result_of(index.snapshot(), target, importer_edges(index, target));
}

// One query scans the edges per followed target: cheaper than building the
// index it would use once.
QueryResult resolve_query_target(const snapshot::Snapshot& snapshot, std::string_view target) {
    // Must stay alive through the walk, because for a symbol target `initial` holds views into its
    // file names.
    QueryResult declarations;
    std::vector<std::string_view> initial;
    initial_targets(snapshot, target, declarations, initial);
    std::vector<std::string_view> stack;
    std::vector<std::string_view> seen;
    std::vector<std::size_t> found;
    walk_importers(ScanningWalkGraph(snapshot), std::span<const std::string_view>(initial), stack, seen, found);
    return result_of(snapshot, target, first_edge_per_file(snapshot, std::move(found)));
}

}  // namespace corv::analyzer::findings
