// Every shader compiles as desktop GLSL 3.30 core and as GLSL ES 3.00, with Debian's glslang.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "app/desktop/Shaders.h"
#include "tests/support/TempDir.h"

namespace sky::desktop {
namespace {

// Runs the command through the shell and returns what it printed, with stderr folded in so that a
// compiler's messages reach the test's failure text. The status is what pclose gives, a wait
// status and not a plain exit code, so compare it only with zero; it is -1 if the pipe can't be
// opened.
std::string Shell(const std::string& command, int& status) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) {
    status = -1;
    return out;
  }
  // Read to the end before pclose: closing the pipe early could kill a command that is still
  // writing and spoil its status.
  char buf[512];
  while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  status = pclose(p);
  return out;
}

TEST(Shaders, CompileForDesktopAndEs) {
  int status = 0;
  Shell("glslangValidator --version", status);
  // A shell that can't find the program exits with 127, so a missing tool lands here too.
  if (status != 0) GTEST_SKIP() << "glslangValidator not installed (Debian glslang-tools): shaders not checked";
  skytest::TempDir dir;
  for (const ShaderPair& pair : AllShaders())
    for (bool es : {false, true})
      for (auto [body, stage] : {std::pair{pair.vertex, "vert"}, {pair.fragment, "frag"}}) {
        // glslangValidator takes the stage from the extension, so the name must end in .vert or
        // .frag, as in "mesh_es.frag".
        auto file = dir / (std::string(pair.name) + (es ? "_es." : "_gl.") + stage);
        // The unnamed stream closes at the end of this statement, so the source is on disk before
        // the validator opens it.
        std::ofstream(file) << ShaderSource(body, es);
        std::string out = Shell("glslangValidator " + file.string(), status);
        EXPECT_EQ(status, 0) << pair.name << " " << stage << (es ? " as ES 3.00" : " as GL 3.30") << ":\n" << out;
      }
}

// The renderer links "mesh" once per surface kind and shadow setting, each with its constants.
TEST(Shaders, EveryMeshVariantCompilesForDesktopAndEs) {
  int status = 0;
  Shell("glslangValidator --version", status);
  if (status != 0) GTEST_SKIP() << "glslangValidator not installed (Debian glslang-tools): shaders not checked";
  skytest::TempDir dir;
  const ShaderPair& mesh = ShaderNamed("mesh");
  for (int surface = 0; surface < kSurfaceKinds; ++surface)
    for (int taps : {0, 1, 4})
      for (bool es : {false, true}) {
        auto file =
            dir / ("mesh_" + std::to_string(surface) + "_" + std::to_string(taps) + (es ? "_es.frag" : "_gl.frag"));
        // Only the fragment stage is built with the variant's constants here; the plain vertex
        // stage is compiled in the test above.
        std::ofstream(file) << ShaderSource(mesh.fragment, es, MeshVariant(surface, taps));
        std::string out = Shell("glslangValidator " + file.string(), status);
        EXPECT_EQ(status, 0) << "mesh surface " << surface << " taps " << taps << (es ? " as ES 3.00" : " as GL 3.30")
                             << ":\n"
                             << out;
      }
}

TEST(Shaders, EveryProgramTheRendererLinksIsThere) {
  for (const char* name : {"mesh", "shadow", "sky", "puff", "ui"}) EXPECT_NO_THROW(ShaderNamed(name)) << name;
  EXPECT_THROW(ShaderNamed("bloom"), std::out_of_range);
  // rfind from position 0 can match only at the very start, where GLSL wants its #version line.
  EXPECT_EQ(ShaderSource("void main() {}", false).rfind("#version 330 core\n", 0), 0u);
  EXPECT_EQ(ShaderSource("void main() {}", true).rfind("#version 300 es\n", 0), 0u);
}

}  // namespace
}  // namespace sky::desktop
