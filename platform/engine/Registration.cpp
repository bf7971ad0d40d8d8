// The engine library's self-registration entry points (called by the
// installer through dlopen/dlsym).

#include "platform/engine/SelfRegistration.h"
#include "platform/sys/FileVersion.h"

#include <array>

MORVANE_FILE_VERSION(6, 5, 0, 0)

namespace {

using platform::engine::Component;

constexpr std::array<Component, 7> components = { {
    { "{1A6C063F-6121-4E43-BDE7-936EE6F8110C}", "Morvane 2D engine" },
    { "{3E014CFA-F33D-4867-A8C1-F442286B7856}", "Morvane textures" },
    { "{73417FBA-76EB-4DE1-A6FB-4B6DF33B888C}", "Morvane 2D drawer" },
    { "{34534F43-8255-4D2B-8F74-678F1169C7F6}", "Morvane bitmap font" },
    { "{FED4D692-1A13-4614-B438-17436340F51C}", "Morvane keyboard input" },
    { "{5CAE7B3E-C791-49C5-B239-3F351F4C1132}", "Morvane text writer" },
    { "{D76DDDED-C069-4BAB-9B1E-6A6BE85DE1BD}", "Morvane colour functions" },
} };

}

MORVANE_SELF_REGISTRATION(components)
