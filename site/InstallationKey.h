#pragma once

// The installation key: written by the installer, read by the front end,
// always in the registry's 32-bit view.
inline constexpr char kInstallationKey[] = "SOFTWARE\\Veltrano\\MorvaneJoomla";
