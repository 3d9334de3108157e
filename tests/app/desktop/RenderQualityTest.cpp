// The shadow setting: which GL renderers start at the cheap map, and the flag's names.
#include <gtest/gtest.h>

#include "app/desktop/RenderQuality.h"

namespace sky::desktop {
namespace {

// A hardware driver can mention LLVM too, as the Radeon line does, so finding LLVM in the name is
// not enough to call it software.
TEST(RenderQuality, SoftwareRenderersAreToldApartByTheirName) {
  const std::pair<const char*, bool> cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa DRI SWRAST", true},
      {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", false},
      {"NVIDIA GeForce GTX 1060/PCIe/SSE2", false},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"", false},
  };
  for (auto [name, software] : cases) EXPECT_EQ(IsSoftwareRenderer(name), software) << name;
}

TEST(RenderQuality, FlagNamesReadInAnyCaseAndNothingElse) {
  EXPECT_EQ(ParseShadowQuality("off"), ShadowQuality::Off);
  EXPECT_EQ(ParseShadowQuality("Low"), ShadowQuality::Low);
  EXPECT_EQ(ParseShadowQuality("HIGH"), ShadowQuality::High);
  // The whole text must be a name: hi is not taken as high, and low with a trailing space is
  // refused. A refusal is an empty optional, not a default quality.
  for (const char* bad : {"", "medium", "hi", "2", "low "}) EXPECT_FALSE(ParseShadowQuality(bad).has_value()) << bad;
}

}  // namespace
}  // namespace sky::desktop
