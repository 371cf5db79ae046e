// GLSL ES 3.00 sources of the renderer's programs (internal).
#pragma once

namespace gw::render::shaders {

// The model matrix arrives as four column vectors at locations 3 to 6, which the vertex setup must
// match. Vertex alpha is not opacity but glow; opacity comes from the tint alone. For the normal,
// take a scale of (2, 1, 1) and normal (1, 1, 0): dividing by the squared scale gives (0.25, 1,
// 0), and the matrix turns that into (0.5, 1, 0), tilted away from the stretched axis. The 1e-8
// floor avoids dividing by zero on a flattened axis.
inline constexpr const char* kMeshVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorld;
flat out vec3 vNormal;
out vec4 vColor;
out float vGlow;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  vec4 world = model * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  // Non-uniform scale (limbs, walls) would tilt normals; for rotation x scale (no shear) the
  // inverse transpose is the model matrix over each axis's squared scale: three dot products
  // instead of a matrix inverse per vertex, which a software vertex stage feels.
  mat3 m = mat3(model);
  vec3 invScale2 = 1.0 / max(vec3(dot(m[0], m[0]), dot(m[1], m[1]), dot(m[2], m[2])), vec3(1e-8));
  vNormal = normalize(m * (aNormal * invScale2));
  vColor = vec4(aColor.rgb * aTint.rgb, aTint.a);
  vGlow = aColor.a;
  gl_Position = uViewProj * world;
}
)";

// uMoonDir is the direction the light travels, hence the minus sign, and should have unit length.
// uLightCount must not exceed 8, the size of both arrays, and each light needs a range above zero.
// Falloff is squared: at 5 units from a lamp of range 10 the factor is 0.5 * 0.5 = 0.25. Glow
// moves a surface from lit colour to plain albedo and lets through only 40% of the fog at full
// strength, so lamps stay readable far away.
inline constexpr const char* kMeshFragment = R"(#version 300 es
precision highp float;
in vec3 vWorld;
flat in vec3 vNormal;
in vec4 vColor;
in float vGlow;
uniform vec4 uBase;
uniform vec3 uEmissive;
uniform float uUnlit;
uniform vec3 uCameraPos;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
uniform vec3 uAmbient;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform int uLightCount;
uniform vec4 uLightPosRange[8];
uniform vec3 uLightColor[8];
uniform vec4 uViewport;  // x, y, 1/width, 1/height in pixels
uniform float uVignette;
out vec4 fragColor;
// Darker towards the corners: the eye goes to the middle, where the action is.
float vignette() {
  vec2 p = (gl_FragCoord.xy - uViewport.xy) * uViewport.zw * 2.0 - 1.0;
  return 1.0 - uVignette * smoothstep(0.35, 1.45, dot(p, p));
}
void main() {
  vec3 albedo = vColor.rgb * uBase.rgb;
  vec3 n = normalize(vNormal);
  // Sky above is a little brighter than the ground below.
  vec3 light = uAmbient * (0.75 + 0.25 * n.y);
  light += uMoonColor * max(dot(n, -uMoonDir), 0.0);
  // A cold rim on faces turned from the eye lifts figures and walls out of the dark; the
  // ground (facing up) keeps none, or the far field would glow at grazing angles.
  vec3 toEye = normalize(uCameraPos - vWorld);
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * (1.0 - abs(n.y));
  light += uMoonColor * rim * 0.45;
  for (int i = 0; i < uLightCount; ++i) {
    vec3 d = uLightPosRange[i].xyz - vWorld;
    float dist = length(d);
    float att = clamp(1.0 - dist / uLightPosRange[i].w, 0.0, 1.0);
    att *= att;
    // A little wrap so lamps also touch faces turned slightly away.
    float nd = clamp(dot(n, d / max(dist, 1e-4)) * 0.8 + 0.2, 0.0, 1.0);
    light += uLightColor[i] * nd * att;
  }
  float selfLit = max(uUnlit, vGlow);
  vec3 c = mix(albedo * light, albedo, selfLit) + uEmissive;
  float dist = length(uCameraPos - vWorld);
  float f = uFogDensity * dist;
  float fog = 1.0 - exp(-f * f);
  c = mix(c, uFogColor, fog * (1.0 - 0.6 * selfLit));
  fragColor = vec4(c * vignette(), vColor.a * uBase.a);
}
)";

// Needs no vertex buffer: ids 0, 1 and 2 give the corners (-1, -1), (3, -1) and (-1, 3), whose
// triangle contains the whole screen. Depth comes out as exactly 1, so against a buffer cleared to
// 1 the depth test must accept equal values.
inline constexpr const char* kSkyVertex = R"(#version 300 es
precision highp float;
out vec2 vNdc;
void main() {
  // One triangle covering the screen, at the far plane.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The unprojected far point is used directly as the view direction, so uInvViewProj has to come
// from a view without the camera's translation. Stars live in a grid over that direction and
// therefore stay fixed in the sky as the camera turns; a hash of at least 0.965 picks the few
// cells that get one, and a second hash varies the brightness. The moon's disc, about 1.4 degrees
// in radius before its soft edge, is mixed in after stars and halo so that it covers them.
inline constexpr const char* kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uFogColor;
uniform vec3 uMoonDir;
uniform vec3 uMoonColor;
uniform float uStars;
uniform vec4 uViewport;
uniform float uVignette;
out vec4 fragColor;
float hash(vec3 p) {
  p = fract(p * 0.3183099 + 0.1);
  p *= 17.0;
  return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
  vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(p.xyz / p.w);
  float h = d.y;
  vec3 c = mix(uHorizon, uTop, smoothstep(0.0, 0.55, h));
  c = mix(c, uFogColor, smoothstep(0.08, -0.02, h));
  vec3 sp = d * 160.0;
  vec3 cell = floor(sp);
  float r = hash(cell);
  float star = step(0.965, r) * smoothstep(0.32, 0.05, length(fract(sp) - 0.5));
  star *= smoothstep(0.05, 0.35, h) * (0.35 + 0.65 * hash(cell + 7.0)) * uStars;
  c += vec3(0.8, 0.85, 1.0) * star;
  float md = dot(d, -uMoonDir);
  float disc = smoothstep(0.99955, 0.9997, md);
  c += uMoonColor * 0.35 * pow(max(md, 0.0), 90.0);
  c = mix(c, vec3(0.92, 0.94, 1.0), disc);
  vec2 q = (gl_FragCoord.xy - uViewport.xy) * uViewport.zw * 2.0 - 1.0;
  c *= 1.0 - uVignette * smoothstep(0.35, 1.45, dot(q, q));
  fragColor = vec4(c, 1.0);
}
)";

// Corners are expected at -0.5 and 0.5. A non-zero aStretch makes a streak from the position to
// position + aStretch, turned about its axis towards the camera: from the origin with stretch (0,
// 2, 0) it runs from y = 0 to y = 2. Only the x size counts then, and the offsets are ignored.
// Otherwise the quad faces the camera, and its offsets are measured along the camera's right and
// up.
inline constexpr const char* kBillboardVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 aPosShape;
layout(location = 2) in vec4 aSizeOffset;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aStretch;
uniform mat4 uViewProj;
uniform vec3 uCameraPos;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
flat out float vShape;
void main() {
  vec3 world;
  if (dot(aStretch.xyz, aStretch.xyz) > 1e-10) {
    vec3 axis = aStretch.xyz;
    vec3 mid = aPosShape.xyz + axis * 0.5;
    vec3 side = normalize(cross(axis, uCameraPos - mid));
    world = mid + axis * aCorner.y + side * aCorner.x * aSizeOffset.x;
  } else {
    world = aPosShape.xyz + uCameraRight * (aCorner.x * aSizeOffset.x + aSizeOffset.z) +
            uCameraUp * (aCorner.y * aSizeOffset.y + aSizeOffset.w);
  }
  vUv = aCorner * 2.0;
  vColor = aColor;
  vShape = aPosShape.w;
  gl_Position = uViewProj * vec4(world, 1.0);
}
)";

// The shape number travels as a float, so it is compared at halves. Below 0.5 is a soft disc, with
// alpha 0.25 halfway to the rim; above 1.5 is a streak that fades to nothing at its sides and to
// half at its ends; values between fill the quad evenly.
inline constexpr const char* kBillboardFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
flat in float vShape;
out vec4 fragColor;
void main() {
  float a = 1.0;
  if (vShape < 0.5) {
    float r = clamp(1.0 - length(vUv), 0.0, 1.0);
    a = r * r;
  } else if (vShape > 1.5) {
    a = (1.0 - abs(vUv.x)) * (1.0 - 0.5 * abs(vUv.y));
  }
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// Positions are pixels from the top left with y downwards, so y is flipped: on an 800 x 600 screen
// (0, 0) maps to (-1, 1) and (400, 300) to the centre.
inline constexpr const char* kUiVertex = R"(#version 300 es
precision highp float;
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// With uAlphaTexture at 1 the red channel is coverage and scales only the alpha, leaving the
// vertex colour as it is: coverage 0.5 with alpha 0.8 gives 0.4. Otherwise the texel multiplies
// all four channels.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform int uAlphaTexture;
out vec4 fragColor;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColor = uAlphaTexture == 1 ? vec4(vColor.rgb, vColor.a * t.r) : vColor * t;
}
)";

}  // namespace gw::render::shaders
