// The crash-safe writer lives in the engine (engine/app/SafeFile.h), shared with the ghost files;
// these names keep the package's own spelling working.
#pragma once
#include "engine/app/SafeFile.h"

namespace sky::notifications {

using sky::SetWriteStepHook;
using sky::TemporaryFor;
using sky::WriteFileSafely;
using sky::WriteStep;
using sky::WriteStepHook;

}  // namespace sky::notifications
