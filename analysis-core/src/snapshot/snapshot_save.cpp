#include "snapshot/snapshot_save.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <future>
#include <optional>
#include <utility>

#include "common/paths/paths.h"

#include "snapshot/cache_layout.h"
#include "snapshot/git_facts.h"
#include "snapshot/git_status_index.h"
#include "snapshot/json_writer.h"
#include "snapshot/render_stamp.h"
#include "snapshot/reuse_fence.h"
#include "support/fs_utils.h"

namespace corv::snapshot {

namespace fs = std::filesystem;

namespace {

// A failure that says which file or directory it was about.
Error naming(std::string_view what, const fs::path& path, const Error& error) {
    return Error::custom(error.kind, std::string(what) + " " + paths::from_native(path) + ": " + render_display(error));
}

// A directory where the snapshot goes (the rename cannot replace one) is
// moved aside under a name of its own in the same directory, inside the
// bucket, and removed there; links inside it are removed, never followed.
// Any other entry in the way (a link, a FIFO) the rename replaces.
Result<void> move_directory_out_of_the_way(const fs::path& target) {
    struct stat entry {};
    if (::lstat(target.c_str(), &entry) != 0 || !S_ISDIR(entry.st_mode)) return success();
    const fs::path aside = target.parent_path() / (target.filename().native() + ".in-the-way." +
                                                   std::to_string(::getpid()));
    std::error_code error;
    fs::remove_all(aside, error);  // what an earlier process of this id left
    if (::rename(target.c_str(), aside.c_str()) != 0) {
        return naming("Failed to move aside", target, Error::from_errno(errno));
    }
    fs::remove_all(aside, error);
    return success();
}

// The document is rendered straight into the file, then stamped as this
// build's rendering. The directory may vanish under the write (a cache
// cleaned by hand): it is made again once before the save gives up.
Result<void> write_into(const fs::path& directory, const Snapshot& snapshot, const KnownRecordTexts& known_texts) {
    const fs::path target = directory / snapshot_file_name;
    std::optional<Error> unrenderable;  // the snapshot itself has no JSON form
    const fs_utils::PieceProducer render = [&](const fs_utils::PieceSink& sink) -> Result<void> {
        bool sink_failed = false;
        Result<void> rendered = write_snapshot_json(
            snapshot,
            [&](std::string_view piece) {
                Result<void> sent = sink(piece);
                sink_failed = !sent;
                return sent;
            },
            known_texts);
        if (!rendered && !sink_failed) unrenderable = Error::custom(ErrorKind::InvalidData, rendered.error().message);
        return rendered;
    };
    Result<void> written = success();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (auto made = fs_utils::create_private_dirs(directory); !made) {
            return naming("Failed to create snapshot directory", directory, made.error());
        }
        if (auto cleared = move_directory_out_of_the_way(target); !cleared) return cleared;
        written = fs_utils::write_file_atomic_pieces(target, render);
        if (unrenderable) return std::move(*unrenderable);
        if (written || written.error().kind != ErrorKind::NotFound) break;
    }
    if (!written) return naming("Failed to write snapshot", target, written.error());
    stamp_rendered_document(target);
    return success();
}

}  // namespace

PendingReuseFence::PendingReuseFence(ProjectCacheLock lock, fs::path directory,
                                     std::future<Result<std::string>> text)
    : text_(std::move(text)), directory_(std::move(directory)), lock_(std::move(lock)) {}

PendingReuseFence::~PendingReuseFence() { write(); }

void PendingReuseFence::write() {
    if (!text_.valid()) return;
    if (Result<std::string> text = text_.get()) (void)write_rendered_reuse_fence(directory_, *text);
    lock_.reset();
}

Result<PendingReuseFence> save_snapshot_fence_pending(const Snapshot& snapshot, const fs::path& root,
                                                      const KnownRecordTexts& known_texts) {
    auto lock = lock_project_cache(root);
    if (!lock) return naming("Failed to lock the project cache at", project_lock_path(root), lock.error());

    // One scan id for the document and its fence, so the fence always sits
    // beside the snapshot it describes.
    const fs::path directory = snapshot_dir(root, collect_git_info(root).scan_id);

    // The fence reads the files while the document is rendered and written,
    // and after; it is written only after the document, so it never
    // describes a snapshot that failed to land. Its copy of the records'
    // paths and stamps is made on its own thread too (sorting them took
    // milliseconds before the first byte was written), and is done before
    // the save returns: the snapshot may move on from then.
    std::promise<void> copied;
    const std::future<void> input_copied = copied.get_future();
    std::future<Result<std::string>> fence =
        std::async(std::launch::async, [&snapshot, root, directory, copied = std::move(copied)]() mutable {
            std::optional<FenceInput> input;
            try {
                input.emplace(fence_input(snapshot));
            } catch (...) {
                copied.set_value();  // the save must not wait for ever
                throw;
            }
            copied.set_value();
            Result<std::string> text = render_reuse_fence(*input, root, directory);
            refresh_status_index_copy(root);
            return text;
        });
    Result<void> written = write_into(directory, snapshot, known_texts);
    input_copied.wait();
    if (!written) return written.take_error();
    return PendingReuseFence(std::move(*lock), directory, std::move(fence));
}

Result<void> save_snapshot(const Snapshot& snapshot, const fs::path& root) {
    auto pending = save_snapshot_fence_pending(snapshot, root);
    if (!pending) return pending.take_error();
    pending->write();
    return success();
}

}  // namespace corv::snapshot
