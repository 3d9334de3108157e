// Registers the vehicle package's components (and the physics components they stand on).
#pragma once

namespace sky {
class Registry;
void RegisterVehicleTypes(Registry& r);
}  // namespace sky
