// Registers every game controller with the reflection registry (once per process).
#pragma once

namespace sky {
class Registry;
}

void RegisterGameTypes(sky::Registry& r);
