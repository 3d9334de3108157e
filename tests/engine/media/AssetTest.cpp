// Media assets from JSON, on their own and through scene files: values, sharing, clear refusals.
#include <gtest/gtest.h>

#include "engine/media/Assets.h"
#include "engine/media/MediaTypes.h"
#include "engine/media/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"

namespace sky {
namespace {

// Each block makes one asset through CreateAssetFromJson, then checks the concrete type or the
// fields behind the returned pointer. The blocks share one error string, which is printed if
// creation fails; the ASSERTs leave the test before an empty result is dereferenced.
TEST(AssetTest, ReadsEveryKind) {
  std::string error;
  auto m = CreateAssetFromJson(
      "Material", "Ramp1",
      Json::parse(R"({"kind": "Material", "name": "Ramp1", "color": "#FF8000", "texture": "stripes"})"), &error);
  ASSERT_TRUE(m) << error;
  auto* mat = dynamic_cast<Material*>(m.get());
  ASSERT_TRUE(mat);
  EXPECT_EQ(mat->GetName(), "Ramp1");
  // Two hex digits per channel: FF is 255, 80 is 128 and 00 is 0. The comparison is exact, so
  // parsed text must give the same floats as FromBytes.
  EXPECT_EQ(mat->color, Color::FromBytes(255, 128, 0));
  EXPECT_EQ(mat->texture, "stripes");

  // This JSON carries neither kind nor name; the arguments alone supply them.
  auto s = CreateAssetFromJson("SkyMaterial", "Dusk",
                               Json::parse(R"({"top": [0, 0, 0.5], "sun": true, "sunDirection": [0, 1, 0]})"), &error);
  ASSERT_TRUE(s) << error;
  auto* sky = dynamic_cast<SkyMaterial*>(s.get());
  ASSERT_TRUE(sky) << "a sky material can stand where a material is wanted";
  // Three numbers are enough for a colour, and the missing alpha comes out as 1.
  EXPECT_EQ(sky->top, (Color{0, 0, 0.5f, 1}));
  EXPECT_TRUE(sky->sun);
  EXPECT_STREQ(sky->AssetKind(), "SkyMaterial");

  auto c = CreateAssetFromJson("AudioClip", "Go", Json::parse(R"({"length": 0.75})"), &error);
  ASSERT_TRUE(c) << error;
  EXPECT_EQ(static_cast<AudioClip*>(c.get())->length, 0.75);
  // A key left out is no error; the file simply stays empty.
  EXPECT_EQ(static_cast<AudioClip*>(c.get())->file, "");

  // The group SFX points to a parameter declared in the same object. The next test shows that a
  // group naming an undeclared one is refused.
  auto x = CreateAssetFromJson(
      "AudioMixer", "Main",
      Json::parse(R"({"parameters": {"SfxVolume": 0, "BgmVolume": -200}, "groups": {"SFX": "SfxVolume"}})"), &error);
  ASSERT_TRUE(x) << error;
  float db = 0;
  ASSERT_TRUE(static_cast<AudioMixer*>(x.get())->GetFloat("BgmVolume", db));
  EXPECT_EQ(db, -80) << "stored values are clamped like set ones";
}

TEST(AssetTest, BadDataIsRefusedNamingTheKey) {
  const struct {
    const char* kind;
    const char* json;
    // Text the error must contain. The search is case-sensitive, so "SFX" is not satisfied by a
    // message that quotes only "SfxVolume": the group itself has to be named.
    const char* mentions;
  } cases[] = {
      {"Material", R"({"colour": "#FFFFFF"})", "colour"},
      {"Material", R"({"color": 12})", "color"},
      {"Material", R"({"color": "#GG0000"})", "color"},
      {"AudioClip", R"({"length": -1})", "length"},
      {"AudioClip", R"({"length": "long"})", "length"},
      {"AudioMixer", R"({"parameters": {"SfxVolume": "loud"}})", "SfxVolume"},
      {"AudioMixer", R"({"parameters": {}, "groups": {"SFX": "SfxVolume"}})", "SFX"},
      {"SkyMaterial", R"({"sun": true, "sunDirection": [0, 0, 0]})", "sunDirection"},
      {"Texture", R"({})", "Texture"},
      {"Material", R"([1, 2])", "object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.json);
    // A fresh string per row, so text from an earlier refusal cannot satisfy this one.
    std::string error;
    EXPECT_FALSE(CreateAssetFromJson(c.kind, "A", Json::parse(c.json), &error));
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

class SceneAssetTest : public ::testing::Test {
 protected:
  // SetUp runs before each test of the fixture, so registration is repeated within one process and
  // has to tolerate that.
  void SetUp() override { RegisterMediaTypes(Registry::Get()); }
  // Loads the text as the engine's only scene and returns the loader's error, empty on success.
  // StartScene has to run the builder before it returns, because text and error are captured by
  // reference and error is read right after.
  std::string Build(const std::string& text) {
    std::string error;
    // The builder ignores this entry's path; errors quote the "track.json" label passed to
    // BuildFromText instead.
    engine.SetBuildList({{"S", "s.json"}});
    engine.SetSceneBuilder(
        [&](Engine& e, Scene& s, const SceneEntry&) { loader.BuildFromText(e, s, text, "track.json", &error); });
    engine.StartScene(0);
    return error;
  }
  Engine engine;
  SceneLoader loader{"/nonexistent"};
};

TEST_F(SceneAssetTest, RenderersShareOneMaterial) {
  ASSERT_EQ(Build(R"({
    "assets": [{"kind": "Material", "name": "Ramp1", "color": "#3366FF"},
               {"kind": "AudioMixer", "name": "Main", "parameters": {"SfxVolume": 0}}],
    "objects": [
      {"name": "RampA", "components": [{"type": "MeshRenderer", "mesh": "ramp", "material": "Ramp1"}]},
      {"name": "RampB", "components": [{"type": "MeshRenderer", "mesh": "ramp", "material": "Ramp1", "size": [2, 1, 4]}]}
    ]})"),
            "");
  auto* a = engine.Find("RampA")->GetComponent<MeshRenderer>();
  auto* b = engine.Find("RampB")->GetComponent<MeshRenderer>();
  // The first half matters: two empty references would also compare equal.
  ASSERT_TRUE(a->material && a->material.Get() == b->material.Get());
  a->material->color = Color::FromBytes(255, 0, 0);
  EXPECT_EQ(b->EffectiveColor(), Color::FromBytes(255, 0, 0)) << "recolouring the material recolours every ramp";
  // The renderer's own colour counts only with this flag set; until then the shared material
  // decides, as the check above shows.
  b->overrideColor = true;
  b->color = Color{0, 1, 0, 1};
  EXPECT_EQ(b->EffectiveColor(), (Color{0, 1, 0, 1}));

  auto mixers = AllAssetsOfKind(engine, AudioMixer::kAssetKind);
  ASSERT_EQ(mixers.size(), 1u);
  EXPECT_EQ(mixers[0]->GetName(), "Main");
  EXPECT_EQ(AllAssetsOfKind(engine, "AudioClip").size(), 0u);
}

TEST_F(SceneAssetTest, BadAssetNamesFileAssetAndKey) {
  // The object list is empty, so the error can only come from the asset.
  std::string error = Build(R"({"assets": [{"kind": "AudioClip", "name": "Win", "length": -2}], "objects": []})");
  for (const char* part : {"track.json", "Win", "length"}) EXPECT_NE(error.find(part), std::string::npos) << error;
}

// A misspelt shape or a slipped sign used to load and then draw nothing (or inside out).
TEST_F(SceneAssetTest, RendererWithAnUnknownShapeOrBadSizeIsRefused) {
  struct Case {
    const char* fields;
    // A list, because the rows check different numbers of fragments. "cylinder" appears in no
    // input, so the unknown-mesh message has to offer the valid names itself.
    std::vector<const char*> mentions;
  };
  // 1e300 is a good double but far beyond the largest float, about 3.4e38, so it must be caught as
  // not finite.
  const Case cases[] = {
      {R"("mesh": "boxx")", {"track.json", "Deck", "MeshRenderer.mesh", "unknown mesh 'boxx'", "cylinder"}},
      {R"("size": [-16, 2, 15])", {"track.json", "Deck", "MeshRenderer.size", "above 0"}},
      {R"("size": [16, 0, 15])", {"MeshRenderer.size", "above 0"}},
      {R"("size": [16, 2, 1e300])", {"MeshRenderer.size", "finite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    std::string error = Build(std::string(R"({"objects": [{"name": "Deck", "components": [{"type": "MeshRenderer", )") +
                              c.fields + "}]}]}");
    for (const char* part : c.mentions) EXPECT_NE(error.find(part), std::string::npos) << error;
  }
  // The other direction: every name BuiltInMeshes lists must load without error, so that list and
  // the loader's check cannot drift apart.
  for (const std::string& kind : MeshRenderer::BuiltInMeshes())
    EXPECT_EQ(Build(R"({"objects": [{"name": "Deck", "components": [{"type": "MeshRenderer", "mesh": ")" + kind +
                    R"("}]}]})"),
              "");
}

TEST_F(SceneAssetTest, AssetsOfAFinishedEngineAreGone) {
  {
    Engine other;
    std::string error;
    auto made = CreateAssetFromJson("AudioMixer", "Old", Json::object(), &error);
    // Ownership moves into the engine here, so made must not be used afterwards.
    other.AddAsset(std::move(made));
    EXPECT_EQ(AllAssetsOfKind(other, "AudioMixer").size(), 1u);
    EXPECT_EQ(AllAssetsOfKind(engine, "AudioMixer").size(), 0u) << "only the engine's own";
  }
  EXPECT_EQ(AllAssetsOfKind(engine, "AudioMixer").size(), 0u);
}

}  // namespace
}  // namespace sky
