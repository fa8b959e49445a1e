// Saving a snapshot into the project's cache: under the project lock, as one
// atomic write, followed by its reuse fence in the same directory and the
// refresh of the project's `latest` copies.
#pragma once

#include <filesystem>
#include <future>
#include <optional>
#include <string>

#include "common/error/result.h"
#include "snapshot/cache_layout.h"
#include "snapshot/rendered_records.h"
#include "snapshot/snapshot.h"

namespace corv::snapshot {

// The reuse fence of a snapshot just saved, still reading the work tree's
// files on its own thread from a copy of what it needs: the snapshot may move
// on meanwhile. The project lock of the save is held until the fence is
// written (`write`, or at destruction), so it lands after its snapshot and
// beside it. A failing fence only makes the next reuse check say no.
class PendingReuseFence {
public:
    PendingReuseFence(ProjectCacheLock lock, std::filesystem::path directory,
                      std::future<Result<std::string>> text);
    PendingReuseFence(PendingReuseFence&&) = default;
    PendingReuseFence& operator=(PendingReuseFence&&) = delete;
    ~PendingReuseFence();

    // Waits for the fence, writes it and releases the lock; later calls do nothing.
    void write();

private:
    std::future<Result<std::string>> text_;
    std::filesystem::path directory_;
    std::optional<ProjectCacheLock> lock_;
};

// `save_snapshot` without waiting for the fence: the caller writes it when
// it has done what may overlap with its reads (nothing that takes the
// project lock). `known_texts` are the file records' texts known already, as
// `write_snapshot_json` takes them.
Result<PendingReuseFence> save_snapshot_fence_pending(const Snapshot& snapshot, const std::filesystem::path& root,
                                                      const KnownRecordTexts& known_texts = {});

// Writes `snapshot.json` for the project at `root` under the scan id git
// gives now, and the reuse fence beside it. A failing fence does not fail the
// save. A directory that vanished before the write is made again once.
// Errors keep the kind of the lock's, the directory creation's or the
// write's failure and name the path concerned; InvalidData when the document
// cannot be serialised (nothing written).
Result<void> save_snapshot(const Snapshot& snapshot, const std::filesystem::path& root);

}  // namespace corv::snapshot
