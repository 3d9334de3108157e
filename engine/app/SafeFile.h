// Files that must survive a crash. A small file is written so that a crash or a full disk at any
// moment leaves either the old contents or the new ones on disk, never a mix: a temporary file
// beside the target is written, synced and renamed over it, then the folder is synced. A damaged
// file is moved out of the way without ever overwriting one moved aside earlier.
#pragma once
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace sky {

enum class WriteStep { Open, Write, Sync, Close, Rename, SyncFolder };

// Called before each step (and before each chunk of the write) with the bytes written so far;
// tests use it to stop the process mid-write. Unset in the game.
using WriteStepHook = std::function<void(WriteStep step, size_t written)>;
void SetWriteStepHook(WriteStepHook hook);

// Empty on success, else what failed ("cannot replace ...: No space left on device").
std::string WriteFileSafely(const std::filesystem::path& file, std::string_view contents);

// The temporary file WriteFileSafely() uses for `file`.
std::filesystem::path TemporaryFor(const std::filesystem::path& file);

// Moves `file` to the first free "<file>.damaged-<N>" and returns that name. Each existing
// "<file><companion>" (e.g. "-wal") moves along to "<file>.damaged-<N><companion>"; N is free only
// when none of those names is taken. On failure returns nothing and says why in `error`.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file,
                                               std::initializer_list<std::string_view> companions, std::string& error);

}  // namespace sky
