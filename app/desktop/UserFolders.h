// The desktop's own folders: where F12 puts screenshots and where the player's options live.
#pragma once
#include <ctime>
#include <filesystem>

namespace sky::desktop {

// $XDG_PICTURES_DIR, else the pictures folder named in $XDG_CONFIG_HOME/user-dirs.dirs when it
// exists, else <data folder>/screenshots. Empty when none is known.
std::filesystem::path ScreenshotFolder();

// "skyline-stunts-20270102-101500.png" for that local time; "-2", "-3", ... while one exists.
std::filesystem::path NextScreenshotFile(const std::filesystem::path& folder, std::time_t when);

// $XDG_CONFIG_HOME/skyline-stunts, else ~/.config/skyline-stunts; empty when neither is known.
std::filesystem::path ConfigFolder();

}  // namespace sky::desktop
