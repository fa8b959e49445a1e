/*
 * Moves the path into a default-constructed record, so the other members' starting values come
 * from FileAnalysis itself.
 */
#include "snapshot/new_file_analysis.h"

#include <utility>

namespace corv::analyzer {

snapshot::FileAnalysis new_file_analysis(std::string path) {
    snapshot::FileAnalysis record;
    record.path = std::move(path);
    record.kind = "code";
    return record;
}

}  // namespace corv::analyzer
