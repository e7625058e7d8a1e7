// Generated models wind their faces clockwise about their outward normals: the game culls
// GL_FRONT, so counter-clockwise outer faces would hide the outside of every hull and show its
// inside (the cockpit view looked at the fuselage's inner walls). Leans on the engine's MS3D
// reader and the content in the tree.
#include <gtest/gtest.h>

#include <string>

#include "TAV_Ms3d_model.h"

namespace {

TEST(ContentWinding, OuterFacesWindClockwise) {
  const char* models[] = {"models/vehicles/vehicle00/vehicle.ms3d", "models/vehicles/vehicle00/vehicle_add3.ms3d",
                          "models/vehicles/vehicle03/vehicle.ms3d", "models/vehicles/vehicle06/vehicle_add1.ms3d",
                          "models/buildings/house.ms3d",            "models/buildings/church.ms3d",
                          "models/ships/ferry/ship.ms3d",           "models/people/car.ms3d"};
  for (const char* path : models) {
    TAV_Ms3d_model m;
    ASSERT_TRUE(m.BaseLoad(path, false)) << path;
    ASSERT_GT(m.num_triangles, 0u) << path;
    unsigned clockwise = 0, counted = 0;
    for (uint32_t i = 0; i < m.num_triangles; i++) {
      const ms3d_triangle_t& t = m.triangles[i];
      const float* a = m.vertices[t.vertex_indices[0]].position;
      const float* b = m.vertices[t.vertex_indices[1]].position;
      const float* c = m.vertices[t.vertex_indices[2]].position;
      float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      float s[3] = {0, 0, 0};
      for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++) s[j] += t.normals[k][j];
      float d = n[0] * s[0] + n[1] * s[1] + n[2] * s[2];
      float len = n[0] * n[0] + n[1] * n[1] + n[2] * n[2];
      if (len < 1e-12f) continue;  // degenerate
      counted++;
      if (d < 0) clockwise++;
    }
    ASSERT_GT(counted, 0u) << path;
    EXPECT_GE(clockwise, counted * 99 / 100) << path << ": " << clockwise << " of " << counted;
  }
}

}  // namespace
