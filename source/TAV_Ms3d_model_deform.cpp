// Mesh deformation and comment arguments of the model: dents pushed into the mesh around a point,
// positions copied back from an undamaged model, the keyword-and-value test on material comments
// and the window rectangle covered by the vertices. Leans on the render arrays, the line
// tokenizer, dVector and GLU's projection.
#include <GL/glew.h>
#include <GL/glu.h>
#include <strings.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "tav_string.h"

// Corners pair the vertices of the two models, so their vertex orders may differ.
void TAV_Ms3d_model::ChangeGeometry(TAV_Ms3d_model* source) {
  if (!source || source->num_triangles != num_triangles) return;
  if (!triangles || !source->triangles || !vertices || !source->vertices) return;
  for (uint32_t i = 0; i < num_triangles; i++) {
    for (int j = 0; j < 3; j++) {
      const int32_t d = triangles[i].vertex_indices[j];
      const int32_t s = source->triangles[i].vertex_indices[j];
      if (d < 0 || static_cast<uint32_t>(d) >= num_vertices || s < 0 ||
          static_cast<uint32_t>(s) >= source->num_vertices)
        continue;
      memcpy(vertices[d].position, source->vertices[s].position, sizeof(float) * 3);
    }
  }
  FreeArrayBuffer();
  ArrayBuffer();
}

// The walk goes over triangle corners: a vertex shared by several triangles is measured and
// pushed again at each of its corners, so shared vertices dent deeper.
void TAV_Ms3d_model::ChangeGeometry(dVector centre, dVector direction, float offset, float scale,
                                    float radius) {
  for (uint32_t i = 0; triangles && vertices && i < num_triangles; i++) {
    for (int j = 0; j < 3; j++) {
      const int32_t vi = triangles[i].vertex_indices[j];
      if (vi < 0 || static_cast<uint32_t>(vi) >= num_vertices) continue;
      ms3d_vertex_t& v = vertices[vi];
      dVector p(v.position[0], v.position[1], v.position[2], 1.0f);
      const float d = TAV_GetDist3d(centre, p);
      if (d < radius) {
        p += direction.Scale((radius + offset - d) * scale);
        v.position[0] = p.x;
        v.position[1] = p.y;
        v.position[2] = p.z;
      }
    }
  }
  FreeArrayBuffer();
  ArrayBuffer();
}

float TAV_GetDist3d(dVector a, dVector b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                   (a.z - b.z) * (a.z - b.z));
}

bool TAV_Ms3d_model::IsArgumentByComment(const char* keyword, const char* value) {
  if (!keyword || !value) return false;
  for (int g = 0; groups && g < num_groups; g++) {
    const char* text = GetMaterialComment(GetGroupMaterialIndex(g));
    if (!text) continue;
    char** words = nullptr;
    const int n = TAV_ExtractArgLine(text, &words);
    bool found = false;
    for (int i = 0; i + 1 < n && !found; i++)
      found = words[i] && words[i + 1] && words[i + 1][0] && strcasecmp(words[i], keyword) == 0 &&
              strcasecmp(words[i + 1], value) == 0;
    if (words) TAV_FreeArgLine(words, n);
    if (found) return true;
  }
  return false;
}

// Window coordinates truncated toward zero; coordinates beyond the int range (a vertex near the
// eye plane) are pinned to its ends, and one that is not a number counts as 0.
static int WindowCoord(double w) {
  if (std::isnan(w)) return 0;
  if (w <= -2147483648.0) return INT32_MIN;
  if (w >= 2147483647.0) return INT32_MAX;
  return static_cast<int>(w);
}

// A model without vertices covers no rectangle: all four outputs are 0.
void TAV_Ms3d_model::GetMinMaxBox2d(dMatrix matrix, int& minX, int& minY, int& maxX, int& maxY) {
  if (!vertices || num_vertices == 0) {
    minX = minY = maxX = maxY = 0;
    return;
  }
  GLint viewport[4];
  GLdouble modelView[16], projection[16];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  for (uint32_t i = 0; i < num_vertices; i++) {
    const float* p = vertices[i].position;
    GLdouble wx = 0, wy = 0, wz = 0;
    gluProject(p[0] + matrix.posit.x, p[1] + matrix.posit.y, p[2] + matrix.posit.z, modelView,
               projection, viewport, &wx, &wy, &wz);
    const int x = WindowCoord(wx), y = WindowCoord(wy);
    if (i == 0) {
      minX = maxX = x;
      minY = maxY = y;
      continue;
    }
    if (x < minX) minX = x;
    if (y < minY) minY = y;
    if (x > maxX) maxX = x;
    if (y > maxY) maxY = y;
  }
}
