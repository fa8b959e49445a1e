#include "snapshot/git_facts.h"

namespace corv::snapshot {

// The git facts module of the storage layer replaces this with the real reading.
GitInfo collect_git_info(const std::filesystem::path&) { return {}; }

}  // namespace corv::snapshot
