#pragma once

// One frame's drawing kept as a list, so that what is the same as in the
// frame before (the score line most of the time, a letter that has not
// moved) is neither drawn again nor sent to the window: only the places
// where the two lists differ are.

#include "platform/engine/Damage.h"

#include <cstdint>
#include <vector>

namespace platform::engine {

struct DrawOp {
    enum class Kind : uint8_t { Box, Picture };
    Kind kind = Kind::Box;
    int x = 0, y = 0, width = 0, height = 0; // the destination in frame pixels (may reach outside)
    uint32_t colour = 0;                     // Box: 0xAARRGGBB
    uint64_t picture = 0;                    // Picture: which ready picture
    int source_x = 0, source_y = 0;          // Picture: the rectangle's top-left in it
    bool operator==(DrawOp const&) const = default;
};

// Marks every place where `now` differs from `before`: each operation of one
// list that the other does not have. Operations that are in both mark
// nothing, in whatever order when the lists differ in length (the game never
// draws two of them over each other in a changing order); lists of the same
// length are compared place by place.
void mark_changes(std::vector<DrawOp> const& before, std::vector<DrawOp> const& now, Damage& changed);

}
