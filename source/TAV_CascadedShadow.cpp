// Cascaded shadow maps: split distances, slice corners, the crop-fitted orthographic projection of
// each slice, the depth-only framebuffer and its four 32-bit float depth maps, the per-cascade
// texture matrices for the lit passes and the debug view. The framebuffer is checked for
// completeness whenever it is made; an incomplete one is freed with a log line, so the game
// switches shadows off. Leans on OpenGL (GLEW, GLU) and the math types.
#include "TAV_CascadedShadow.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>
#include <cstdio>
#include <cstring>

tav_cascaded_shadow_t tav_cascaded_shadow = {};

namespace {

tav_cascaded_shadow_t& cs = tav_cascaded_shadow;

GLuint s_array = 0;            // the maps as the layers of one array texture, 0 when none
bool s_views = false;          // the four maps are views of the array's layers
bool s_views_allowed = true;
// Each cascade's projection (crop x orthographic box): scale and offset per axis, nothing else.
float s_projection[4][16];
float s_cascade_scale[4][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}};
float s_cascade_offset[4][3] = {};

constexpr float kBias[16] = {0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1.0f};

// out = a x b, column-major 4 x 4 (out may not alias a or b).
void Multiply(float* out, const float* a, const float* b) {
  for (int c = 0; c < 4; c++)
    for (int r = 0; r < 4; r++) {
      float s = 0.0f;
      for (int k = 0; k < 4; k++) s += a[k * 4 + r] * b[c * 4 + k];
      out[c * 4 + r] = s;
    }
}

// m x p for a point p (x, y, z, w).
void Transform(float* out, const float* m, const float* p) {
  for (int r = 0; r < 4; r++)
    out[r] = m[r] * p[0] + m[4 + r] * p[1] + m[8 + r] * p[2] + m[12 + r] * p[3];
}

void Log(const char* text) {
  printf("%s\n", text);
  fflush(stdout);
}

// Attaches depth map 0 and asks GL whether the framebuffer can be drawn into; frees the
// framebuffer and the maps when it cannot.
bool CheckComplete() {
  if (!cs.fbo || !cs.texture[0] || !glCheckFramebufferStatusEXT) return false;
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, cs.fbo);
  glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                            cs.texture[0], 0);
  const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  if (status == GL_FRAMEBUFFER_COMPLETE_EXT) return true;
  char text[128];
  snprintf(text, sizeof(text), "shadow framebuffer incomplete (status 0x%x): shadows off",
           static_cast<unsigned>(status));
  Log(text);
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
  return false;
}

// Corner points of slice i from the camera rows (horizontal, vertical, viewing direction, eye).
void SliceCorners(tav_cascaded_shadow_frustum& f, const dMatrix& camera) {
  const dVector& r0 = camera.front;
  const dVector& r1 = camera.up;
  const dVector& r2 = camera.right;
  const dVector& e = camera.posit;
  const float t = std::tan(f.fov * 0.5f);
  const float dist[2] = {f.near, f.far};
  for (int k = 0; k < 2; k++) {
    const float d = dist[k];
    const float hh = t * d, hw = hh * f.ratio;
    const float c[3] = {e.x + d * r2.x, e.y + d * r2.y, e.z + d * r2.z};
    const float sw[4] = {1, 1, -1, -1}, sh[4] = {1, -1, -1, 1};
    for (int j = 0; j < 4; j++) {
      float* p = f.point[k * 4 + j];
      p[0] = c[0] + sw[j] * hw * r0.x + sh[j] * hh * r1.x;
      p[1] = c[1] + sw[j] * hw * r0.y + sh[j] * hh * r1.y;
      p[2] = c[2] + sw[j] * hw * r0.z + sh[j] * hh * r1.z;
      p[3] = e.w;
    }
  }
}

// The cascade's projection (crop x orthographic box) for the light view m; written to `out`.
void CropProjection(float* out, const tav_cascaded_shadow_frustum& f, const float* m) {
  float zmax = -1e30f, zmin = 1e30f;
  float q[4];
  for (const float* p : f.point) {
    Transform(q, m, p);
    zmax = std::fmax(zmax, q[2]);
    zmin = std::fmin(zmin, q[2]);
  }
  // Stretch the near side toward the casters' bounds so their shadows reach into the slice.
  float a = zmax;
  for (const tav_cascaded_shadow_sphere& s : cs.sphere) {
    Transform(q, m, s.center);
    if (cs.sphere_factor > 0.0f) {
      if (a < q[2] + s.radius) a = zmax + cs.sphere_factor * s.radius;
    } else {
      a = std::fmax(a, q[2] + s.radius);
    }
  }
  // Orthographic box x, y -1..1, near -a, far -zmin.
  const float n = -a, fz = -zmin;
  const float depth = (fz - n) != 0.0f ? (fz - n) : 1.0f;
  float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -2.0f / depth, 0, 0, 0, -(fz + n) / depth, 1};
  float pm[16];
  Multiply(pm, p, m);
  float minx = 100000.0f, maxx = -100000.0f, miny = 100000.0f, maxy = -100000.0f;
  for (const float* c : f.point) {
    Transform(q, pm, c);
    const float w = q[3] != 0.0f ? q[3] : 1.0f;
    minx = std::fmin(minx, q[0] / w);
    maxx = std::fmax(maxx, q[0] / w);
    miny = std::fmin(miny, q[1] / w);
    maxy = std::fmax(maxy, q[1] / w);
  }
  const float sx = maxx > minx ? 2.0f / (maxx - minx) : 1.0f;
  const float sy = maxy > miny ? 2.0f / (maxy - miny) : 1.0f;
  const float ox = -0.5f * (maxx + minx) * sx, oy = -0.5f * (maxy + miny) * sy;
  const float k[16] = {sx, 0, 0, 0, 0, sy, 0, 0, 0, 0, 1, 0, ox, oy, 0, 1};
  Multiply(out, k, p);
}

}  // namespace

void TAV_CascadedShadowInit(float xSize, float height, float zSize, int size) {
  const float centres[4][3] = {
      {0, height, 0}, {0, height, zSize}, {xSize, height, zSize}, {xSize, height, 0}};
  for (int i = 0; i < 4; i++) {
    cs.sphere[i].radius = 1.0f;
    cs.sphere[i].center[0] = centres[i][0];
    cs.sphere[i].center[1] = centres[i][1];
    cs.sphere[i].center[2] = centres[i][2];
    cs.sphere[i].center[3] = 1.0f;
  }
  cs.sphere_factor = 0.0f;
  cs.render = nullptr;
  cs.update = nullptr;
  if (cs.split < 1 || cs.split > 4) cs.split = 4;
  TAV_CascadedShadowRegenerateTexure(size);
}

void TAV_CascadedShadowAssignUpdate(void (*update)()) { cs.update = update; }
void TAV_CascadedShadowAssignRender(void (*render)(int)) { cs.render = render; }

bool TAV_CascadedShadowReady() { return cs.fbo != 0 && cs.texture[0] != 0; }

bool TAV_CascadedShadowInitFBO() {
  if (!glGenFramebuffersEXT) return false;
  glGenFramebuffersEXT(1, &cs.fbo);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, cs.fbo);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  return cs.texture[0] ? CheckComplete() : true;
}

void TAV_CascadedShadowFreeFBO() {
  if (cs.fbo && glDeleteFramebuffersEXT) glDeleteFramebuffersEXT(1, &cs.fbo);
  cs.fbo = 0;
}

// The depth-map sampler settings: linear filtering (2 x 2 comparisons), clamped, compared.
void DepthMapParameters(GLenum target) {
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, 0);
  glTexParameteri(target, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(target, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexParameteri(target, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
  glTexParameteri(target, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
}

void TAV_CascadedShadowInitTexure(int size) {
  cs.size = size;
  // The four maps are also the layers of one array texture, so that a lit program can pick its
  // cascade's layer and read one map instead of all four. Where the maps can be views of the
  // array's layers they share its memory; otherwise each map is copied into its layer once drawn.
  s_views = false;
  s_array = 0;
  if (size > 0 && GLEW_EXT_texture_array && glTexImage3D) {
    glGenTextures(1, &s_array);
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, s_array);
    DepthMapParameters(GL_TEXTURE_2D_ARRAY_EXT);
    if (s_views_allowed && GLEW_ARB_texture_view && GLEW_ARB_texture_storage) {
      glTexStorage3D(GL_TEXTURE_2D_ARRAY_EXT, 1, GL_DEPTH_COMPONENT32F, size, size, 4);
      s_views = true;
    } else {
      glTexImage3D(GL_TEXTURE_2D_ARRAY_EXT, 0, GL_DEPTH_COMPONENT32F, size, size, 4, 0,
                   GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, 0);
  }
  glGenTextures(4, cs.texture);
  for (int i = 0; i < 4; i++) {
    if (s_views)
      glTextureView(cs.texture[i], GL_TEXTURE_2D, s_array, GL_DEPTH_COMPONENT32F, 0, 1,
                    static_cast<GLuint>(i), 1);
    glBindTexture(GL_TEXTURE_2D, cs.texture[i]);
    DepthMapParameters(GL_TEXTURE_2D);
    if (!s_views)
      glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT32F, size, size, 0, GL_DEPTH_COMPONENT,
                   GL_FLOAT, nullptr);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

void TAV_CascadedShadowFreeTexure() {
  for (unsigned int& id : cs.texture) {
    if (id) glDeleteTextures(1, &id);
    id = 0;
  }
  if (s_array) glDeleteTextures(1, &s_array);
  s_array = 0;
  s_views = false;
}

unsigned int TAV_CascadedShadowArray() { return s_array; }

const float* TAV_CascadedShadowCascadeScale() { return &s_cascade_scale[0][0]; }
const float* TAV_CascadedShadowCascadeOffset() { return &s_cascade_offset[0][0]; }

void TAV_CascadedShadowAllowViews(bool allow) { s_views_allowed = allow; }

void TAV_CascadedShadowRegenerateTexure(int size) {
  TAV_CascadedShadowFreeTexure();
  TAV_CascadedShadowFreeFBO();
  if (size < 1) size = 1;
  TAV_CascadedShadowInitTexure(size);
  if (TAV_CascadedShadowInitFBO()) TAV_CascadedShadowResetTexureMatrix();
}

void TAV_CascadedShadowResetTexureMatrix() {
  if (!glActiveTexture) return;
  for (int i = 0; i < cs.split && i < 4; i++) {
    glActiveTexture(GL_TEXTURE2 + i);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(kBias);
  }
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
}

void TAV_CascadedShadowUpdateSplitDistance() {
  const int split = cs.split < 1 ? 1 : (cs.split > 4 ? 4 : cs.split);
  const float n = cs.near > 0.0f ? cs.near : 0.001f;
  // A factor outside 0..1 would give splits out of order or past the far end.
  const float lambda = cs.step < 0.0f ? 0.0f : (cs.step > 1.0f ? 1.0f : cs.step);
  cs.frustum[0].near = cs.near;
  for (int i = 1; i < split; i++) {
    const float t = static_cast<float>(i) / static_cast<float>(split);
    float d = lambda * n * std::pow(cs.far / n, t) + (1.0f - lambda) * (cs.near + (cs.far - cs.near) * t);
    if (d > cs.far) d = cs.far;
    cs.frustum[i].near = d;
    cs.frustum[i - 1].far = 1.005f * d;  // overlap so the cascade border shows no gap
  }
  cs.frustum[split - 1].far = cs.far;
}

void TAV_CascadedShadowCameraInverse(float* out, const float* in) {
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++) out[c * 4 + r] = in[r * 4 + c];
  for (int r = 0; r < 3; r++)
    out[12 + r] = -(in[r * 4] * in[12] + in[r * 4 + 1] * in[13] + in[r * 4 + 2] * in[14]);
  out[3] = out[7] = out[11] = 0.0f;
  out[15] = 1.0f;
}

void overviewCam() {}

void TAV_CascadedShadowGenerateShadowMap(dVector light, dMatrix camera) {
  if (!TAV_CascadedShadowReady() || cs.split < 1 || cs.split > 4) return;
  for (int i = 0; i < cs.split; i++) {
    cs.frustum[i].fov = cs.fov / 57.2957795f + 0.2f;
    cs.frustum[i].ratio = cs.ratio;
  }
  glDisable(GL_TEXTURE_2D);
  glDepthFunc(GL_LESS);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();

  // The light's view: from the origin toward -light; the up axis is x unless the light lies
  // along it.
  glLoadIdentity();
  const float len = std::sqrt(light.x * light.x + light.y * light.y + light.z * light.z);
  const bool alongX = len > 0.0f && std::fabs(light.x) > 0.999f * len;
  gluLookAt(0, 0, 0, -light.x, -light.y, -light.z, alongX ? 0 : -1, 0, alongX ? 1 : 0);
  float view[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, view);

  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, cs.fbo);
  glPushAttrib(GL_VIEWPORT_BIT);
  glViewport(0, 0, cs.size, cs.size);
  glPolygonOffset(1.0f, 4096.0f);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glDisable(GL_CULL_FACE);
  TAV_CascadedShadowUpdateSplitDistance();
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

  for (int i = 0; i < cs.split; i++) {
    SliceCorners(cs.frustum[i], camera);
    float projection[16];
    CropProjection(projection, cs.frustum[i], view);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(view);
    glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_TEXTURE_2D,
                              cs.texture[i], 0);
    glClear(GL_DEPTH_BUFFER_BIT);
    if (cs.update) cs.update();
    if (cs.render) cs.render(i);
    if (s_array && !s_views) {
      glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, s_array);
      glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY_EXT, 0, 0, 0, i, 0, 0, cs.size, cs.size);
      glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, 0);
    }
    Multiply(cs.light_matrix[i], projection, view);
    memcpy(s_projection[i], projection, sizeof(projection));
  }

  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glEnable(GL_CULL_FACE);
  glDisable(GL_POLYGON_OFFSET_FILL);
  glPopAttrib();
  glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
  glEnable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
}

void TAV_CascadedShadowUpdateFarBound() {
  float view[16], inverse[16], projection[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, view);
  TAV_CascadedShadowCameraInverse(inverse, view);
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  const int split = cs.split > 4 ? 4 : cs.split;
  for (int i = split < 0 ? 0 : split; i < 4; i++) cs.far_bound[i] = 0.0f;
  if (split < 1 || !glActiveTexture) {
    if (glActiveTexture) glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    return;
  }
  for (int i = 0; i < split; i++) {
    glActiveTexture(GL_TEXTURE16 + i);
    glBindTexture(GL_TEXTURE_2D, cs.texture[i]);
    if (cs.texture[i]) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    const float f = cs.frustum[i].far > 0.0f ? cs.frustum[i].far : 1.0f;
    cs.far_bound[i] = 0.5f * (projection[14] - f * projection[10]) / f + 0.5f;
    float biased[16], full[16];
    Multiply(biased, kBias, cs.light_matrix[i]);
    Multiply(full, biased, inverse);
    glActiveTexture(GL_TEXTURE2 + i);
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixf(full);
    // The cascades share the light's view and differ only by their box, so cascade i's map
    // position is cascade 0's scaled and moved per axis: row r of the biased matrix is
    // 0.5 x (box scale x view row r) + (0.5 x box offset + 0.5) x (0, 0, 0, 1).
    for (int r = 0; r < 3; r++) {
      const float s0 = s_projection[0][r * 5], si = s_projection[i][r * 5];
      const float k = s0 != 0.0f ? si / s0 : 1.0f;
      s_cascade_scale[i][r] = k;
      s_cascade_offset[i][r] = 0.5f * (s_projection[i][12 + r] + 1.0f) - k * 0.5f * (s_projection[0][12 + r] + 1.0f);
    }
  }
  for (int i = split; i < 4; i++) {
    for (int r = 0; r < 3; r++) s_cascade_scale[i][r] = 1.0f, s_cascade_offset[i][r] = 0.0f;
  }
  glActiveTexture(GL_TEXTURE16 + 4);
  glBindTexture(GL_TEXTURE_2D_ARRAY_EXT, s_array);
  glActiveTexture(GL_TEXTURE0);
  glMatrixMode(GL_MODELVIEW);
}

void TAV_CascadedShadowDebugShadowMap(int side) {
  if (!cs.program || !glUseProgram || !glActiveTexture) return;
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glUseProgram(cs.program);
  const char* names[4] = {"tex0", "tex1", "tex2", "tex3"};
  for (int i = 0; i < 4; i++) glUniform1i(glGetUniformLocation(cs.program, names[i]), i);
  const GLint layer = glGetUniformLocation(cs.program, "layer");
  int x = 0;
  for (int i = 0; i < cs.split && i < 4; i++) {
    glViewport(x, 0, side, side);
    x += side + 5;
    // Each map on the unit its sampler reads, raw depth; the next far-bound update restores
    // the comparison.
    glActiveTexture(GL_TEXTURE0 + i);
    glBindTexture(GL_TEXTURE_2D, cs.texture[i]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_NONE);
    glUniform1f(layer, static_cast<float>(i));
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(-1, -1, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1, -1, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1, 1, 0);
    glTexCoord2f(0, 1);
    glVertex3f(-1, 1, 0);
    glEnd();
  }
  glActiveTexture(GL_TEXTURE0);
  glUseProgram(0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glPopAttrib();
}
