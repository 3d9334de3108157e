/*
 * Draws the game with OpenGL: first the 3D scene, then flat rectangles, text and pictures over it.
 * When a new scene arrives, ReadyScene spreads its uploads and shader builds over several frames
 * and returns false until DrawScene may run. Meshes, pictures and shader variants are cached on
 * first use, meshes by address. The passes share GL state, so each one puts back what the next
 * relies on, above all depth writes and texture unit 0. The calls need a current GL context, the
 * destructor included.
 */
#include "app/desktop/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_access.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <iostream>
#include <vector>

#include "app/desktop/Picture.h"
#include "app/desktop/Shaders.h"

namespace sky::desktop {

namespace {

// WebGL 2 (the browser build) takes GLSL ES 3.00.
#ifdef __EMSCRIPTEN__
constexpr bool kGlslEs = true;
#else
constexpr bool kGlslEs = false;
#endif

// The defines go into the source text, which is how one shader body gives many variants. On
// failure the result is 0 and the driver's log is in the error text.
GLuint Compile(GLenum kind, const char* body, std::string& error, const std::string& defines = "") {
  std::string text = ShaderSource(body, kGlslEs, defines);
  const char* src = text.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint Link(const char* name, std::string& error, const std::string& defines = "") {
  const ShaderPair& pair = ShaderNamed(name);
  const char* vs = pair.vertex;
  const char* fs = pair.fragment;
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error, defines);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error, defines);
  if (!f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // The shaders are still attached, so GL only marks them here and frees them along with the
  // program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    error = std::string("link: ") + log;
    return 0;
  }
  return p;
}

// A name the linker dropped gives -1, which the glUniform calls ignore, so variants may lack
// uniforms that are set for all of them.
GLint U(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
void Set3(GLuint p, const char* n, const Color& c) { glUniform3f(U(p, n), c.r, c.g, c.b); }

// Face culling switched only when it changes between meshes.
struct CullState {
  // The -1 matches neither state, so the first Set of a pass switches GL whatever the pass before
  // left behind.
  int on = -1, ccw = -1;
  void Set(bool closed, bool frontCcw) {
    if (int(closed) != on) {
      on = int(closed);
      closed ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    }
    // Winding matters only while culling is on. An open mesh is drawn from both sides and leaves
    // the remembered winding alone, as GL keeps it too.
    if (closed && int(frontCcw) != ccw) {
      ccw = int(frontCcw);
      glFrontFace(frontCcw ? GL_CCW : GL_CW);
    }
  }
};

}  // namespace

bool Renderer::Init(const std::string& fontFile, std::string& error) {
  // Each link is tried only if the one before it worked, and a failure passes 0 down the chain.
  // Testing the last program therefore tests all five, and the error text is that of the first to
  // fail.
  meshProgram_ = Link("mesh", error);
  skyProgram_ = meshProgram_ ? Link("sky", error) : 0;
  uiProgram_ = skyProgram_ ? Link("ui", error) : 0;
  shadowProgram_ = uiProgram_ ? Link("shadow", error) : 0;
  puffProgram_ = shadowProgram_ ? Link("puff", error) : 0;
  if (!puffProgram_) return false;
  if (const GLubyte* name = glGetString(GL_RENDERER)) glRenderer_ = reinterpret_cast<const char*>(name);
  // A CPU rasterizer pays for every shadow tap on every pixel: start it at the cheap map.
  if (IsSoftwareRenderer(glRenderer_)) quality_.shadows = ShadowQuality::Low;
  // The built-in shapes go to the GPU now, before any scene needs them.
  for (const char* kind : {"box", "billboard", "ramp", "bank", "cylinder", "sphere", "flag"}) Upload(*UnitMesh(kind));
  // Two triangles covering the unit square, shared by the flat drawing and the smoke puffs.
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
  // A core profile draws nothing without a vertex array bound, even when the shader reads no
  // attributes, as in the sky pass.
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(0);
  return text_.Open(fontFile, error);
}

Renderer::~Renderer() {
  for (auto& [m, g] : meshes_) {
    glDeleteBuffers(1, &g.vbo);
    glDeleteVertexArrays(1, &g.vao);
  }
  glDeleteBuffers(1, &quadVbo_);
  glDeleteVertexArrays(1, &quadVao_);
  glDeleteVertexArrays(1, &emptyVao_);
  // A failed variant holds the generic program's id, which is deleted on its own below; deleting
  // it here as well would free it twice.
  for (auto& [key, p] : meshPrograms_)
    if (!p.failed) glDeleteProgram(p.id);
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(uiProgram_);
  glDeleteProgram(shadowProgram_);
  glDeleteProgram(puffProgram_);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  for (auto& [n, t] : pictures_) glDeleteTextures(1, &t);
}

// Meshes are known by address and not by content, so a change to the vertices of a mesh already
// sent is not noticed here. Uploads made while a scene is being drawn are counted, as they cost
// time in the middle of a frame.
const Renderer::GpuMesh& Renderer::Upload(const MeshData& mesh) {
  auto it = meshes_.find(&mesh);
  if (it != meshes_.end()) return it->second;
  if (drawing_) ++lateUploads_;
  Send(mesh, 0, mesh.vertices.size());
  return meshes_.at(&mesh);
}

// The first call for a mesh makes a buffer of its full size with nothing in it; this and later
// calls fill in ranges. The stored count is the full one from the start, so a mesh sent in parts
// must not be drawn before its last part is in.
void Renderer::Send(const MeshData& mesh, size_t from, size_t count) {
  auto [it, added] = meshes_.try_emplace(&mesh);
  GpuMesh& g = it->second;
  if (added) {
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), nullptr, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, tint)));
    glBindVertexArray(0);
    g.count = GLsizei(mesh.vertices.size());
  }
  // Cuts the range to what the mesh has: of 30000 vertices, 12000 asked for from 24000 become
  // 6000, and a start past the end gives 0 instead of wrapping round.
  count = std::min(count, mesh.vertices.size() - std::min(from, mesh.vertices.size()));
  if (count == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(from * sizeof(MeshVertex)), GLsizeiptr(count * sizeof(MeshVertex)),
                  mesh.vertices.data() + from);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Reads a mesh's vertices back from the GPU; the result is empty for a mesh that was never sent.
// OpenGL ES 3.0 has no glGetBufferSubData, so the browser build returns an empty list for every
// mesh.
std::vector<MeshVertex> Renderer::OnGpu(const MeshData& mesh) const {
  std::vector<MeshVertex> held;
#ifndef __EMSCRIPTEN__
  auto it = meshes_.find(&mesh);
  if (it == meshes_.end()) return held;
  held.resize(size_t(it->second.count));
  glBindBuffer(GL_ARRAY_BUFFER, it->second.vbo);
  glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(held.size() * sizeof(MeshVertex)), held.data());
  glBindBuffer(GL_ARRAY_BUFFER, 0);
#endif
  return held;
}

// Call this before the mesh's memory goes away. A new mesh made at the same address would
// otherwise be taken for the old one and drawn with its vertices.
void Renderer::Release(const MeshData& mesh) {
  auto it = meshes_.find(&mesh);
  if (it == meshes_.end()) return;
  glDeleteBuffers(1, &it->second.vbo);
  glDeleteVertexArrays(1, &it->second.vao);
  meshes_.erase(it);
}

namespace {

constexpr size_t kSendPart = 12000;  // vertices sent to the GPU at a time while loading

}  // namespace

// Returns true when the frame may be drawn. With drawNow the whole load happens in this one call.
// Otherwise, if loadFramesMost_ were 5, the first call would only wait, calls two to five would
// load, the fifth finishing whatever is left, and the sixth would draw.
bool Renderer::ReadyScene(const Engine& engine, SceneFrame& f, Scenery& scenery, bool drawNow) {
  if (scenery.Stale(engine) && !load_.on && scenery.Keep(engine, f)) {
    // The same course again (a restart): its scenery stands and is on the GPU already.
    readying_ = false;
    loadFrames_ = 0;
  }
  if (scenery.Stale(engine)) {
    // A scene just came in: the frame that built it showed the loading screen and so do the next
    // few, which make its scenery and hand every mesh to the GPU; the one after draws it.
    if (!drawNow && !readying_) {
      readying_ = true;
      loadFrames_ = 1;
      return false;
    }
    readying_ = false;
    // A mesh of a load cut short is not left half sent.
    if (load_.on && !load_.meshes.empty()) Send(*load_.meshes.back(), load_.sent, load_.meshes.back()->vertices.size());
    // The old scenery's buffers must go before Start makes the new scenery, while its meshes can
    // still be listed.
    for (const MeshData* m : scenery.Meshes()) Release(*m);
    scenery.Start(engine, f);
    load_ = Load{};
    load_.on = true;
    load_.frames = drawNow ? 0 : 1;
  }
  if (load_.on) {
    // The last frame allowed does all that is left: a slow machine shows the loading screen no
    // longer than a few frames more.
    const bool rest = drawNow || ++load_.frames >= loadFramesMost_;
    const auto end = std::chrono::steady_clock::now() + loadWork_;
    // The clock is read only after a step, so every frame gets at least one step done however
    // small the time allowed. A single step can overrun it, which is why LoadSome keeps its steps
    // short.
    while (!LoadSome(f, scenery))
      if (!rest && std::chrono::steady_clock::now() >= end) return false;
    load_.on = false;
    loadFrames_ = load_.frames;
    scenery.Append(f);
    // The finishing frame has spent its time loading, so unless it must draw, the loading screen
    // stays for this one too.
    return drawNow;
  }
  scenery.Append(f);
  // The variants this scene did not need are built one per drawn frame, so that a later scene
  // finds them ready.
  WarmOneProgram();
  return true;
}

// Does one step of the load and returns false, or true when nothing is left. The order matters:
// the scenery must be made before its meshes can be listed, and the list must stand before meshes
// and then shader variants are worked off it.
bool Renderer::LoadSome(const SceneFrame& f, Scenery& scenery) {
  if (!scenery.Made()) {
    scenery.MakeSome();
    return false;
  }
  if (!load_.listed) {
    // What the level's first frame draws: the course's meshes and the scenery's.
    load_.listed = true;
    SceneFrame made;
    scenery.Append(made);
    std::vector<bool> surface(kSurfaceKinds, false);
    for (const SceneFrame* frame : {&f, static_cast<const SceneFrame*>(&made)})
      for (const DrawItem& item : frame->items) {
        // Meshes already on the GPU are left out, and one shared by many items is listed once.
        if (item.mesh && !meshes_.count(item.mesh) &&
            std::find(load_.meshes.begin(), load_.meshes.end(), item.mesh) == load_.meshes.end())
          load_.meshes.push_back(item.mesh);
        surface[size_t(std::clamp(int(item.surface), 0, kSurfaceKinds - 1))] = true;
      }
    // Listed from high to low because the work is taken from the back, so kind 0 is built first.
    for (int k = kSurfaceKinds - 1; k >= 0; --k)
      if (surface[size_t(k)]) load_.surfaces.push_back(k);
    return false;
  }
  if (!load_.meshes.empty()) {
    // A big mesh goes in parts, so that no frame's share runs long.
    const MeshData& mesh = *load_.meshes.back();
    Send(mesh, load_.sent, kSendPart);
    load_.sent += kSendPart;
    // The position moves on by whole parts and may pass the end: 30000 vertices take three steps,
    // to 12000, 24000 and 36000.
    if (load_.sent >= mesh.vertices.size()) {
      load_.meshes.pop_back();
      load_.sent = 0;
    }
    return false;
  }
  if (!load_.surfaces.empty()) {
    MeshFor(load_.surfaces.back(), ShadowTaps(quality_.shadows));
    load_.surfaces.pop_back();
    return false;
  }
  return true;
}

// The size is kept for the rest of the frame: the shadow pass restores the viewport from it and
// the flat drawing scales by it.
void Renderer::BeginFrame(int width, int height) {
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::MakeShadowMap(int size) {
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (shadowTex_) glDeleteTextures(1, &shadowTex_);
  shadowFbo_ = shadowTex_ = 0;
  // The size is stored even if the framebuffer turns out unusable. DrawScene compares it with the
  // wanted size, so a failed map is not built again every frame; shadows just stay off.
  shadowSize_ = size;
  shadowReady_ = false;
  if (size <= 0) return;
  glGenTextures(1, &shadowTex_);
  glBindTexture(GL_TEXTURE_2D, shadowTex_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling then returns the result of a depth comparison, and with the linear filter a blend of
  // neighbouring comparisons, which softens the shadow's edge.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &shadowFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
  // There is no colour attachment. Without these two lines desktop GL may call the framebuffer
  // incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  shadowReady_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

glm::mat4 Renderer::LightViewProj(const SceneFrame& f) const {
  // A square of ground around the focus, seen from the sun: the car's and nearby decks' shadows
  // are sharp where the player looks.
  Vec3 toward = glm::normalize(f.towardLight);
  // lookAt cannot work with an up vector parallel to the view, so within about 18 degrees of
  // straight overhead or below, z takes over from y.
  Vec3 up = std::abs(toward.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  glm::mat4 view = glm::lookAt(f.focus + toward * 300.f, f.focus, up);
  // The eye stands 300 units from the focus, so depths 1 to 700 take in casters up to 299 units
  // towards the sun and ground up to 400 units beyond the focus.
  return glm::ortho(-kShadowHalf, kShadowHalf, -kShadowHalf, kShadowHalf, 1.f, 700.f) * view;
}

void Renderer::DrawShadows(const SceneFrame& f, const glm::mat4& lightVP) {
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glViewport(0, 0, shadowSize_, shadowSize_);
  // This clear works only while depth writes are on, which is why the sky and puff passes turn
  // them back on when done.
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  glUseProgram(shadowProgram_);
  glUniformMatrix4fv(U(shadowProgram_, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightVP));
  GLint uModel = U(shadowProgram_, "uModel");
  // The sun's view is not mirrored: a closed mesh's nearest faces wind as they were built.
  CullState cull;
  // Items outside the camera's view are not left out here, since their shadows can still fall
  // inside it. Those less than half opaque cast none.
  for (const DrawItem& item : f.items) {
    if (!item.castsShadow || item.color.a < 0.5f) continue;
    const GpuMesh& g = Upload(*item.mesh);
    // A negative determinant means the item's transform mirrors it, which turns the winding of its
    // triangles round.
    cull.Set(item.mesh->closed, glm::determinant(glm::mat3(item.model)) > 0);
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, g.count);
  }
  glDisable(GL_CULL_FACE);
  glBindVertexArray(0);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width_, height_);
}

void Renderer::DrawSky(const SkyLook& sky, const glm::mat4& viewProj) {
  // At the far plane, after the opaque meshes: only the pixels nothing covers pay for it.
  glEnable(GL_DEPTH_TEST);
  // The sky lies at the same depth the buffer was cleared to, so a strict less-than test would
  // reject all of it.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glUseProgram(skyProgram_);
  glUniformMatrix4fv(U(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
  Set3(skyProgram_, "uTop", sky.top);
  Set3(skyProgram_, "uHorizon", sky.horizon);
  Set3(skyProgram_, "uBottom", sky.bottom);
  Set3(skyProgram_, "uSunColor", sky.sunColor);
  // Normalizing a zero vector would give NaN, so a missing direction points straight up.
  Vec3 sun = glm::length(sky.sunDirection) > 0 ? glm::normalize(sky.sunDirection) : Vec3(0, 1, 0);
  glUniform3f(U(skyProgram_, "uSunDir"), sun.x, sun.y, sun.z);
  glUniform1f(U(skyProgram_, "uSun"), sky.sun ? 1.f : 0.f);
  glUniform1f(U(skyProgram_, "uSunSize"), sky.sunSize);
  glBindVertexArray(emptyVao_);
  // No vertex data is bound: the shader has to make the three corners of its one triangle by
  // itself.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDepthFunc(GL_LESS);
}

void Renderer::DrawScene(const SceneFrame& f) {
  const SkyLook& sky = f.sky;
  glClearColor(sky.background.r, sky.background.g, sky.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.hasCamera) return;
  if (!sky.gradient) {
    // A plain background reads as a lit backdrop: a shade lighter at the top, darker below.
    const Color& b = sky.background;
    // A channel of 0.5 runs from 0.36 at the bottom to 0.59 at the top; 0.9 would reach 1.06 and
    // is held at 1.
    DrawGradient({0, 0, float(width_), float(height_)}, {b.r * 0.72f, b.g * 0.72f, b.b * 0.72f, 1},
                 {std::min(1.f, b.r * 1.18f), std::min(1.f, b.g * 1.18f), std::min(1.f, b.b * 1.18f), 1});
    glClear(GL_DEPTH_BUFFER_BIT);
  }
  glm::mat4 viewProj = f.projection * f.view;
  // Fog takes the colour behind the far meshes, so they fade into the background instead of
  // standing out against it.
  Color fog = sky.gradient ? sky.horizon : sky.background;

  drawing_ = true;
  // This is where a changed shadow setting takes effect, at the next scene drawn. It must come
  // before shadowReady_ is read, because the rebuild sets that flag.
  if (ShadowMapSize(quality_.shadows) != shadowSize_) MakeShadowMap(ShadowMapSize(quality_.shadows));
  const bool shadows = shadowReady_ && f.hasFocus && f.lightIntensity > 0;
  glm::mat4 lightVP = LightViewProj(f);
  if (shadows) DrawShadows(f, lightVP);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_BLEND);
  MeshFrame& m = meshFrame_;
  // A new serial tells every mesh program that its per-frame uniforms are out of date; UseMesh
  // then sends them once per program.
  ++m.serial;
  m.viewProj = viewProj;
  m.lightViewProj = lightVP;
  m.toward = glm::length(f.towardLight) > 0 ? glm::normalize(f.towardLight) : Vec3(0, 1, 0);
  m.lightColor = f.lightColor;
  m.fog = fog;
  Color skyLight = sky.gradient ? sky.top : Color{0.6f, 0.7f, 0.85f, 1};
  Color groundLight = sky.gradient ? Color{sky.bottom.r * 0.8f, sky.bottom.g * 0.8f, sky.bottom.b * 0.8f, 1}
                                   : Color{0.4f, 0.38f, 0.35f, 1};
  // Both lights keep a floor so that unlit sides never go black: a sky channel of 0 gives 0.55 and
  // 1 gives 1, while for the ground 0 gives 0.35.
  m.skyColor = {0.55f + 0.45f * skyLight.r, 0.55f + 0.45f * skyLight.g, 0.55f + 0.45f * skyLight.b, 1};
  m.groundColor = {0.35f + 0.4f * groundLight.r, 0.35f + 0.4f * groundLight.g, 0.35f + 0.4f * groundLight.b, 1};
  m.intensity = f.lightIntensity;
  m.eye = f.cameraPosition;
  m.night = f.night;
  m.taps = shadows ? ShadowTaps(quality_.shadows) : 0;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadows ? shadowTex_ : 0);
  // Unit 0 must be active again, because picture textures are bound to whichever unit is active.
  glActiveTexture(GL_TEXTURE0);

  // Opaque meshes near to far, so the depth test turns away hidden pixels before they are shaded;
  // then the sky where nothing was drawn; then the see-through ones far to near, blended.
  std::vector<const DrawItem*> opaque, seeThrough;
  opaque.reserve(f.items.size());
  // Items with bounds are left out when their sphere is wholly outside the view.
  glm::vec4 planes[6];
  for (int i = 0; i < 3; ++i)
    for (int sign : {-1, 1}) {
      // The fourth row of the matrix plus or minus another row gives one side of the view volume,
      // with its inside positive. Dividing by the normal's length makes the result a true distance
      // that can be held against a radius.
      glm::vec4 p = glm::row(viewProj, 3) + float(sign) * glm::row(viewProj, i);
      planes[i * 2 + (sign > 0)] = p / glm::length(Vec3(p));
    }
  auto inView = [&](const DrawItem& d) {
    if (d.boundsRadius <= 0) return true;
    for (const glm::vec4& p : planes)
      if (glm::dot(Vec3(p), d.boundsCentre) + p.w < -d.boundsRadius) return false;
    return true;
  };
  for (const DrawItem& item : f.items)
    if (inView(item)) (item.color.a < 0.999f ? seeThrough : opaque).push_back(&item);
  auto distance = [&](const DrawItem* d) {
    // An item without bounds is placed by the translation column of its model matrix.
    return glm::length((d->boundsRadius > 0 ? d->boundsCentre : Vec3(d->model[3])) - f.cameraPosition);
  };
  // The distances are worked out once per item instead of at each comparison. The sort is stable,
  // so items equally far away keep their order from frame to frame and do not flicker.
  std::vector<std::pair<float, const DrawItem*>> keyed;
  keyed.reserve(opaque.size());
  for (const DrawItem* d : opaque) keyed.emplace_back(distance(d), d);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (size_t i = 0; i < keyed.size(); ++i) opaque[i] = keyed[i].second;
  DrawItems(f, opaque);
  if (sky.gradient) DrawSky(sky, viewProj);
  if (!seeThrough.empty()) {
    std::stable_sort(seeThrough.begin(), seeThrough.end(),
                     [&](const DrawItem* a, const DrawItem* b) { return distance(a) > distance(b); });
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    DrawItems(f, seeThrough);
  }
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawPuffs(f, viewProj);
  // The flat drawing that follows is layered by call order and not by depth.
  glDisable(GL_DEPTH_TEST);
  drawing_ = false;
}

void Renderer::WarmOneProgram() {
  const int taps = ShadowTaps(quality_.shadows);
  for (int surface = 0; surface < kSurfaceKinds; ++surface) {
    // The key packs surface and taps into one number, so surface 2 with 4 taps is 20. Taps must
    // stay below 8, or the key would run into the next surface's.
    const MeshProgram& p = meshPrograms_[surface * 8 + taps];
    if (!p.id && !p.failed) {
      MeshFor(surface, taps);
      return;
    }
  }
}

void Renderer::WarmPrograms() {
  for (int surface = 0; surface < kSurfaceKinds; ++surface) MeshFor(surface, ShadowTaps(quality_.shadows));
}

// Builds the variant on first use and remembers a failure as well, so a shader that does not
// compile is tried and reported once, not every frame.
Renderer::MeshProgram& Renderer::MeshFor(int surface, int taps) {
  MeshProgram& p = meshPrograms_[surface * 8 + taps];
  if (p.id || p.failed) return p;
  std::string error;
  p.id = Link("mesh", error, MeshVariant(surface, taps));
  if (!p.id) {
    // The generic program dresses every kind by a uniform; slower, never missing.
    std::cerr << "skyline-stunts: mesh program " << surface << "/" << taps << ": " << error << "\n";
    p.failed = true;
    p.id = meshProgram_;
  }
  GLuint id = p.id;
  // These change with every item, so their locations are looked up once here; the per-frame ones
  // are looked up by name in UseMesh.
  p.uModel = U(id, "uModel");
  p.uNormal = U(id, "uNormalMat");
  p.uColor = U(id, "uColor");
  p.uSize = U(id, "uSize");
  p.uTextured = U(id, "uTextured");
  p.uGlow = U(id, "uGlow");
  return p;
}

void Renderer::UseMesh(MeshProgram& p, int surface) {
  glUseProgram(p.id);
  const MeshFrame& m = meshFrame_;
  if (p.failed) {
    // The generic program does not have surface and taps compiled in, so it is told them on every
    // switch.
    glUniform1i(U(p.id, "uSurface"), surface);
    glUniform1i(U(p.id, "uShadowTaps"), m.taps);
  }
  // Uniforms stay with the GL program, so one send per frame is enough for a variant. Failed
  // entries share one program but have their own serials, which cannot tell what it holds, so they
  // send again each time.
  if (p.serial == m.serial && !p.failed) return;
  p.serial = m.serial;
  GLuint id = p.id;
  glUniformMatrix4fv(U(id, "uViewProj"), 1, GL_FALSE, glm::value_ptr(m.viewProj));
  glUniformMatrix4fv(U(id, "uLightViewProj"), 1, GL_FALSE, glm::value_ptr(m.lightViewProj));
  glUniform3f(U(id, "uTowardLight"), m.toward.x, m.toward.y, m.toward.z);
  Set3(id, "uLightColor", m.lightColor);
  Set3(id, "uFogColor", m.fog);
  Set3(id, "uSkyColor", m.skyColor);
  Set3(id, "uGroundColor", m.groundColor);
  glUniform1f(U(id, "uIntensity"), m.intensity);
  glUniform3f(U(id, "uEye"), m.eye.x, m.eye.y, m.eye.z);
  glUniform1f(U(id, "uFogFar"), 2800.f);
  glUniform1f(U(id, "uNight"), m.night ? 1.f : 0.f);
  glUniform1i(U(id, "uShadowOn"), m.taps > 0 ? 1 : 0);
  glUniform1f(U(id, "uShadowTexel"), shadowSize_ > 0 ? 1.f / float(shadowSize_) : 0.f);
  // These two numbers must match the texture units DrawScene binds: pictures on 0 and the shadow
  // map on 1.
  glUniform1i(U(id, "uTex"), 0);
  glUniform1i(U(id, "uShadow"), 1);
}

void Renderer::DrawItems(const SceneFrame& f, const std::vector<const DrawItem*>& items) {
  // The world is mirrored into GL's handedness, so a closed mesh's outside winds clockwise on
  // screen unless its own transform mirrors it back.
  const bool viewMirrored = glm::determinant(glm::mat3(f.view)) < 0;
  CullState cull;
  MeshProgram* current = nullptr;
  int currentSurface = -1;
  for (const DrawItem* item : items) {
    const GpuMesh& g = Upload(*item->mesh);
    int surface = std::clamp(int(item->surface), 0, kSurfaceKinds - 1);
    MeshProgram& p = MeshFor(surface, meshFrame_.taps);
    // Changing program is costly, so neighbouring items of the same kind share one switch. The
    // order itself is the caller's and is not changed to save more of them.
    if (&p != current || surface != currentSurface) {
      UseMesh(p, surface);
      current = &p;
      currentSurface = surface;
    }
    // Two mirrorings cancel out. With a mirrored view, a plain model has its front faces clockwise
    // and a mirrored model has them counter-clockwise.
    cull.Set(item->mesh->closed, (glm::determinant(glm::mat3(item->model)) > 0) != viewMirrored);
    // The inverse transpose keeps normals at right angles to surfaces that are stretched unevenly;
    // the model matrix itself would tilt them.
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item->model)));
    glUniformMatrix4fv(p.uModel, 1, GL_FALSE, glm::value_ptr(item->model));
    glUniformMatrix3fv(p.uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4f(p.uColor, item->color.r, item->color.g, item->color.b, item->color.a);
    glUniform3f(p.uSize, item->size.x, item->size.y, item->size.z);
    glUniform1f(p.uGlow, item->glow);
    // A first use loads the file and changes the texture binding, so this has to come before the
    // bind below. A picture that cannot be loaded gives 0, and the item is drawn in its plain
    // colour.
    GLuint tex = item->picture.empty() ? 0 : PictureTexture(item->picture);
    glUniform1i(p.uTextured, tex ? 1 : 0);
    glBindTexture(GL_TEXTURE_2D, tex);
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, g.count);
  }
  glBindVertexArray(0);
}

void Renderer::DrawPuffs(const SceneFrame& f, const glm::mat4& viewProj) {
  if (f.puffs.empty()) return;
  // Far ones first, so the soft edges blend over what lies behind them.
  std::vector<const Puff*> order;
  order.reserve(f.puffs.size());
  for (const Puff& p : f.puffs) order.push_back(&p);
  std::sort(order.begin(), order.end(), [&](const Puff* a, const Puff* b) {
    return glm::length(a->position - f.cameraPosition) > glm::length(b->position - f.cameraPosition);
  });
  glm::mat4 camWorld = glm::inverse(f.view);
  // The first two columns of the camera's world matrix are its right and up directions, and quads
  // spread along them face the viewer.
  Vec3 right = glm::normalize(Vec3(camWorld[0])), up = glm::normalize(Vec3(camWorld[1]));
  // Puffs are still hidden by meshes in front of them but write no depth, so one puff's clear
  // corners cannot cut a hole in another.
  glDepthMask(GL_FALSE);
  glUseProgram(puffProgram_);
  glUniformMatrix4fv(U(puffProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(U(puffProgram_, "uRight"), right.x, right.y, right.z);
  glUniform3f(U(puffProgram_, "uUp"), up.x, up.y, up.z);
  GLint uCenter = U(puffProgram_, "uCenter"), uRadius = U(puffProgram_, "uRadius"), uColor = U(puffProgram_, "uColor");
  glBindVertexArray(quadVao_);
  for (const Puff* p : order) {
    glUniform3f(uCenter, p->position.x, p->position.y, p->position.z);
    glUniform1f(uRadius, p->radius);
    glUniform4f(uColor, p->color.r, p->color.g, p->color.b, p->color.a);
    glDrawArrays(GL_TRIANGLES, 0, 6);
  }
  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
}

// All flat drawing ends up here. The rectangle is in window pixels from the bottom left, its
// colour runs from bottom to top, and texture 0 means plain colour.
void Renderer::DrawQuad(const Rect& r, const Color& bottom, const Color& top, GLuint texture) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform4f(U(uiProgram_, "uRect"), r.x, r.y, r.width, r.height);
  // A window with no area would give a screen size of zero, so each side counts as at least 1.
  glUniform2f(U(uiProgram_, "uScreen"), float(std::max(width_, 1)), float(std::max(height_, 1)));
  glUniform4f(U(uiProgram_, "uBottom"), bottom.r, bottom.g, bottom.b, bottom.a);
  glUniform4f(U(uiProgram_, "uTop"), top.r, top.g, top.b, top.a);
  glUniform1i(U(uiProgram_, "uTextured"), texture ? 1 : 0);
  glUniform1i(U(uiProgram_, "uTex"), 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(quadVao_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glBindVertexArray(0);
}

namespace {

// Without a clip the whole rectangle counts as seen. Rectangles that only touch do not overlap: 0
// to 100 against a clip from 100 to 200 gives nothing.
std::optional<Rect> Intersect(const Rect& a, const std::optional<Rect>& clip) {
  if (!clip) return a;
  const float x0 = std::max(a.x, clip->x), y0 = std::max(a.y, clip->y);
  const float x1 = std::min(a.x + a.width, clip->x + clip->width),
              y1 = std::min(a.y + a.height, clip->y + clip->height);
  if (x1 <= x0 || y1 <= y0) return std::nullopt;
  return Rect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void Renderer::DrawRect(const Rect& r, const Color& c) {
  // While a layout is attached, drawing also records what ends up visible. A fully opaque
  // rectangle is noted as covering what lies beneath it, cut to the clip; one that also fills the
  // window is recorded a second time as a shade.
  if (layout_ && c.a >= 0.999f)
    if (auto seen = Intersect(r, clip_)) layout_->items.push_back({DrawnLayout::Kind::Cover, "", *seen});
  // A shade over the whole window: what was drawn before it is the background of a pop-up.
  if (layout_ && c.a >= 0.5f && r.x <= 0 && r.y <= 0 && r.width >= float(width_) && r.height >= float(height_))
    layout_->items.push_back({DrawnLayout::Kind::Shade, "", r});
  DrawQuad(r, c, c, 0);
}

void Renderer::DrawGradient(const Rect& r, const Color& bottom, const Color& top) { DrawQuad(r, bottom, top, 0); }

void Renderer::DrawText(const std::string& text, float pixelSize, const Rect& box, int align, const Color& c) {
  int size = std::clamp(int(std::lround(pixelSize)), 6, 400);
  const TextTexture* t = text_.Get(text, size, int(box.width), align);
  // Too tall or too wide for its box: a few steps smaller until it fits (or reaches 6 px).
  for (int tries = 0;
       t && tries < 8 && size > 6 && (float(t->height) > box.height * 1.15f || float(t->width) > box.width + 1);
       ++tries) {
    // Each step keeps 85 percent, rounded down: 40 becomes 34, then 28, then 23. After eight steps
    // the text is drawn even if it still does not fit.
    size = std::max(6, int(float(size) * 0.85f));
    t = text_.Get(text, size, int(box.width), align);
  }
  if (!t) return;
  float x = box.x;
  // Align 1 centres the text and 2 sets it to the right; other values leave it at the left. Up and
  // down it is centred in its box.
  if (align == 1) x = box.x + (box.width - float(t->width)) * 0.5f;
  if (align == 2) x = box.x + box.width - float(t->width);
  float y = box.y + (box.height - float(t->height)) * 0.5f;
  // Whole pixels make each texel land on exactly one screen pixel, which keeps the letters sharp.
  const Rect quad{std::round(x), std::round(y), float(t->width), float(t->height)};
  // The ink is measured down from the texture's top but the screen counts up from the bottom. In a
  // texture 40 high, ink starting at 8 and 20 tall sits 12 above the quad's lower edge.
  const Rect ink{quad.x + float(t->inkX), quad.y + float(t->height - t->inkY - t->inkHeight), float(t->inkWidth),
                 float(t->inkHeight)};
  if (layout_ && c.a > 0 && t->inkWidth > 0)
    if (auto seen = Intersect(ink, clip_)) layout_->items.push_back({DrawnLayout::Kind::Text, text, *seen});
  DrawQuad(quad, c, c, t->texture);
}

GLuint Renderer::PictureTexture(const std::string& name) {
  // The name is entered with texture 0 before anything is loaded, so a missing or broken picture
  // costs one search of the disk and not one per frame.
  auto [it, added] = pictures_.try_emplace(name, 0);
  if (!added) return it->second;
  Picture p;
  std::string error;
  bool found = false, loaded = false;
  for (const char* ext : {".pam", ".ppm", ".bmp"}) {
    std::filesystem::path file = pictureFolder_ / (name + ext);
    if (!std::filesystem::exists(file)) continue;
    found = true;
    // The first file that loads wins, in the order of the list. If one is broken the next ending
    // is still tried, and an error is printed only when a file was there but none could be read.
    if ((loaded = LoadPicture(file, p, error))) break;
  }
  if (!loaded) {
    if (found) std::cerr << "skyline-stunts: " << error << "\n";
    return 0;
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows go up top first, so texture coordinate v = 0 is the top of the picture.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  it->second = tex;
  return tex;
}

// False means nothing was drawn, because the name is empty or its picture cannot be had, so the
// caller can put something else in its place.
bool Renderer::DrawPicture(const std::string& name, const Rect& r, const Color& tint) {
  GLuint tex = name.empty() ? 0 : PictureTexture(name);
  if (!tex) return false;
  DrawQuad(r, tint, tint, tex);
  return true;
}

void Renderer::Clip(const Rect& r) {
  // The rectangle is kept beside GL's scissor because DrawRect and DrawText cut what they record
  // by it. Clips do not nest: a second call replaces the first.
  clip_ = r;
  glEnable(GL_SCISSOR_TEST);
  glScissor(GLint(std::floor(r.x)), GLint(std::floor(r.y)), GLsizei(std::ceil(r.width)), GLsizei(std::ceil(r.height)));
}

void Renderer::Unclip() {
  clip_.reset();
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::EndFrame() {
  // glClear obeys the scissor, so a clip left on would keep the next BeginFrame from clearing the
  // whole window.
  Unclip();
  text_.EndFrame();
}

}  // namespace sky::desktop
