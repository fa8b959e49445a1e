// The number of members a record's description lists (for reader messages
// such as "struct GraphEdge with 3 elements").
#pragma once

#include <cstddef>
#include <string_view>

#include "snapshot/describe.h"

namespace corv::snapshot {

struct MemberCounter {
    std::size_t count = 0;
    template <class M>
    void operator()(std::string_view, M&, Rules) {
        ++count;
    }
};

template <class R>
std::size_t member_count() {
    R record{};
    MemberCounter counter;
    describe(counter, record);
    return counter.count;
}

}  // namespace corv::snapshot
