// Registration of the tween package's types.
#pragma once

namespace sky {

class Registry;

void RegisterTweenTypes(Registry& r);  // Tween

}  // namespace sky
