#pragma once

// The parts of a playing field a frame changes: where its sprites are now and
// where the previous frame's were, cut to the field and merged where they
// touch, so each is copied and shown once.

#include "platform/ui/Forward.h"

#include <vector>

namespace shell {

std::vector<platform::ui::Rect> changed_areas(std::vector<platform::ui::Rect> const& previous,
    std::vector<platform::ui::Rect> const& current, platform::ui::Size field);

}
