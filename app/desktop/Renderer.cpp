#include "app/desktop/Renderer.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/desktop/Picture.h"

namespace sky::desktop {

namespace {

const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel, uViewProj;
uniform mat3 uNormalMat;
out vec3 vNormal;
out vec3 vWorld;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  gl_Position = uViewProj * w;
})";

// Lit from both sides towards the viewer, so custom meshes of either winding read right.
const char* kMeshFs = R"(#version 330 core
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uTowardLight, uLightColor, uEye, uFogColor;
uniform float uIntensity, uFogFar;
out vec4 oColor;
void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  float diffuse = max(dot(n, normalize(uTowardLight)), 0.0) * uIntensity;
  vec3 lit = uColor.rgb * (vec3(0.38) + uLightColor * diffuse * 0.75);
  float fog = clamp((length(toEye) - uFogFar * 0.35) / (uFogFar * 0.65), 0.0, 1.0);
  oColor = vec4(mix(lit, uFogColor, fog * 0.8), uColor.a);
})";

const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vNdc = p;
  gl_Position = vec4(p, 0.0, 1.0);
})";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop, uHorizon, uBottom, uSunDir, uSunColor;
uniform float uSun, uSunSize;
out vec4 oColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(t, 0.6)) : mix(uHorizon, uBottom, pow(-t, 0.5));
  if (uSun > 0.5) {
    float d = acos(clamp(dot(dir, normalize(uSunDir)), -1.0, 1.0));
    c = mix(c, uSunColor, smoothstep(uSunSize * 1.15, uSunSize, d));
    c += uSunColor * 0.25 * exp(-d * 6.0);
  }
  oColor = vec4(c, 1.0);
})";

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = uRect.xy + aCorner * uRect.zw;
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

const char* kUiFs = R"(#version 330 core
in vec2 vUv;
uniform vec4 uBottom, uTop;
uniform int uTextured;
uniform sampler2D uTex;
out vec4 oColor;
void main() {
  vec4 c = mix(uBottom, uTop, 1.0 - vUv.y);
  if (uTextured != 0) c *= texture(uTex, vUv);
  oColor = c;
})";

GLuint Compile(GLenum kind, const char* src, std::string& error) {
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

GLuint Link(const char* vs, const char* fs, std::string& error) {
  GLuint v = Compile(GL_VERTEX_SHADER, vs, error);
  if (!v) return 0;
  GLuint f = Compile(GL_FRAGMENT_SHADER, fs, error);
  if (!f) return 0;
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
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

GLint U(GLuint program, const char* name) { return glGetUniformLocation(program, name); }
void Set3(GLuint p, const char* n, const Color& c) { glUniform3f(U(p, n), c.r, c.g, c.b); }

}  // namespace

bool Renderer::Init(const std::string& fontFile, std::string& error) {
  meshProgram_ = Link(kMeshVs, kMeshFs, error);
  skyProgram_ = meshProgram_ ? Link(kSkyVs, kSkyFs, error) : 0;
  uiProgram_ = skyProgram_ ? Link(kUiVs, kUiFs, error) : 0;
  if (!uiProgram_) return false;
  const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
  glGenVertexArrays(1, &quadVao_);
  glGenBuffers(1, &quadVbo_);
  glBindVertexArray(quadVao_);
  glBindBuffer(GL_ARRAY_BUFFER, quadVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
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
  glDeleteProgram(meshProgram_);
  glDeleteProgram(skyProgram_);
  glDeleteProgram(uiProgram_);
  for (auto& [n, t] : pictures_) glDeleteTextures(1, &t);
}

const Renderer::GpuMesh& Renderer::Upload(const MeshData& mesh) {
  auto [it, added] = meshes_.try_emplace(&mesh);
  if (!added) return it->second;
  GpuMesh& g = it->second;
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices.size() * sizeof(MeshVertex)), mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
  glBindVertexArray(0);
  g.count = GLsizei(mesh.vertices.size());
  return g;
}

void Renderer::BeginFrame(int width, int height) {
  width_ = width;
  height_ = height;
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void Renderer::DrawScene(const SceneFrame& f) {
  const SkyLook& sky = f.sky;
  glClearColor(sky.background.r, sky.background.g, sky.background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!f.hasCamera) return;
  glm::mat4 viewProj = f.projection * f.view;
  Color fog = sky.gradient ? sky.horizon : sky.background;
  if (sky.gradient) {
    glDisable(GL_DEPTH_TEST);
    glUseProgram(skyProgram_);
    glUniformMatrix4fv(U(skyProgram_, "uInvViewProj"), 1, GL_FALSE, glm::value_ptr(glm::inverse(viewProj)));
    Set3(skyProgram_, "uTop", sky.top);
    Set3(skyProgram_, "uHorizon", sky.horizon);
    Set3(skyProgram_, "uBottom", sky.bottom);
    Set3(skyProgram_, "uSunColor", sky.sunColor);
    glUniform3f(U(skyProgram_, "uSunDir"), sky.sunDirection.x, sky.sunDirection.y, sky.sunDirection.z);
    glUniform1f(U(skyProgram_, "uSun"), sky.sun ? 1.f : 0.f);
    glUniform1f(U(skyProgram_, "uSunSize"), sky.sunSize);
    glBindVertexArray(emptyVao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDisable(GL_CULL_FACE);  // the world is mirrored into GL's handedness; meshes light both sides
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(meshProgram_);
  glUniformMatrix4fv(U(meshProgram_, "uViewProj"), 1, GL_FALSE, glm::value_ptr(viewProj));
  glUniform3f(U(meshProgram_, "uTowardLight"), f.towardLight.x, f.towardLight.y, f.towardLight.z);
  Set3(meshProgram_, "uLightColor", f.lightColor);
  Set3(meshProgram_, "uFogColor", fog);
  glUniform1f(U(meshProgram_, "uIntensity"), f.lightIntensity);
  glUniform3f(U(meshProgram_, "uEye"), f.cameraPosition.x, f.cameraPosition.y, f.cameraPosition.z);
  glUniform1f(U(meshProgram_, "uFogFar"), 1500.f);
  GLint uModel = U(meshProgram_, "uModel"), uNormal = U(meshProgram_, "uNormalMat"), uColor = U(meshProgram_, "uColor");
  for (const DrawItem& item : f.items) {
    const GpuMesh& g = Upload(*item.mesh);
    glm::mat3 normalMat = glm::transpose(glm::inverse(glm::mat3(item.model)));
    glUniformMatrix4fv(uModel, 1, GL_FALSE, glm::value_ptr(item.model));
    glUniformMatrix3fv(uNormal, 1, GL_FALSE, glm::value_ptr(normalMat));
    glUniform4f(uColor, item.color.r, item.color.g, item.color.b, item.color.a);
    glBindVertexArray(g.vao);
    glDrawArrays(GL_TRIANGLES, 0, g.count);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
}

void Renderer::DrawQuad(const Rect& r, const Color& bottom, const Color& top, GLuint texture) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(uiProgram_);
  glUniform4f(U(uiProgram_, "uRect"), r.x, r.y, r.width, r.height);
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

void Renderer::DrawRect(const Rect& r, const Color& c) { DrawQuad(r, c, c, 0); }

void Renderer::DrawGradient(const Rect& r, const Color& bottom, const Color& top) { DrawQuad(r, bottom, top, 0); }

void Renderer::DrawText(const std::string& text, float pixelSize, const Rect& box, int align, const Color& c) {
  int size = std::clamp(int(std::lround(pixelSize)), 6, 400);
  const TextTexture* t = text_.Get(text, size, int(box.width), align);
  // Too tall or too wide for its box: a few steps smaller until it fits (or reaches 6 px).
  for (int tries = 0; t && tries < 8 && size > 6 && (float(t->height) > box.height * 1.15f || float(t->width) > box.width + 1);
       ++tries) {
    size = std::max(6, int(float(size) * 0.85f));
    t = text_.Get(text, size, int(box.width), align);
  }
  if (!t) return;
  float x = box.x;
  if (align == 1) x = box.x + (box.width - float(t->width)) * 0.5f;
  if (align == 2) x = box.x + box.width - float(t->width);
  float y = box.y + (box.height - float(t->height)) * 0.5f;
  DrawQuad({std::round(x), std::round(y), float(t->width), float(t->height)}, c, c, t->texture);
}

GLuint Renderer::PictureTexture(const std::string& name) {
  auto [it, added] = pictures_.try_emplace(name, 0);
  if (!added) return it->second;
  Picture p;
  std::string error;
  if (!LoadPicture(pictureFolder_ / (name + ".pam"), p, error) && !LoadPicture(pictureFolder_ / (name + ".ppm"), p, error)) {
    if (std::filesystem::exists(pictureFolder_ / (name + ".pam")) || std::filesystem::exists(pictureFolder_ / (name + ".ppm")))
      std::cerr << "skyline-stunts: " << error << "\n";
    return 0;
  }
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  it->second = tex;
  return tex;
}

bool Renderer::DrawPicture(const std::string& name, const Rect& r, const Color& tint) {
  GLuint tex = name.empty() ? 0 : PictureTexture(name);
  if (!tex) return false;
  DrawQuad(r, tint, tint, tex);
  return true;
}

void Renderer::EndFrame() { text_.EndFrame(); }

}  // namespace sky::desktop
