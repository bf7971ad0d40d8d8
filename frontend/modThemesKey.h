#pragma once

// The theme bundle's default RC4 key: 41 ASCII letters. Used by the build's
// bundle packer and by the front end when the installation key holds no
// "ThemeKey" value. One place, so that both always agree.

namespace modThemes {

inline constexpr char kDefaultThemeBundleKey[] = "VeltranoMorvaneParvikThemeBundleKeyQzxwyk";
static_assert(sizeof(kDefaultThemeBundleKey) - 1 == 41);

}
