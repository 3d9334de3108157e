// The labels' font: DejaVu Sans as fontconfig finds it, else the file Debian's fonts-dejavu-core
// puts in place.
#pragma once
#include <filesystem>

namespace sky::desktop {

inline constexpr const char* kBundledFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A TrueType file for `family` (regular weight); the bundled path when fontconfig knows none.
std::filesystem::path FindFont(const char* family = "DejaVu Sans");

}  // namespace sky::desktop
