// The terrain's buffer objects and drawing: the full-detail and low-detail terrain strips and the
// foam strip built from the grid, the far water plane, the rotor downwash decals and the per-frame
// near flags of the cells around the camera. Vertices are (x, height, z, border flag); the lit
// programs read the flag from w, so the fixed-function passes take only x, y, z. Leans on OpenGL
// buffer objects, the texture slots of the loader, the camera and the program binders.
#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "TAV_Physic.h"
#include "airplane.h"
#include "init.h"
#include "loading.h"
#include "menu.h"
#include "render.h"
#include "render_stages.h"
#include "shaders.h"
#include "startup.h"
#include "tav_frustum.h"
#include "terrain.h"
#include "vehicles.h"

// The program the effect binders bind while they stand in: it discards every fragment.
unsigned int EffectStandInProgram() __attribute__((weak));

GLuint vbo_vertex = 0, vbo_normal = 0, vbo_lowvertex = 0, vbo_lownormal = 0, vbo_foamvertex = 0,
       vbo_wvertex = 0, vbo_wtexture = 0, vbo_wnormal = 0;
int maxvbo = 0, lowmaxvbo = 0, foammaxvbo = 0, wmaxvbo = 0;
int terrain_drawn_vertices = 0, low_terrain_drawn_vertices = 0;
float watertimer = 0.0f, watertimer2 = 0.0f;
t_downwash downwash[MAX_DOWNWASH];

namespace {

// One triangle strip of row bands. Consecutive bands are joined by two repeated vertices, so the
// joins are degenerate triangles and no sliver crosses the map from a band's end to the next start.
struct Strip {
  std::vector<float> vertex, normal;
  size_t band_start = 0;
  int bands = 0;

  void BeginBand() { band_start = vertex.size(); }
  void Add(float x, float y, float z, float w, const float* n) {
    vertex.insert(vertex.end(), {x, y, z, w});
    if (n) normal.insert(normal.end(), {n[0], n[1], n[2]});
  }
  void EndBand(bool normals) {
    if (vertex.size() == band_start) return;
    const bool joined = bands > 0;
    if (bands++ > 0) {
      // Repeat the previous band's last vertex and this band's first one in front of this band.
      std::vector<float> join(vertex.begin() + band_start - 4, vertex.begin() + band_start);
      join.insert(join.end(), vertex.begin() + band_start, vertex.begin() + band_start + 4);
      vertex.insert(vertex.begin() + band_start, join.begin(), join.end());
      if (normals) {
        const size_t nb = band_start / 4 * 3;
        std::vector<float> njoin(normal.begin() + nb - 3, normal.begin() + nb);
        njoin.insert(njoin.end(), normal.begin() + nb, normal.begin() + nb + 3);
        normal.insert(normal.begin() + nb, njoin.begin(), njoin.end());
      }
    }
    band_ranges.push_back({static_cast<int>(band_start / 4) + (joined ? 2 : 0), Count()});
  }
  int Count() const { return static_cast<int>(vertex.size() / 4); }
  std::vector<std::pair<int, int>> band_ranges;  // first and end vertex of each band's own vertices
};

// A run of the full mesh's strip with the box around its vertices: the main pass draws only the
// runs inside the view, so the vertex work follows what the camera sees rather than the whole map.
struct TerrainBlock {
  GLint first;
  GLsizei count;
  float lo[3], hi[3];
  float slope;  // the steepest of its triangles: rise over run
};
std::vector<TerrainBlock> s_terrain_blocks;
constexpr int kBlockVertices = 64;

// The blocks of one row band, and the band's middle across the rows (world x): the main pass draws
// the bands nearest the camera first, so that the ground in front hides what lies behind it before
// that is shaded (the renderer tests the depth before it shades).
struct TerrainBand {
  int first_block, end_block;
  float x;
};
std::vector<TerrainBand> s_terrain_bands;

// Cuts the strip into blocks; `bands`, when given, gets each row band's blocks for the nearest-first order.
void BuildBlocks(const Strip& strip, std::vector<TerrainBlock>& blocks, std::vector<TerrainBand>* bands) {
  blocks.clear();
  if (bands) bands->clear();
  for (const auto& band : strip.band_ranges) {
    TerrainBand tb{static_cast<int>(blocks.size()), 0, 0.0f};
    for (int b = band.first; b + 2 < band.second; b += kBlockVertices) {
      // Two vertices of overlap keep the triangles that join this run to the next.
      const int end = std::min(b + kBlockVertices + 2, band.second);
      TerrainBlock block{b, end - b, {1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}, 0.0f};
      for (int v = b; v < end; v++) {
        const float* p = &strip.vertex[static_cast<size_t>(v) * 4];
        for (int k = 0; k < 3; k++) {
          block.lo[k] = std::min(block.lo[k], p[k]);
          block.hi[k] = std::max(block.hi[k], p[k]);
        }
        if (v + 2 >= end) continue;
        // The triangle's normal; a degenerate one (a join) has none.
        const float* q = p + 4;
        const float* r = p + 8;
        const float a[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, c[3] = {r[0] - p[0], r[1] - p[1], r[2] - p[2]};
        const float nx = a[1] * c[2] - a[2] * c[1], ny = a[2] * c[0] - a[0] * c[2], nz = a[0] * c[1] - a[1] * c[0];
        const float across = std::sqrt(nx * nx + nz * nz);
        if (ny == 0.0f && across == 0.0f) continue;
        block.slope = ny == 0.0f ? 1e30f : std::max(block.slope, across / std::fabs(ny));
      }
      blocks.push_back(block);
    }
    tb.end_block = static_cast<int>(blocks.size());
    if (!bands || tb.end_block == tb.first_block) continue;
    const TerrainBlock& b = blocks[static_cast<size_t>(tb.first_block)];
    tb.x = 0.5f * (b.lo[0] + b.hi[0]);
    bands->push_back(tb);
  }
}

void BuildTerrainBlocks(const Strip& strip) { BuildBlocks(strip, s_terrain_blocks, &s_terrain_bands); }

// The low-detail strip's runs, for the passes that draw it (water pictures, god-ray occlusion).
std::vector<TerrainBlock> s_low_blocks;

// Appends block b to the runs, extending the last run when b follows it in the same band.
void AddRun(const TerrainBlock& b, std::vector<GLint>& firsts, std::vector<GLsizei>& counts) {
  if (!firsts.empty() && firsts.back() + counts.back() - 2 == b.first) {
    counts.back() = b.first + b.count - firsts.back();
  } else {
    firsts.push_back(b.first);
    counts.push_back(b.count);
  }
}

// The volume the current GL projection and modelview show, narrowed to the scissor box while the
// scissor test is on (the water pictures are drawn only where the sea reads them): ground outside
// it gives no pixel that is kept. False when the view is degenerate.
bool DrawnVolume(TAV_Frustum& volume) {
  float proj[16], modl[16];
  glGetFloatv(GL_PROJECTION_MATRIX, proj);
  glGetFloatv(GL_MODELVIEW_MATRIX, modl);
  GLint vp[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, vp);
  if (vp[2] <= 0 || vp[3] <= 0) return false;
  if (glIsEnabled(GL_SCISSOR_TEST)) {
    GLint box[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_SCISSOR_BOX, box);
    if (box[2] <= 0 || box[3] <= 0) return false;
    // The box in normalised device coordinates, a pixel wider on each side for rounding.
    const float x0 = 2.0f * static_cast<float>(box[0] - 1 - vp[0]) / static_cast<float>(vp[2]) - 1.0f;
    const float x1 = 2.0f * static_cast<float>(box[0] + box[2] + 1 - vp[0]) / static_cast<float>(vp[2]) - 1.0f;
    const float y0 = 2.0f * static_cast<float>(box[1] - 1 - vp[1]) / static_cast<float>(vp[3]) - 1.0f;
    const float y1 = 2.0f * static_cast<float>(box[1] + box[3] + 1 - vp[1]) / static_cast<float>(vp[3]) - 1.0f;
    if (x0 > -1.0f || x1 < 1.0f || y0 > -1.0f || y1 < 1.0f) {
      // Maps [x0, x1] x [y0, y1] onto [-1, 1]: new x = sx * x + tx * w (the same for y).
      const float sx = 2.0f / (x1 - x0), tx = -(x1 + x0) / (x1 - x0);
      const float sy = 2.0f / (y1 - y0), ty = -(y1 + y0) / (y1 - y0);
      for (int c = 0; c < 4; c++) {
        float* col = proj + 4 * c;
        col[0] = sx * col[0] + tx * col[3];
        col[1] = sy * col[1] + ty * col[3];
      }
    }
  }
  volume.UpdateFrustum(proj, modl);
  return true;
}

// The eye of the current GL modelview in the world: minus the translation turned back by the
// (rigid) rotation.
void EyeInWorld(float eye[3]) {
  GLfloat mv[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, mv);
  for (int k = 0; k < 3; k++) eye[k] = -(mv[k * 4] * mv[12] + mv[k * 4 + 1] * mv[13] + mv[k * 4 + 2] * mv[14]);
}

// The distance from a point to the nearest point of a block's box.
float BoxDistance(const TerrainBlock& b, const float p[3]) {
  float d2 = 0.0f;
  for (int k = 0; k < 3; k++) {
    const float d = std::max(std::max(b.lo[k] - p[k], p[k] - b.hi[k]), 0.0f);
    d2 += d * d;
  }
  return std::sqrt(d2);
}

// Ground this far from the eye and more lies wholly beyond the fine normal maps, which fade out by
// 250 units: the margin covers the rounding of the fragments' eye distance.
constexpr float kFarGround = 256.0f;

// Which runs of the ground lie so deep under the sea that the opaque sea plane (y = 0) hides them
// from an eye H above it, with margins for the ground's polygon offset toward the eye (2 of its
// depth steps per pixel) and for the depth buffer's resolution. A point M below the sea, D from
// the eye, lies M / sin(a) behind the sea's point on its line of sight, which falls at a >= (H + M)
// / D; a face seen at angle b moves up by 2 pixels' worth of D * pixel / b. So with the faces of
// the run falling away from the eye by at most s (rise over run), b >= a - s, and the sea stays
// in front when M * (1 - s / a) exceeds D times 2 pixels; the margin takes 8 pixels. The sea's
// point is also to be nearer by 32 depth steps (D^2 / (near * 2^24) each). Then the sea wins
// whichever of the two is drawn first. Much of the sea floor in view is left out: no vertex work
// and, with the sea drawn last, no shading.
class SeaCover {
 public:
  explicit SeaCover(bool on) {
    if (!on) return;
    GLfloat pr[16];
    GLint vp[4];
    glGetFloatv(GL_PROJECTION_MATRIX, pr);
    glGetIntegerv(GL_VIEWPORT, vp);
    EyeInWorld(eye_);
    // The near distance of a perspective projection: its third row is (0, 0, -(f+n)/(f-n), -2fn/(f-n)).
    const float near = pr[11] == -1.0f ? pr[14] / (pr[10] - 1.0f) : 0.0f;
    if (!(eye_[1] > 0.0f) || !(near > 0.0f) || vp[2] <= 0 || vp[3] <= 0 || pr[0] == 0.0f || pr[5] == 0.0f) return;
    steps_per_distance_ = 32.0f / (near * 16777216.0f);
    // The largest angle of one pixel (at the view's centre), across and up.
    const float pixel = std::max(2.0f / (std::fabs(pr[0]) * vp[2]), 2.0f / (std::fabs(pr[5]) * vp[3]));
    depth_per_distance_ = 8.0f * pixel;
  }
  bool Covers(const TerrainBlock& b) const {
    if (depth_per_distance_ <= 0.0f || b.hi[1] >= 0.0f) return false;
    float far2 = 0.0f;
    for (int k = 0; k < 3; k++) {
      const float d = std::max(std::fabs(b.lo[k] - eye_[k]), std::fabs(b.hi[k] - eye_[k]));
      far2 += d * d;
    }
    const float depth = -b.hi[1], far = std::sqrt(far2);
    // The lines of sight fall to the run at least this steeply; a face falling away at a fraction
    // of that is seen at the rest of the angle, and its offset grows as that shrinks.
    const float fall = (eye_[1] + depth) / far;
    const float seen = 1.0f - b.slope / fall;
    return seen > 0.0f && depth * seen > far * depth_per_distance_ &&
           depth / (eye_[1] + depth) > far * steps_per_distance_;
  }

 private:
  float eye_[3] = {0.0f, 0.0f, 0.0f};
  float depth_per_distance_ = 0.0f;
  float steps_per_distance_ = 0.0f;
};

// A frustum whose planes were never set (all zero) culls nothing.
bool FrustumSet(const TAV_Frustum& f) {
  for (const auto& p : f.planes)
    if (p[0] != 0.0f || p[1] != 0.0f || p[2] != 0.0f) return true;
  return false;
}

void Upload(GLuint buffer, const std::vector<float>& data) {
  if (!buffer) return;
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  const GLsizeiptr bytes = static_cast<GLsizeiptr>(data.size() * sizeof(float));
  glBufferDataARB(GL_ARRAY_BUFFER_ARB, bytes, nullptr, GL_STATIC_DRAW_ARB);
  if (bytes) glBufferSubDataARB(GL_ARRAY_BUFFER_ARB, 0, bytes, data.data());
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

bool Equal3(const pole_cell_t* row, int a, int b, int c) {
  return row[a].height == row[b].height && row[b].height == row[c].height;
}

// Positions of a terrain buffer: x, y, z, w for a program, x, y, z for the fixed pipeline (its w
// would be the border flag, 0 for most vertices).
void TerrainVertexPointer(GLuint buffer) {
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, buffer);
  glVertexPointer(program ? 4 : 3, GL_FLOAT, 4 * sizeof(float), nullptr);
  glEnableClientState(GL_VERTEX_ARRAY);
}

// The ground's strips turn clockwise seen from above, which the passes' usual back-face culling
// would drop: culling is off while it is drawn, or, for the main pass's ground, turned round to
// drop the faces seen from below. A height field seen from above hides every face that turns away
// from the camera behind one that faces it, so those are never shown but cost the renderer their
// setup.
class GroundCulling {
 public:
  explicit GroundCulling(bool backFaces) : was_(glIsEnabled(GL_CULL_FACE) == GL_TRUE) {
    glGetIntegerv(GL_FRONT_FACE, &front_);
    glGetIntegerv(GL_CULL_FACE_MODE, &mode_);
    if (backFaces) {
      glFrontFace(GL_CW);
      glCullFace(GL_BACK);
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
  }
  ~GroundCulling() {
    glFrontFace(static_cast<GLenum>(front_));
    glCullFace(static_cast<GLenum>(mode_));
    if (was_) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
  }

 private:
  bool was_;
  GLint front_ = GL_CCW, mode_ = GL_BACK;
};

void DrawStrip(GLuint vertices, GLuint normals, int count, GLenum mode,
               const std::vector<GLint>* firsts = nullptr, const std::vector<GLsizei>* counts = nullptr,
               bool cullBackFaces = false) {
  if (!vertices || count <= 0) return;
  GroundCulling culling(cullBackFaces);
  TerrainVertexPointer(vertices);
  if (normals) {
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, normals);
    glNormalPointer(GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_NORMAL_ARRAY);
  }
  if (firsts && counts) {
    if (!firsts->empty())
      glMultiDrawArrays(mode, firsts->data(), counts->data(), static_cast<GLsizei>(firsts->size()));
  } else {
    glDrawArrays(mode, 0, count);
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
}

void BindUnit(int unit, GLuint texture) {
  glActiveTextureARB(GL_TEXTURE0_ARB + unit);
  glBindTexture(GL_TEXTURE_2D, texture);
}

// Draws the low-detail strip's runs that reach what the pass can show; the strip whole when it was
// built without runs or the view cannot be told.
void DrawLowRuns(GLuint normals) {
  TAV_Frustum volume;
  if (s_low_blocks.empty() || !DrawnVolume(volume)) {
    low_terrain_drawn_vertices = lowmaxvbo;
    DrawStrip(vbo_lowvertex, normals, lowmaxvbo, GL_TRIANGLE_STRIP);
    return;
  }
  static std::vector<GLint> firsts;
  static std::vector<GLsizei> counts;
  firsts.clear();
  counts.clear();
  for (const TerrainBlock& b : s_low_blocks)
    if (volume.BoxInFrustum(b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2])) AddRun(b, firsts, counts);
  low_terrain_drawn_vertices = 0;
  for (GLsizei c : counts) low_terrain_drawn_vertices += c;
  DrawStrip(vbo_lowvertex, normals, lowmaxvbo, GL_TRIANGLE_STRIP, &firsts, &counts);
}

}  // namespace

void GenTerrainData() {
  GLuint* const buffers[] = {&vbo_vertex,  &vbo_normal,  &vbo_lowvertex, &vbo_lownormal,
                             &vbo_foamvertex, &vbo_wvertex, &vbo_wtexture, &vbo_wnormal};
  for (GLuint* b : buffers)
    if (!*b && glGenBuffersARB) glGenBuffersARB(1, b);
  for (t_downwash& d : downwash) d = t_downwash{};
}

void KillTerrainData() {
  GLuint* const buffers[] = {&vbo_vertex,  &vbo_normal,  &vbo_lowvertex, &vbo_lownormal,
                             &vbo_foamvertex, &vbo_wvertex, &vbo_wtexture, &vbo_wnormal};
  for (GLuint* b : buffers) {
    if (*b && glDeleteBuffersARB) glDeleteBuffersARB(1, b);
    *b = 0;
  }
  maxvbo = lowmaxvbo = foammaxvbo = wmaxvbo = 0;
}

void UpdateTerrain() {
  if (!pole) return;
  Strip strip;
  strip.vertex.reserve(2100000);
  strip.normal.reserve(1600000);
  int run = 0;
  for (int r = 2; r <= 497; r++) {
    const pole_cell_t* R = pole[r];
    const pole_cell_t* S = pole[r + 1];
    strip.BeginBand();
    for (int c = 2; c <= 497; c++) {
      const float h = R[c].height;
      if (Equal3(R, c - 1, c, c + 1) && Equal3(S, c, c + 1, c + 2) && (h < -24.0f || (h > -24.0f && run <= 9))) {
        run++;
        continue;
      }
      const float w = (c < 7 || c > 493) ? 1.0f : 0.0f;
      strip.Add(R[c].x, R[c].height, R[c].z, w, __normal[r][c].n[0]);
      strip.Add(S[c].x, S[c + 1].height, R[c + 1].z, w, __normal[r][c].n[1]);
      run = 0;
    }
    strip.EndBand(true);
  }
  AddToLog("terr v", static_cast<int>(strip.vertex.size()));
  AddToLog("terr n", static_cast<int>(strip.normal.size()));
  maxvbo = strip.Count();
  BuildTerrainBlocks(strip);
  Upload(vbo_vertex, strip.vertex);
  Upload(vbo_normal, strip.normal);
}

void UpdateLowTerrain() {
  if (!pole) return;
  Strip strip;
  for (int r = 2; r <= 494; r += 4) {
    const pole_cell_t* R = pole[r];
    const pole_cell_t* S = pole[r + 4];
    strip.BeginBand();
    for (int c = 2; c <= 494; c += 4) {
      // The cells before the first column and past the last count as different.
      const bool inside = c - 4 >= 0 && c + 8 < POLE_SIZE && c + 4 <= 494;
      if (inside && Equal3(R, c - 4, c, c + 4) && Equal3(S, c, c + 4, c + 8)) continue;
      const float w = c == 2 ? 1.0f : 0.0f;
      strip.Add(R[c].x, R[c].height, R[c].z, w, __normal[r][c].n[0]);
      strip.Add(S[c].x, S[c + 4].height, R[c + 4].z, w, __normal[r][c].n[1]);
    }
    strip.EndBand(true);
  }
  lowmaxvbo = strip.Count();
  BuildBlocks(strip, s_low_blocks, nullptr);
  Upload(vbo_lowvertex, strip.vertex);
  Upload(vbo_lownormal, strip.normal);
}

void UpdateFoam() {
  if (!pole || !foam) return;
  // One strip over 99 bands, joined like the terrain strips: without the joins the triangles
  // from one band's end to the next band's start would cross the whole map.
  Strip strip;
  strip.vertex.reserve((19602 + 2 * 98) * 4);
  for (int r = 2; r <= 492; r += 5) {
    strip.BeginBand();
    for (int c = 2; c <= 492; c += 5) {
      const float w = c == 2 ? 1.0f : 0.0f;
      strip.Add(foam[r][c].x, pole[r][c].height, foam[r][c].z, w, nullptr);
      strip.Add(foam[r + 5][c].x, pole[r + 5][c + 5].height, foam[r][c + 5].z, w, nullptr);
    }
    strip.EndBand(false);
  }
  foammaxvbo = strip.Count();
  Upload(vbo_foamvertex, strip.vertex);
}

void BuildWaterVBO() {
  std::vector<float> v, t;
  for (int i = 0; i < 5; i++) {
    for (int j = 0; j < 5; j++) {
      const float x0 = -25000.0f + 12500.0f * i, x1 = x0 + 12500.0f;
      const float z0 = -25000.0f + 12500.0f * j, z1 = z0 + 12500.0f;
      const float u0 = 200.0f * i, u1 = u0 + 200.0f, v0 = 200.0f * j, v1 = v0 + 200.0f;
      v.insert(v.end(), {x0, 0, z0, x1, 0, z0, x1, 0, z1, x0, 0, z1});
      t.insert(t.end(), {u0, v0, u1, v0, u1, v1, u0, v1});
    }
  }
  wmaxvbo = 100;
  Upload(vbo_wvertex, v);
  Upload(vbo_wtexture, t);
}

void DrawTerrain(bool under_opaque_sea) {
  // Units 0 and 7 hold the packed pairs the program reads (the road and rock normal maps inside);
  // the ground programs read nothing on units 4, 6 and 8, so those keep what they hold.
  const GLuint units[14] = {terrainnormalroadtexture, grasstexture, sandtexture, rocktexture, 0,
                            dirttexture, 0, dirtrocknormaltexture, 0, detailtexture,
                            groundtexture, gTexture[104], gTexture[131], detailNtexture};
  for (int u = 13; u >= 0; u--)
    if (u != 4 && u != 6 && u != 8) BindUnit(u, units[u]);
  useTerrain(g_shadow_power);
  // The ground is opaque (alpha 1 passes any alpha test), and with the alpha test on a software
  // renderer shades every fragment before the depth test: off, the hidden ground is skipped.
  const GLboolean alpha_test = glIsEnabled(GL_ALPHA_TEST);
  glDisable(GL_ALPHA_TEST);
  if (s_terrain_blocks.empty() || !FrustumSet(g_Frustum)) {
    terrain_drawn_vertices = maxvbo;
    DrawStrip(vbo_vertex, vbo_normal, maxvbo, GL_TRIANGLE_STRIP, nullptr, nullptr, true);
  } else {
    static std::vector<GLint> firsts, far_firsts;
    static std::vector<GLsizei> counts, far_counts;
    firsts.clear();
    counts.clear();
    far_firsts.clear();
    far_counts.clear();
    terrain_drawn_vertices = 0;
    const SeaCover covered(under_opaque_sea);
    // The blocks wholly beyond the fine normal maps go to the program without their reads, which
    // draws them bit for bit as the full one would.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const bool split_far = current != 0 && static_cast<GLuint>(current) == TerrainProgram() && FarTerrainProgram() != 0;
    float eye[3] = {0.0f, 0.0f, 0.0f};
    if (split_far) EyeInWorld(eye);
    // Nearest bands first. The depth test keeps the nearest ground whatever the order, so the
    // picture is the same; only the hidden ground is no longer shaded before it is covered.
    static std::vector<const TerrainBand*> order;
    order.clear();
    for (const TerrainBand& band : s_terrain_bands) order.push_back(&band);
    const float cx = cam.x;
    std::sort(order.begin(), order.end(), [cx](const TerrainBand* a, const TerrainBand* b) {
      return std::fabs(a->x - cx) < std::fabs(b->x - cx);
    });
    for (const TerrainBand* band : order) {
      for (int i = band->first_block; i < band->end_block; i++) {
        const TerrainBlock& b = s_terrain_blocks[static_cast<size_t>(i)];
        if (!g_Frustum.BoxInFrustum(b.lo[0], b.lo[1], b.lo[2], b.hi[0], b.hi[1], b.hi[2])) continue;
        if (covered.Covers(b)) continue;
        if (split_far && BoxDistance(b, eye) >= kFarGround) AddRun(b, far_firsts, far_counts);
        else AddRun(b, firsts, counts);
      }
    }
    for (GLsizei c : counts) terrain_drawn_vertices += c;
    for (GLsizei c : far_counts) terrain_drawn_vertices += c;
    // The nearest third goes in a batch of its own, flushed so that a software renderer's threads
    // shade it while this thread prepares the rest: the same draws in the same order.
    const size_t near = firsts.size() / 3;
    if (near > 0) {
      static std::vector<GLint> rest_firsts;
      static std::vector<GLsizei> rest_counts;
      rest_firsts.assign(firsts.begin() + static_cast<std::ptrdiff_t>(near), firsts.end());
      rest_counts.assign(counts.begin() + static_cast<std::ptrdiff_t>(near), counts.end());
      firsts.resize(near);
      counts.resize(near);
      DrawStrip(vbo_vertex, vbo_normal, maxvbo, GL_TRIANGLE_STRIP, &firsts, &counts, true);
      glFlush();
      DrawStrip(vbo_vertex, vbo_normal, maxvbo, GL_TRIANGLE_STRIP, &rest_firsts, &rest_counts, true);
    } else {
      DrawStrip(vbo_vertex, vbo_normal, maxvbo, GL_TRIANGLE_STRIP, &firsts, &counts, true);
    }
    // The far ground after the near, which hides some of it before it is shaded.
    if (!far_firsts.empty()) {
      if (!useFarTerrain(g_shadow_power)) glUseProgram(static_cast<GLuint>(current));
      DrawStrip(vbo_vertex, vbo_normal, maxvbo, GL_TRIANGLE_STRIP, &far_firsts, &far_counts, true);
    }
  }
  if (alpha_test) glEnable(GL_ALPHA_TEST);
  glUseProgram(0);
}

void DrawLowTerrain() {
  BindUnit(1, grasstexture);
  BindUnit(8, gTexture[131]);
  BindUnit(3, rocktexture);
  BindUnit(4, dirtnormaltexture);
  BindUnit(5, rocknormaltexture);
  BindUnit(0, terrainnormaltexture);
  DrawLowRuns(vbo_lownormal);
}

void DrawBlackTerrain() { DrawLowRuns(0); }

bool ShownVolume(TAV_Frustum& volume) { return DrawnVolume(volume); }

void DrawFoam() {
  // The strip spans the whole map with depth test off: not worth rasterising for a program that
  // discards every fragment.
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  if (program && EffectStandInProgram && static_cast<GLuint>(program) == EffectStandInProgram()) return;
  DrawStrip(vbo_foamvertex, 0, foammaxvbo, GL_TRIANGLE_STRIP);
}

void DrawWater(float alpha) {
  useWater(lp, alpha);
  BindUnit(1, texturerefl);
  BindUnit(2, texturerefr);
  BindUnit(3, gTexture[19]);
  BindUnit(4, gTexture[24]);
  BindUnit(5, gTexture[78]);
  BindUnit(7, gt_heightmap);
  BindUnit(8, gTexture[104]);
  BindUnit(0, gTexture[20]);
  if (fps > 2.0f && !g_pause) {
    watertimer += 0.00025f * g_rt;
    watertimer2 -= 0.0003f * g_rt;
  }
  if (vbo_wvertex && wmaxvbo > 0) {
    GroundCulling culling(false);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_wvertex);
    glVertexPointer(3, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_VERTEX_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, vbo_wtexture);
    glTexCoordPointer(2, GL_FLOAT, 0, nullptr);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDrawArrays(GL_QUADS, 0, wmaxvbo);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  }
  glUseProgram(0);
}

void AddDownWash(float x, float z) {
  for (t_downwash& d : downwash) {
    if (d.active) continue;
    d.x = x;
    d.y = 0.0f;
    d.z = z;
    d.active = 1;
    d.life = 100.0f;
    d.size = static_cast<float>(rand() % 10 + 3);
    return;
  }
}

void DrawDownWash(bool depth_tested) {
  if (!depth_tested) glDisable(GL_DEPTH_TEST);
  glBindTexture(GL_TEXTURE_2D, gTexture[31]);
  for (t_downwash& d : downwash) {
    if (!d.active) continue;
    float alpha = 1.0f;
    if (d.life > 80.0f) alpha = 1.0f - (d.life - 80.0f) * 0.05f;
    else if (d.life < 20.0f) alpha = d.life * 0.05f;
    glColor4f(1, 1, 1, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(d.x - d.size, d.y, d.z - d.size);
    glTexCoord2f(1, 0);
    glVertex3f(d.x + d.size, d.y, d.z - d.size);
    glTexCoord2f(1, 1);
    glVertex3f(d.x + d.size, d.y, d.z + d.size);
    glTexCoord2f(0, 1);
    glVertex3f(d.x - d.size, d.y, d.z + d.size);
    glEnd();
    d.life -= g_rt;
    if (d.life < 0.0f) d.active = 0;
    d.size += 0.05f * g_rt;
  }
  glColor4f(1, 1, 1, 1);
  glEnable(GL_DEPTH_TEST);
}

void UpdateVegTerrain2() {
  if (!pole) return;
  const float D = static_cast<float>(DRAWRANGE);
  const float yaw = cam.yaw * 0.017453292f;
  const float cx = cam.x + 25.0f * D * std::sin(yaw), cz = cam.z - 25.0f * D * std::cos(yaw);
  const float radius = 25.0f * D + 250.0f;
  auto window = [&](float v, int& from, int& to) {
    const float a = v / 25.0f - D, b = v / 25.0f + D;
    from = a > 1.0f ? static_cast<int>(a) : 1;
    to = b < 499.0f ? static_cast<int>(b) : 499;
    if (!(b > 1.0f)) to = 1;  // also NaN
  };
  int x0, x1, z0, z1;
  window(cam.x, x0, x1);
  window(cam.z, z0, z1);
  for (int x = x0; x < x1; x++) {
    for (int z = z0; z < z1; z++) {
      pole_cell_t& c = pole[x][z];
      const float dx = 25.0f * x - cx, dz = 25.0f * z - cz;
      if (std::sqrt(dx * dx + dz * dz) < radius) {
        c.near = 1;
        const float ex = 25.0f * x - cam.x, ez = 25.0f * z - cam.z;
        c.camera_distance = std::sqrt(ex * ex + ez * ez);
      } else {
        c.near = 0;
        c.camera_distance = 10000.0f;
      }
    }
  }
}

namespace {

// Distance from the camera to the bounding sphere of a drawn body (0 inside it).
float SphereDistance(TAV_PhysicRigid* object, const TAV_Ms3d_model& model) {
  if (!object || !object->body) return 1.0e9f;
  const dMatrix m = TAV_PhysicBodyGetMatrix(object->body);
  const float dx = m.posit.x - cam.x, dy = m.posit.y - cam.y, dz = m.posit.z - cam.z;
  const float d = std::sqrt(dx * dx + dy * dy + dz * dz) - model.radius_origin;
  return d > 0.0f ? d : 0.0f;
}

}  // namespace

void UpdateNearPlane() {
  float ground = GetLandHeight(cam.x, cam.z);
  if (ground < 0.0f) ground = 0.0f;  // over the sea the water is the ground
  // The cockpit is drawn after a depth clear with a near plane of its own.
  float nearest = 1.0e9f;
  if (!CockpitView()) {
    nearest = std::fmin(SphereDistance(g_helicopter.body, m_model[0]),
                        SphereDistance(g_plane_object.body, g_plane_object.model));
  }
  minpersp = TerrainNearPlane(cam.y - ground, nearest);
}
