/*
 * Keeps the GLSL bodies as string constants, pairs them by program name and turns a body into
 * source a GL compiler accepts. The bodies carry no version line, so ShaderSource has to put one
 * in front before a body can compile. For the mesh program, MeshVariant writes the defines that
 * kMeshFs tests with #ifdef, and these go between the version line and the body. Inside kMeshFs,
 * Dress picks the surface colour, then main lights it and mixes in the haze. The outputs of a
 * vertex body must match the inputs of its fragment body by name and type, or the program does not
 * link.
 */
#include "app/desktop/Shaders.h"

#include <stdexcept>
#include <string>

namespace sky::desktop {

namespace {

// Passes on the position and normal twice: in world space for lighting and haze, and untouched for
// Dress, whose stripes must stay fixed to the object as it moves. Dress scales vLocal by uSize to
// get metres. On a deck with uSize.x 10, vLocal.x 0.48 gives m.x 4.8 and an edge distance of 0.2,
// inside the 0.15 to 0.5 band, so it is painted as the white edge line. Normals have their own
// matrix because uModel would tilt them under uneven scaling. They may leave here at any length,
// since the fragment stage normalizes vNormal.
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec3 aTint;
uniform mat4 uModel, uViewProj, uLightViewProj;
uniform mat3 uNormalMat;
out vec3 vTint;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vLocalN;
out vec4 vLight;
void main() {
  vec4 w = uModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vLocal = aPos;
  vLocalN = aNormal;
  vTint = aTint;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
})";

// Sun with a shadow map, sky and ground bounce light, distance fog; surfaces dressed by kind so
// decks, ramps, wheels and boards read at a glance. Lit from whichever side faces the viewer,
// so custom meshes of either winding look right.
const char* kMeshFs = R"(
in vec3 vTint;
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec3 vLocalN;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uTowardLight, uLightColor, uEye, uFogColor, uSkyColor, uGroundColor, uSize;
uniform float uIntensity, uFogFar, uShadowTexel, uGlow, uNight;
uniform int uShadowOn, uTextured;
// A program made for one kind of surface and one shadow setting has both as constants, so the
// compiler drops every other kind's dressing: a CPU rasterizer would run it all, masked.
#ifdef SURFACE
#define SURF SURFACE
#else
uniform int uSurface;
#define SURF uSurface
#endif
#ifdef SHADOW_TAPS
#define TAPS SHADOW_TAPS
#else
uniform int uShadowTaps;
#define TAPS uShadowTaps
#endif
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
out vec4 oColor;

float Lit() {
  if (TAPS == 0 || uShadowOn == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  // One filtered tap (the hardware compares four texels and blends them) where frame time is dear.
  if (TAPS < 4) return texture(uShadow, vec3(p.xy, p.z - 0.0012));
  // Four filtered taps half a texel apart: a soft edge for the price of four lookups.
  float s = 0.0;
  for (int x = 0; x < 2; ++x)
    for (int y = 0; y < 2; ++y)
      s += texture(uShadow, vec3(p.xy + (vec2(float(x), float(y)) - 0.5) * uShadowTexel, p.z - 0.0008));
  return s / 4.0;
}

float Band(float v, float period, float duty) { return step(fract(v / period), duty); }

vec3 Dress(vec3 base) {
  vec3 m = vLocal * uSize;  // metres from the centre, along the object's axes
  vec3 n = vLocalN;
  if (SURF == 1) {  // deck
    if (n.y > 0.5) {
      float edge = uSize.x * 0.5 - abs(m.x);
      if (edge > 0.15 && edge < 0.5) return vec3(0.93, 0.93, 0.9);
      if (abs(m.x) < 0.12 && Band(m.z, 4.0, 0.5) > 0.5) return vec3(0.98, 0.8, 0.2);
      return base;
    }
    return base * 0.72;
  }
  if (SURF == 2 || SURF == 3) {  // ramp / bank: chevrons pointing up the slope
    float along = SURF == 2 ? m.z : m.x;
    float across = SURF == 2 ? m.x : m.z;
    float width = SURF == 2 ? uSize.x : uSize.z;
    bool slope = SURF == 2 ? (n.y > 0.05 && n.z < -0.01) : (n.y > 0.05 && n.x < -0.01);
    if (slope) {
      if (width * 0.5 - abs(across) < 0.4) return vec3(0.93, 0.93, 0.9);
      float c = Band(along - abs(across) * 0.5, 3.0, 0.35);
      return mix(base, vec3(1.0, 0.78, 0.12), c * 0.75);
    }
    return base * 0.7;
  }
  if (SURF == 4) {  // wheel: the cylinder's axis is local y
    float r = length(vLocal.xz) * 2.0;
    float a = atan(vLocal.z, vLocal.x);
    if (abs(n.y) > 0.5) {
      if (r < 0.18) return vec3(0.75);
      if (r < 0.55) return Band(a + 3.14159, 1.2566, 0.3) > 0.5 ? vec3(0.82, 0.83, 0.86) : vec3(0.12);
      if (r < 0.66) return vec3(0.7, 0.71, 0.74);
      return vec3(0.07);
    }
    return vec3(0.06) + vec3(0.07) * Band(a + 3.14159, 0.2618, 0.5);
  }
  if (SURF == 5) {  // billboard: the picture on both faces, a dark frame round it
    if (abs(n.z) > 0.5) {
      vec2 uv = vec2(n.z > 0.0 ? 0.5 - vLocal.x : vLocal.x + 0.5, 0.5 - vLocal.y);
      vec2 frame = min(uv, 1.0 - uv) * uSize.xy;
      if (min(frame.x, frame.y) < 0.12) return vec3(0.1);
      if (uTextured != 0) return texture(uTex, uv).rgb;
    }
    return vec3(0.15);
  }
  if (SURF == 6) {  // checkpoint gate
    float c = mod(floor(m.x / 0.6) + floor((m.y + uSize.y * 0.5) / (uSize.y * 0.5)), 2.0);
    return mix(base, vec3(0.1, 0.55, 1.0), c);
  }
  if (SURF == 7) {  // finish banner
    float c = mod(floor(m.x / 0.6) + floor((m.y + uSize.y * 0.5) / 0.4), 2.0);
    return mix(vec3(0.96), vec3(0.05), c);
  }
  if (SURF == 8) return base * (0.94 + 0.08 * Band(m.x + m.z * 0.2, 24.0, 0.5));
  if (SURF == 10) {  // building: floors of windows on the walls, in world metres
    if (abs(n.y) > 0.5) return base * 0.62;
    float u = abs(n.x) > 0.5 ? vWorld.z : vWorld.x;
    if (Band(u, 3.2, 0.55) * Band(vWorld.y + 1.2, 3.6, 0.5) > 0.5) return vec3(-1.0);  // a window
    return base;
  }
  return base;
}

// A window pane: sky-tinted glass by day; at night most of them lit, picked per window.
vec3 Window() {
  vec3 n = vLocalN;
  float u = abs(n.x) > 0.5 ? vWorld.z : vWorld.x;
  vec2 cell = floor(vec2(u / 3.2, (vWorld.y + 1.2) / 3.6));
  float pick = fract(sin(dot(cell, vec2(12.9898, 78.233)) + n.x * 3.7 + n.z * 1.3) * 43758.5453);
  if (uNight > 0.5) return pick < 0.62 ? mix(vec3(1.0, 0.78, 0.45), vec3(1.0, 0.93, 0.75), pick * 1.6) : vec3(0.05, 0.06, 0.09);
  return mix(uSkyColor * 0.55, vec3(0.2, 0.26, 0.33), pick * 0.6);
}

void main() {
  vec3 n = normalize(vNormal);
  vec3 toEye = uEye - vWorld;
  if (dot(n, toEye) < 0.0) n = -n;
  vec3 base = Dress(uColor.rgb * vTint);
  if (SURF == 10 && base.r < 0.0) {
    // Windows are their own light: at night they glow through the haze.
    vec3 w = Window();
    float haze = smoothstep(uFogFar * 0.1, uFogFar, length(toEye));
    oColor = vec4(mix(w, uFogColor, haze * (uNight > 0.5 ? 0.55 : 1.0)), 1.0);
    return;
  }
  // Lit() only where the sun reaches the face at all: the shadow lookup is the dear part.
  float facing = dot(n, uTowardLight);
  float sun = facing > 0.0 ? facing * uIntensity * Lit() : 0.0;
  vec3 ambient = mix(uGroundColor, uSkyColor, 0.5 + 0.5 * n.y) * 0.62;
  vec3 lit = base * (ambient + uLightColor * sun * 0.8);
  if (SURF == 9) lit += uLightColor * pow(max(dot(reflect(-uTowardLight, n), normalize(toEye)), 0.0), 24.0) * 0.35 * sun;
  // Boards are printed to be read: they never fall darker than most of their own colour.
  if (SURF == 5) lit = max(lit, base * 0.85);
  if (SURF == 11) lit = max(lit, base * (uNight > 0.5 ? 1.0 : 0.9));
  lit = mix(lit, vec3(1.0), uGlow * 0.5);
  // Haze thickening towards the horizon, where the ground meets the sky's own horizon colour.
  float fog = smoothstep(uFogFar * 0.1, uFogFar, length(toEye));
  oColor = vec4(mix(lit, uFogColor, fog), uColor.a);
})";

// Must compute the same position as vLight in kMeshVs, because Lit compares that depth with the
// one stored from here. If only one of the two changes, shadows slide off their casters. Lit takes
// a small bias off the depth before comparing, so a lit face does not shade itself.
const char* kShadowVs = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uModel, uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPos, 1.0)); })";

// The colour is a placeholder: what Lit samples through its sampler2DShadow is depth, which the
// rasterizer takes from gl_Position without any help from this stage.
const char* kShadowFs = R"(
out vec4 oColor;
void main() { oColor = vec4(1.0); })";

// The view ray is worked out at the three corners: on the near and far planes it is affine in
// screen position, so the interpolated ray only needs normalizing. The sun's disc and glow use
// the chord to the sun rather than the angle: the same within a hair near the disc, no acos.
const char* kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where no mesh is
})";

// Blends by the height of the ray: uHorizon at t = 0, uTop straight up, uBottom straight down. At
// t = -0.25 the square root gives 0.5, halfway to uBottom. Splitting on the sign of t keeps pow
// and sqrt away from negative input. The chord formula 2 - 2 * dot holds only for unit vectors, so
// uSunDir must arrive normalized, and the max stops a rounding error just below zero from turning
// into NaN. uSunSize is compared with that chord, so it is a length on the unit sphere, not a
// pixel size.
const char* kSkyFs = R"(
in vec3 vDir;
uniform vec3 uTop, uHorizon, uBottom, uSunDir, uSunColor;
uniform float uSun, uSunSize;
out vec4 oColor;
void main() {
  vec3 dir = normalize(vDir);
  float t = dir.y;
  vec3 c = t >= 0.0 ? mix(uHorizon, uTop, pow(t, 0.6)) : mix(uHorizon, uBottom, sqrt(-t));
  // A few soft cloud bands drifting across the upper sky.
  if (t > 0.05) {
    float cloud = smoothstep(0.55, 0.8, sin(dir.x * 7.0 + dir.z * 3.0) * sin(dir.z * 5.0 - dir.x * 2.0)) * smoothstep(0.05, 0.3, t);
    c = mix(c, vec3(1.0), cloud * 0.35);
  }
  if (uSun > 0.5) {
    float d = sqrt(max(2.0 - 2.0 * dot(dir, uSunDir), 0.0));
    c = mix(c, uSunColor, smoothstep(uSunSize * 1.15, uSunSize, d));
    c += uSunColor * 0.25 * exp(-d * 6.0);
  }
  oColor = vec4(c, 1.0);
})";

// A camera-facing soft disc.
const char* kPuffVs = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uViewProj;
uniform vec3 uCenter, uRight, uUp;
uniform float uRadius;
out vec2 vAt;
void main() {
  vAt = aCorner * 2.0 - 1.0;
  vec3 p = uCenter + (uRight * vAt.x + uUp * vAt.y) * uRadius;
  gl_Position = uViewProj * vec4(p, 1.0);
})";

// d is the squared distance from the centre, so no square root is needed. Opacity falls as (1 - d)
// squared: halfway out d is 0.25 and 0.5625 of uColor.a is left. It reaches zero at the rim, where
// the discard begins, so the cut leaves no visible edge. The colour is not multiplied by its alpha
// here, so blending has to do that.
const char* kPuffFs = R"(
in vec2 vAt;
uniform vec4 uColor;
out vec4 oColor;
void main() {
  float d = dot(vAt, vAt);
  if (d > 1.0) discard;
  oColor = vec4(uColor.rgb, uColor.a * (1.0 - d) * (1.0 - d));
})";

// uRect is x, y, width and height in pixels from the bottom-left, and uScreen the size of the
// target. On a screen 1920 wide, x = 480 becomes 480 / 1920 * 2 - 1 = -0.5. The v coordinate is
// flipped so that a picture uploaded with its top row first, as TextCache does, stands upright.
const char* kUiVs = R"(
layout(location = 0) in vec2 aCorner;
uniform vec4 uRect;
uniform vec2 uScreen;
out vec2 vUv;
void main() {
  vec2 p = uRect.xy + aCorner * uRect.zw;
  vUv = vec2(aCorner.x, 1.0 - aCorner.y);
  gl_Position = vec4(p / uScreen * 2.0 - 1.0, 0.0, 1.0);
})";

// 1.0 - vUv.y undoes the flip made in kUiVs, so uBottom really lands at the bottom. Giving both
// colours the same value makes a flat fill. The texture multiplies the colour, alpha included,
// which is how white text takes on its tint and fades.
const char* kUiFs = R"(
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

}  // namespace

// The table is built on the first call and lives until the program ends, so references into it,
// such as those ShaderNamed returns, stay valid.
const std::vector<ShaderPair>& AllShaders() {
  // The order is name, vertex, fragment. All three are plain char pointers, so a swapped pair
  // still compiles here and fails only when GL compiles the shader.
  static const std::vector<ShaderPair> all = {
      {"mesh", kMeshVs, kMeshFs}, {"shadow", kShadowVs, kShadowFs}, {"sky", kSkyVs, kSkyFs}, {"puff", kPuffVs, kPuffFs},
      {"ui", kUiVs, kUiFs},
  };
  return all;
}

const ShaderPair& ShaderNamed(const std::string& name) {
  // name is a std::string, so == compares the characters, not the pointers.
  for (const ShaderPair& p : AllShaders())
    if (name == p.name) return p;
  throw std::out_of_range("no shader named " + name);
}

// GLSL wants #version ahead of everything but blanks and comments, and a define works only on the
// lines after it, so the order is head, defines, body.
std::string ShaderSource(const char* body, bool es, const std::string& defines) {
  // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so the mesh
  // body would not compile there without these lines. Desktop GLSL needs none.
  std::string head =
      es ? "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n"
         : "#version 330 core\n";
  return head + defines + body;
}

// MeshVariant(1, 4) makes SURF the constant 1 and TAPS the constant 4 in kMeshFs. The uniforms
// uSurface and uShadowTaps are then not declared, so such a program has no location for them. With
// 0 taps Lit returns 1.0 at once, below 4 it takes one tap, otherwise four.
std::string MeshVariant(int surface, int shadowTaps) {
  // A #define runs to the end of its line, so both newlines are needed.
  return "#define SURFACE " + std::to_string(surface) + "\n#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n";
}

}  // namespace sky::desktop
