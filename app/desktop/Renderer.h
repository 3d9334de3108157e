// OpenGL 3.3 core renderer: sky, sun-lit meshes with a shadow map and dressed surfaces, soft
// puffs of smoke and dust, then widgets (rectangles, pictures and text) in window pixels.
#pragma once
#include <chrono>
#include <cstdint>
#include <epoxy/gl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/desktop/RenderQuality.h"
#include "app/desktop/SceneDraw.h"
#include "app/desktop/SceneDrawScenery.h"
#include "app/desktop/TextCache.h"
#include "engine/ui/RectTransform.h"

namespace sky::desktop {

// What the widget pass put on screen, for checks of the layout: each text where it was drawn
// (inside the clip in force), each opaque rectangle and each shade over the whole window, in
// draw order; window pixels.
struct DrawnLayout {
  enum class Kind { Text, Cover, Shade };
  struct Item {
    Kind kind = Kind::Text;
    std::string label;
    Rect rect;
  };
  std::vector<Item> items;
};

class Renderer {
 public:
  // Needs a current GL 3.3 context. False with `error` filled when shaders or the font fail.
  bool Init(const std::string& fontFile, std::string& error);
  ~Renderer();

  // Takes effect from the next frame. Init starts at low shadows on a software renderer.
  void SetQuality(const RenderQuality& q) { quality_ = q; }
  const RenderQuality& Quality() const { return quality_; }
  // GL_RENDERER as the driver reported it at Init.
  const std::string& GlRenderer() const { return glRenderer_; }

  // Call with each frame collected before drawing it. After a scene change it makes the scene's
  // scenery, sends every mesh to the GPU and compiles the programs the scene draws with, a short
  // share of that work on each of a few frames that are not drawn (the loading screen stays up),
  // unless `drawNow`, which does all that is left at once; false when this frame is not to be
  // drawn. Otherwise it adds the scenery to `f`.
  bool ReadyScene(const Engine& engine, SceneFrame& f, Scenery& scenery, bool drawNow);
  // At most how long a loading frame works and how many frames a load may take (the last of them
  // does all that is left); unless set, 2.5 ms and 8.
  void SetLoadPace(std::chrono::microseconds work, int frames) {
    loadWork_ = work;
    loadFramesMost_ = frames;
  }
  // Frames not drawn from the last scene change to its first drawn frame (0 for one drawn at once).
  int LoadFrames() const { return loadFrames_; }
  // Whether a new scene is still being readied (the next frame is not drawn either).
  bool Loading() const { return readying_ || load_.on; }
  // Compiles every mesh program of the current shadow setting: for a window that starts straight
  // in a level, where no menu frames come first to compile them one a frame.
  void WarmPrograms();
  // How many meshes went to the GPU only when first drawn (ReadyScene should leave none).
  int LateUploads() const { return lateUploads_; }
  // What the GPU holds of `mesh` (none when it was never sent), read back for checks; desktop GL only.
  std::vector<MeshVertex> OnGpu(const MeshData& mesh) const;
  // Frees a mesh's GPU copy (before the mesh itself goes).
  void Release(const MeshData& mesh);

  void BeginFrame(int width, int height);
  void DrawScene(const SceneFrame& frame);

  // Window pixels, bottom-left origin.
  void DrawRect(const Rect& r, const Color& c);
  // A vertical gradient from `bottom` to `top`.
  void DrawGradient(const Rect& r, const Color& bottom, const Color& top);
  // Text inside `box`, `align` 0 left / 1 centre / 2 right, centred vertically.
  // Fits the text in `box`: wraps between words and shrinks the size until the lines fit.
  void DrawText(const std::string& text, float pixelSize, const Rect& box, int align, const Color& c);
  // While set, texts and opaque rectangles drawn are noted in `layout` (null stops it).
  void NoteLayout(DrawnLayout* layout) { layout_ = layout; }
  // Widgets drawn from now on show only inside `r` (window pixels); `Unclip` lifts it.
  void Clip(const Rect& r);
  void Unclip();
  // A picture from content/images (name without extension), tinted; false when there is none.
  bool DrawPicture(const std::string& name, const Rect& r, const Color& tint);
  // Where pictures are read from.
  void SetPictureFolder(std::filesystem::path folder) { pictureFolder_ = std::move(folder); }
  // The picture's texture (0 when missing); the first miss is reported once on stderr.
  GLuint PictureTexture(const std::string& name);
  void EndFrame();

 private:
  struct GpuMesh {
    GLuint vao = 0, vbo = 0;
    GLsizei count = 0;
  };
  const GpuMesh& Upload(const MeshData& mesh);
  // Sends vertices [from, from + count) of `mesh` (the GPU's buffer made for all of them first).
  void Send(const MeshData& mesh, size_t from, size_t count);
  // One small step of readying a new scene (a part of its scenery, one mesh sent, one program
  // compiled); true once none is left.
  bool LoadSome(const SceneFrame& f, Scenery& scenery);
  // A shadow map of `size` texels square, made anew when the size changes.
  void MakeShadowMap(int size);
  glm::mat4 LightViewProj(const SceneFrame& f) const;
  void DrawShadows(const SceneFrame& f, const glm::mat4& lightViewProj);
  void DrawSky(const SkyLook& sky, const glm::mat4& viewProj);
  void DrawItems(const SceneFrame& f, const std::vector<const DrawItem*>& items);

  // What every mesh program gets once a frame.
  struct MeshFrame {
    std::uint64_t serial = 0;
    glm::mat4 viewProj{1}, lightViewProj{1};
    Vec3 toward{0, 1, 0}, eye{0};
    Color lightColor, fog, skyColor, groundColor;
    float intensity = 1;
    bool night = false;
    int taps = 0;
  };
  struct MeshProgram {
    GLuint id = 0;
    bool failed = false;  // fell back to the generic program
    std::uint64_t serial = ~0ull;
    GLint uModel = -1, uNormal = -1, uColor = -1, uSize = -1, uTextured = -1, uGlow = -1;
  };
  // The mesh program made for one surface kind and shadow tap count, linked on first use.
  MeshProgram& MeshFor(int surface, int taps);
  // Compiles one mesh program of the current shadow setting not compiled yet: called on the
  // frames of a scene already made (the menus, a loading screen), so a level coming in finds
  // them ready instead of compiling them all on its one undrawn frame.
  void WarmOneProgram();
  void UseMesh(MeshProgram& p, int surface);
  void DrawPuffs(const SceneFrame& f, const glm::mat4& viewProj);

  static constexpr float kShadowHalf = 45;  // metres either side of the focus
  void DrawQuad(const Rect& r, const Color& bottom, const Color& top, GLuint texture);

  int width_ = 0, height_ = 0;
  GLuint meshProgram_ = 0, skyProgram_ = 0, uiProgram_ = 0, shadowProgram_ = 0, puffProgram_ = 0;
  GLuint shadowFbo_ = 0, shadowTex_ = 0;
  int shadowSize_ = 0;
  bool shadowReady_ = false;
  bool readying_ = false;
  // A new scene being readied: what is left to send and compile once its scenery is made.
  struct Load {
    bool on = false, listed = false;
    int frames = 0;
    std::vector<const MeshData*> meshes;
    size_t sent = 0;  // vertices of the last of `meshes` already sent
    std::vector<int> surfaces;
  };
  Load load_;
  int loadFrames_ = 0;
  std::chrono::microseconds loadWork_{2500};
  int loadFramesMost_ = 8;
  bool drawing_ = false;
  int lateUploads_ = 0;  // a new scene was seen; its meshes go up on the next frame
  std::string glRenderer_;
  GLuint quadVao_ = 0, quadVbo_ = 0, emptyVao_ = 0;
  std::map<const MeshData*, GpuMesh> meshes_;
  std::map<int, MeshProgram> meshPrograms_;
  MeshFrame meshFrame_;
  std::filesystem::path pictureFolder_;
  std::map<std::string, GLuint> pictures_;
  TextCache text_;
  RenderQuality quality_;
  DrawnLayout* layout_ = nullptr;
  std::optional<Rect> clip_;
};

}  // namespace sky::desktop
