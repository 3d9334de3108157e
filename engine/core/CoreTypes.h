#pragma once

namespace sky {
class Registry;
void RegisterCoreTypes(Registry& r);
}  // namespace sky
