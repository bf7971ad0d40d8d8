#include "platform/engine/DrawList.h"

#include <cstddef>
#include <unordered_set>

namespace platform::engine {

namespace {

struct OpHash {
    size_t operator()(DrawOp const& op) const
    {
        uint64_t h = 1469598103934665603ULL;
        auto mix = [&h](uint64_t v) { h = (h ^ v) * 1099511628211ULL; };
        mix(uint64_t(op.kind));
        mix(uint64_t(uint32_t(op.x)) << 32 | uint32_t(op.y));
        mix(uint64_t(uint32_t(op.width)) << 32 | uint32_t(op.height));
        mix(op.colour);
        mix(op.picture);
        mix(uint64_t(uint32_t(op.source_x)) << 32 | uint32_t(op.source_y));
        return size_t(h);
    }
};

using OpSet = std::unordered_set<DrawOp, OpHash>;

void mark_missing(std::vector<DrawOp> const& ops, OpSet const& other, Damage& changed)
{
    for (auto const& op : ops)
        if (!other.contains(op))
            changed.mark(op.x, op.y, op.width, op.height);
}

}

void mark_changes(std::vector<DrawOp> const& before, std::vector<DrawOp> const& now, Damage& changed)
{
    // Mostly the same operations come in the same order (a letter lower by
    // a pixel): compared place by place, without building sets.
    if (before.size() == now.size()) {
        for (size_t i = 0; i < now.size(); ++i) {
            if (before[i] == now[i])
                continue;
            changed.mark(before[i].x, before[i].y, before[i].width, before[i].height);
            changed.mark(now[i].x, now[i].y, now[i].width, now[i].height);
        }
        return;
    }
    OpSet had(before.begin(), before.end());
    OpSet has(now.begin(), now.end());
    mark_missing(now, had, changed);
    mark_missing(before, has, changed);
}

}
