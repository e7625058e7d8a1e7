// Building, prop and tree models built from primitives, with their textures: origin on the
// ground at the footprint's centre, y up. Static buildings carry no physics keys (the level gives
// them a triangle-mesh body); movable props name their mass, box shape and strength; chimneys
// carry a "#smoke" joint and lights "#flare_group<g>_num<n>" joints.
#include "buildings.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "actors.h"
#include "image.h"
#include "mesh.h"
#include "util.h"

namespace content {

namespace {
constexpr float kPi = 3.14159265f;
const char* const kTex = "models/buildings/tex/";

// A material whose texture is one of the buildings' shared pictures (by name, in tex/).
MeshMaterial TexMat(const std::string& name, const std::string& texture, float r = 0.85f, float g = 0.85f, float b = 0.85f) {
  return Mat(name, texture.empty() ? "" : "tex/" + texture + ".png", r, g, b);
}

// Gable roof over a w (x) by d (z) footprint with its eaves at y and the ridge along x.
void Roof(Mesh& m, float cx, float cz, float w, float d, float y, float rise) {
  float x0 = cx - w / 2 - 0.3f, x1 = cx + w / 2 + 0.3f, z0 = cz - d / 2 - 0.4f, z1 = cz + d / 2 + 0.4f;
  V3 in{cx, y + rise * 0.3f, cz};
  m.Polygon({{x0, y, z0}, {x1, y, z0}, {x1, y + rise, cz}, {x0, y + rise, cz}}, in, 2);
  m.Polygon({{x0, y, z1}, {x0, y + rise, cz}, {x1, y + rise, cz}, {x1, y, z1}}, in, 2);
  m.Polygon({{x0, y, z0}, {x0, y + rise, cz}, {x0, y, z1}}, in);
  m.Polygon({{x1, y, z0}, {x1, y, z1}, {x1, y + rise, cz}}, in);
}

Image Wall(Rgba plaster, Rgba frame, int cols, int rows, bool door) {
  Image img(256, 256, plaster);
  Rng rng(static_cast<uint32_t>(plaster.r * 1000 + cols * 7 + rows));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) img.At(x, y) = Mix(plaster, C(0.3f, 0.3f, 0.3f), Fbm2(x / 16.0f, y / 16.0f, 16, 3, 5) * 0.15f);
  float cw = 256.0f / cols, rh = 256.0f / rows;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (door && r == rows - 1 && c == cols / 2) {
        img.Rect(c * cw + cw * 0.3f, r * rh + rh * 0.2f, c * cw + cw * 0.7f, 256, frame);
        continue;
      }
      float x0 = c * cw + cw * 0.25f, y0 = r * rh + rh * 0.25f, x1 = c * cw + cw * 0.75f, y1 = r * rh + rh * 0.7f;
      img.Rect(x0 - 3, y0 - 3, x1 + 3, y1 + 3, frame);
      img.Rect(x0, y0, x1, y1, Mix(C(0.15f, 0.25f, 0.35f), C(0.5f, 0.6f, 0.7f), rng.Unit() * 0.5f));
      img.Line((x0 + x1) / 2, y0, (x0 + x1) / 2, y1, 2, frame);
    }
  return img;
}

Image Stripes(Rgba a, Rgba b, int bands, bool vertical) {
  Image img(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.At(x, y) = (((vertical ? x : y) * bands / 64) % 2) ? a : b;
  return img;
}

Image Grain(uint32_t seed, Rgba lo, Rgba hi, float sx, float sy) {
  Image img(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) img.At(x, y) = Mix(lo, hi, Fbm2(x * sx / 128, y * sy / 128, static_cast<int>(sx), 4, seed));
  return img;
}

void Textures() {
  const std::string t = kTex;
  SavePng(t + "wall_house.png", Wall(C(0.92f, 0.88f, 0.78f), C(0.35f, 0.25f, 0.2f), 2, 1, true));
  SavePng(t + "wall_yellow.png", Wall(C(0.95f, 0.82f, 0.5f), C(0.95f, 0.95f, 0.95f), 3, 2, true));
  SavePng(t + "wall_block.png", Wall(C(0.75f, 0.75f, 0.78f), C(0.3f, 0.3f, 0.32f), 4, 4, false));
  SavePng(t + "wall_hospital.png", [] {
    Image w = Wall(C(0.96f, 0.96f, 0.96f), C(0.5f, 0.6f, 0.7f), 4, 3, true);
    w.Rect(110, 10, 146, 70, C(0.85f, 0.1f, 0.1f));
    w.Rect(98, 22, 158, 58, C(0.85f, 0.1f, 0.1f));
    return w;
  }());
  SavePng(t + "wall_fire.png", [] {
    Image w = Wall(C(0.75f, 0.2f, 0.15f), C(0.9f, 0.9f, 0.9f), 3, 1, false);
    for (int k = 0; k < 3; ++k) w.Rect(k * 85.0f + 10, 80, k * 85.0f + 75, 256, C(0.85f, 0.85f, 0.8f));
    return w;
  }());
  SavePng(t + "roof_tiles.png", [] {
    Image r(128, 128, C(0.6f, 0.22f, 0.15f));
    for (int y = 0; y < 128; y += 16) r.Rect(0, float(y), 128, y + 2.0f, C(0.4f, 0.15f, 0.1f));
    for (int y = 0; y < 128; y += 16)
      for (int x = (y / 16) % 2 * 8; x < 128; x += 16) r.Rect(float(x), float(y), x + 1.5f, y + 16.0f, C(0.45f, 0.16f, 0.1f));
    return r;
  }());
  SavePng(t + "roof_slate.png", Grain(21, C(0.22f, 0.24f, 0.27f), C(0.35f, 0.37f, 0.4f), 8, 32));
  SavePng(t + "concrete.png", Grain(22, C(0.55f, 0.55f, 0.53f), C(0.7f, 0.7f, 0.68f), 8, 8));
  SavePng(t + "metal.png", [] {
    Image m(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) m.At(x, y) = Mix(C(0.45f, 0.48f, 0.5f), C(0.7f, 0.72f, 0.74f), 0.5f + 0.5f * std::sin(x * kPi / 8));
    return m;
  }());
  SavePng(t + "wood.png", Grain(24, C(0.4f, 0.28f, 0.16f), C(0.6f, 0.45f, 0.28f), 4, 32));
  SavePng(t + "container.png", [] {
    Image c(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) c.At(x, y) = Mix(C(0.1f, 0.3f, 0.6f), C(0.15f, 0.4f, 0.75f), 0.5f + 0.5f * std::sin(x * kPi / 6));
    c.Border(4, C(0.08f, 0.2f, 0.4f));
    return c;
  }());
  SavePng(t + "barrel.png", Stripes(C(0.75f, 0.15f, 0.1f), C(0.6f, 0.1f, 0.08f), 6, false));
  SavePng(t + "stripes_red.png", Stripes(C(0.9f, 0.1f, 0.1f), C(0.95f, 0.95f, 0.95f), 4, false));
  SavePng(t + "pad.png", [] {
    Image p(256, 256, C(0.3f, 0.32f, 0.3f));
    p.Ring(128, 128, 110, 10, C(0.95f, 0.95f, 0.9f));
    p.Rect(80, 60, 100, 196, C(0.95f, 0.95f, 0.9f));
    p.Rect(156, 60, 176, 196, C(0.95f, 0.95f, 0.9f));
    p.Rect(80, 118, 176, 138, C(0.95f, 0.95f, 0.9f));
    return p;
  }());
  SavePng(t + "pad_hospital.png", [] {
    Image p(256, 256, C(0.3f, 0.32f, 0.3f));
    p.Disc(128, 128, 115, C(0.95f, 0.95f, 0.95f));
    p.Disc(128, 128, 100, C(0.8f, 0.1f, 0.1f));
    p.Rect(88, 68, 106, 188, C(0.95f, 0.95f, 0.95f));
    p.Rect(150, 68, 168, 188, C(0.95f, 0.95f, 0.95f));
    p.Rect(88, 119, 168, 137, C(0.95f, 0.95f, 0.95f));
    return p;
  }());
  SavePng(t + "glass.png", Image(16, 16, C(0.7f, 0.85f, 0.95f)));
  SavePng(t + "white.png", Image(16, 16, C(0.95f, 0.95f, 0.95f)));
  SavePng(t + "bucket.png", Stripes(C(0.9f, 0.55f, 0.1f), C(0.2f, 0.2f, 0.2f), 2, false));
}

// A house: plastered box, gable roof, a chimney with its smoke joint.
void House(const char* file, float w, float d, float hgt, const char* wall, const char* roof, bool chimney) {
  Mesh m;
  m.Group("walls", m.Material(TexMat("walls", wall)));
  m.Box(At(0, hgt / 2, 0), {w, hgt, d});
  m.Group("roof", m.Material(TexMat("roof", roof)));
  Roof(m, 0, 0, w, d, hgt, d * 0.45f);
  if (chimney) {
    m.Group("chimney", m.Material(TexMat("chimney", "concrete", 0.6f, 0.5f, 0.45f)));
    m.Box(At(w * 0.3f, hgt + d * 0.4f, d * 0.15f), {0.8f, d * 0.6f, 0.8f});
    m.Joint("#smoke", "", {w * 0.3f, hgt + d * 0.72f, d * 0.15f}, "2");
  }
  m.Save(std::string("models/buildings/") + file + ".ms3d");
}

// Level-of-detail model 0 of a building: its outline as one box in the walls' material, drawn
// from 50 units on.
void Lod(const char* file, V3 size, const char* wall) {
  Mesh m;
  m.Group("walls", m.Material(TexMat("walls", wall)));
  m.Box(At(0, size.y / 2, 0), size);
  m.Save(std::string("models/buildings/") + file + "_lod0.ms3d");
}

void Buildings() {
  House("house", 8, 6, 4.5f, "wall_house", "roof_tiles", true);
  House("house_large", 12, 8, 6.5f, "wall_yellow", "roof_tiles", true);
  {
    Mesh m;  // the house after a storm: broken walls, the roof fallen in, a fire still smoking
    m.Group("walls", m.Material(TexMat("walls", "wall_house")));
    m.Box(At(0, 1.1f, 0), {8, 2.2f, 6});
    m.Box(At(-2.6f, 3.0f, -2.8f), {2.8f, 1.6f, 0.4f});
    m.Box(At(3.8f, 2.6f, 1.0f), {0.4f, 0.8f, 4.0f});
    m.Group("roof", m.Material(TexMat("roof", "roof_tiles")));
    m.Box(At(0.6f, 2.5f, 0.4f), {6.0f, 0.5f, 4.2f});
    m.Box(At(-1.8f, 0.4f, 3.8f), {2.2f, 0.8f, 1.4f});
    m.Box(At(2.4f, 0.3f, -3.6f), {1.6f, 0.6f, 1.2f});
    m.Joint("#smoke", "", {0.5f, 3.0f, 0.3f}, "2");
    m.Save("models/buildings/house_ruin.ms3d");
  }
  Lod("house", {8, 6.5f, 6}, "wall_house");
  Lod("house_large", {12, 9, 8}, "wall_yellow");
  Lod("block", {14, 14.4f, 10}, "wall_block");
  Lod("hospital", {24, 12.4f, 12}, "wall_hospital");
  Lod("firestation", {18, 10, 12}, "wall_fire");
  Lod("warehouse", {20, 9.5f, 12}, "metal");
  Lod("church", {8, 11, 16}, "wall_house");
  {
    Mesh m;  // apartment block: flat roof with a rim
    m.Group("walls", m.Material(TexMat("walls", "wall_block")));
    m.Box(At(0, 7, 0), {14, 14, 10}, 2);
    m.Group("roof", m.Material(TexMat("roof", "concrete")));
    m.Box(At(0, 14.2f, 0), {14.4f, 0.4f, 10.4f});
    m.Save("models/buildings/block.ms3d");
  }
  {
    Mesh m;  // hospital: two wings, the red cross on the walls, a rooftop light
    m.Group("walls", m.Material(TexMat("walls", "wall_hospital")));
    m.Box(At(0, 6, 0), {24, 12, 12}, 1);
    m.Box(At(-8, 4, 10), {8, 8, 10}, 1);
    m.Group("roof", m.Material(TexMat("roof", "concrete")));
    m.Box(At(0, 12.2f, 0), {24.4f, 0.4f, 12.4f});
    m.Box(At(-8, 8.2f, 10), {8.4f, 0.4f, 10.4f});
    m.Joint("light", "", {0, 13, 0}, "#flare_group2_num0");
    m.Save("models/buildings/hospital.ms3d");
  }
  {
    Mesh m;  // hospital helipad: raised square with green edge lights
    m.Group("pad", m.Material(TexMat("pad", "pad_hospital", 1, 1, 1)));
    m.Box(At(0, 0.25f, 0), {16, 0.5f, 16});
    for (int k = 0; k < 4; ++k) {
      float a = k * kPi / 2 + kPi / 4;
      char comment[32];
      snprintf(comment, sizeof comment, "#flare_group1_num%d", k);
      m.Joint("edge" + std::to_string(k), "", {std::cos(a) * 10.5f, 0.7f, std::sin(a) * 10.5f}, comment);
    }
    m.Save("models/buildings/helipad.ms3d");
  }
  {
    Mesh m;  // fire station: wide red hall with doors and a hose tower
    m.Group("walls", m.Material(TexMat("walls", "wall_fire")));
    m.Box(At(0, 4, 0), {18, 8, 12});
    m.Box(At(10.5f, 7, 3), {3, 14, 3});
    m.Group("roof", m.Material(TexMat("roof", "roof_slate")));
    Roof(m, 0, 0, 18, 12, 8, 3);
    m.Box(At(10.5f, 14.2f, 3), {3.4f, 0.4f, 3.4f});
    m.Joint("beacon", "", {10.5f, 14.8f, 3}, "#flare_group4_num0");
    m.Save("models/buildings/firestation.ms3d");
  }
  {
    Mesh m;  // lighthouse: striped tapering tower, lantern room, a wide white light
    m.Group("tower", m.Material(TexMat("tower", "stripes_red", 1, 1, 1)));
    m.Cylinder(At(0, 10, 0), 3.2f, 2.2f, 20, 16, true, 2);
    m.Group("lantern", m.Material(TexMat("lantern", "glass", 1, 1, 1)));
    m.Cylinder(At(0, 21.5f, 0), 1.8f, 1.8f, 3, 12);
    m.Group("cap", m.Material(TexMat("cap", "roof_slate")));
    m.Cylinder(At(0, 23.6f, 0), 2.4f, 0.3f, 1.2f, 12);
    m.Box(At(3, 1.5f, 0), {3, 3, 3});
    m.Joint("light", "", {0, 21.5f, 0}, "#flare_group7_num0");
    m.Save("models/buildings/lighthouse.ms3d");
  }
  {
    Mesh m;  // hangar: corrugated arch over a concrete floor, open at the front (+z)
    m.Group("shell", m.Material(TexMat("shell", "metal")));
    const int seg = 12;
    const float r = 11, len = 24;
    for (int i = 0; i < seg; ++i) {
      float a0 = kPi * i / seg, a1 = kPi * (i + 1) / seg;
      V3 p0{r * std::cos(a0), r * std::sin(a0) * 0.8f, -len / 2}, p1{r * std::cos(a1), r * std::sin(a1) * 0.8f, -len / 2};
      V3 q0{p0.x, p0.y, len / 2}, q1{p1.x, p1.y, len / 2};
      m.Polygon({p0, p1, q1, q0}, {0, 0, 0}, 4);
      m.Polygon({{0, 0, -len / 2}, p0, p1}, {0, 2, 0});  // back wall
    }
    m.Group("floor", m.Material(TexMat("floor", "concrete")));
    m.Box(At(0, 0.1f, 0), {2 * r, 0.2f, len});
    m.Save("models/buildings/hangar.ms3d");
  }
  {
    Mesh m;  // start pad with yellow corner lights
    m.Group("pad", m.Material(TexMat("pad", "pad", 1, 1, 1)));
    m.Box(At(0, 0.15f, 0), {22, 0.3f, 22});
    for (int k = 0; k < 4; ++k) {
      float a = k * kPi / 2 + kPi / 4;
      m.Joint("corner" + std::to_string(k), "", {std::cos(a) * 15, 0.5f, std::sin(a) * 15},
              "#flare_group3_num" + std::to_string(k));
    }
    m.Save("models/buildings/startpad.ms3d");
  }
  {
    Mesh m;  // fuel tank: white cylinder on a base
    m.Group("tank", m.Material(TexMat("tank", "white")));
    m.Cylinder(At(0, 4, 0), 3.5f, 3.5f, 7, 16);
    m.Group("base", m.Material(TexMat("base", "concrete")));
    m.Box(At(0, 0.25f, 0), {8, 0.5f, 8});
    m.Save("models/buildings/fueltank.ms3d");
  }
  {
    Mesh m;  // antenna mast: striped lattice stand-in, red blinking lights along it
    m.Group("mast", m.Material(TexMat("mast", "stripes_red", 1, 1, 1)));
    m.Cylinder(At(0, 15, 0), 0.6f, 0.25f, 30, 6, true, 1);
    m.Group("base", m.Material(TexMat("base", "concrete")));
    m.Box(At(0, 0.5f, 0), {3, 1, 3});
    m.Joint("top", "", {0, 30.3f, 0}, "#flare_group0_num0");
    m.Joint("middle", "", {0, 15, 0.6f}, "#flare_group0_num1");
    m.Save("models/buildings/mast.ms3d");
  }
  {
    Mesh m;  // pier: plank deck on piles, its deck just above the sea
    m.Group("deck", m.Material(TexMat("deck", "wood")));
    m.Box(At(0, 1.6f, 0), {4, 0.4f, 30}, 4);
    for (int k = 0; k < 6; ++k)
      for (int s = -1; s <= 1; s += 2) m.Cylinder(At(s * 1.7f, -1.5f, -13.5f + k * 5.4f), 0.25f, 0.25f, 6, 6);
    m.Save("models/buildings/pier.ms3d");
  }
  {
    Mesh m;  // warehouse
    m.Group("walls", m.Material(TexMat("walls", "metal", 0.7f, 0.65f, 0.5f)));
    m.Box(At(0, 4, 0), {20, 8, 12}, 2);
    m.Group("roof", m.Material(TexMat("roof", "roof_slate")));
    Roof(m, 0, 0, 20, 12, 8, 2);
    m.Save("models/buildings/warehouse.ms3d");
  }
  struct Prop {
    const char* file;
    const char* tex;
    V3 size;
    const char* comment;
  } props[] = {{"crate", "wood", {1.2f, 1.2f, 1.2f}, "#mass 40 #collision BOX #strength 30"},
               {"container", "container", {2.4f, 2.6f, 6}, "#mass 400 #collision BOX #strength 60"}};
  for (const Prop& p : props) {
    Mesh m;
    m.SetComment(p.comment);
    m.Group("box", m.Material(TexMat("box", p.tex)));
    m.Box(At(0, p.size.y / 2, 0), p.size);
    m.Joint("hook", "", {0, p.size.y + 0.1f, 0}, "");  // where the cargo rope takes it
    m.Save(std::string("models/buildings/") + p.file + ".ms3d");
  }
  {
    Mesh m;
    m.SetComment("#mass 20 #collision CYLINDER #strength 25");
    m.Group("barrel", m.Material(TexMat("barrel", "barrel")));
    m.Cylinder(At(0, 0.45f, 0), 0.3f, 0.3f, 0.9f, 12);
    m.Joint("hook", "", {0, 1.0f, 0}, "");
    m.Save("models/buildings/barrel.ms3d");
  }
  {
    Mesh m;  // water bucket: open cone on a short strap
    m.SetComment("#mass 30 #collision CYLINDER #strength 40");
    m.Group("bucket", m.Material(TexMat("bucket", "bucket")));
    m.Cylinder(At(0, 0.6f, 0), 0.5f, 0.8f, 1.2f, 12, false);
    m.Disc(At(0, 0.01f, 0), 0.5f, 12);
    m.Group("strap", m.Material(TexMat("strap", "", 0.1f, 0.1f, 0.1f)));
    m.Box(At(0, 1.6f, 0), {0.05f, 0.8f, 0.05f});
    m.Joint("hook", "", {0, 2.0f, 0}, "");
    m.Save("models/buildings/bucket.ms3d");
  }
  {
    Mesh m;  // control tower with a glass cab and a beacon
    m.Group("walls", m.Material(TexMat("walls", "wall_block")));
    m.Box(At(0, 5, 0), {5, 10, 5});
    m.Group("cab", m.Material(TexMat("cab", "glass", 1, 1, 1)));
    m.Box(At(0, 11.5f, 0), {6, 3, 6});
    m.Group("roof", m.Material(TexMat("roof", "concrete")));
    m.Box(At(0, 13.2f, 0), {6.6f, 0.4f, 6.6f});
    m.Joint("beacon", "", {0, 13.8f, 0}, "#flare_group0_num0");
    m.Save("models/buildings/tower.ms3d");
  }
  {
    Mesh m;  // church with a steeple
    m.Group("walls", m.Material(TexMat("walls", "wall_house")));
    m.Box(At(0, 4, 0), {8, 8, 16});
    m.Box(At(0, 8, -9), {4, 16, 4});
    m.Group("roof", m.Material(TexMat("roof", "roof_slate")));
    m.Polygon({{-4.4f, 8, -8.4f}, {-4.4f, 8, 8.4f}, {0, 12, 8.4f}, {0, 12, -8.4f}}, {0, 9, 0}, 2);
    m.Polygon({{4.4f, 8, -8.4f}, {0, 12, -8.4f}, {0, 12, 8.4f}, {4.4f, 8, 8.4f}}, {0, 9, 0}, 2);
    m.Polygon({{-4.4f, 8, 8.4f}, {4.4f, 8, 8.4f}, {0, 12, 8.4f}}, {0, 9, 0});
    m.Cylinder(At(0, 19, -9), 2.6f, 0.05f, 6, 4);
    m.Save("models/buildings/church.ms3d");
  }
}

// Tree kinds 0..3: two conifers and two broadleaf trees, scaled by their size in the game; group 0
// the bark, group 1 the foliage; a level-of-detail model for the shadows. Each fills the outline of
// its column of the billboard atlas, whose quad stands 3.5 sizes tall and 2 wide, so that the model
// and the billboard are the same tree where one fades into the other.
void Trees() {
  SavePng("models/trees/bark.png", Grain(31, C(0.25f, 0.18f, 0.12f), C(0.4f, 0.3f, 0.2f), 4, 32));
  for (int k = 0; k < 2; ++k) {
    Image leaves(128, 128, C(0, 0, 0, 0));
    Rng rng(40 + k);
    for (int i = 0; i < 220; ++i) {
      float x = rng.Range(4, 124), y = rng.Range(4, 124);
      Rgba c = k == 0 ? C(0.12f, 0.3f + rng.Range(0, 0.1f), 0.12f) : C(0.25f + rng.Range(0, 0.15f), 0.45f + rng.Range(0, 0.15f), 0.12f);
      leaves.Disc(x, y, k == 0 ? 3.0f : 5.0f, c);
    }
    SavePng(k == 0 ? "models/trees/needles.png" : "models/trees/leaves.png", leaves);
  }
  // The tree atlas of the billboards: four columns, one per kind.
  Image atlas(256, 128, C(0, 0, 0, 0));
  for (int k = 0; k < 4; ++k) {
    float cx = k * 64 + 32.0f;
    atlas.Rect(cx - 3, 90, cx + 3, 128, C(0.3f, 0.22f, 0.14f));
    Rgba leaf = k < 2 ? C(0.12f, 0.32f, 0.14f) : C(0.3f, 0.5f, 0.16f);
    if (k < 2)
      for (int y = 8; y < 110; ++y) atlas.Rect(cx - (y - 4) * 0.26f, float(y), cx + (y - 4) * 0.26f, y + 1.0f, Mix(leaf, C(0, 0, 0), (y % 12) / 40.0f));
    else {
      atlas.Disc(cx, 52, 28, leaf);
      atlas.Disc(cx - 12, 66, 18, Mix(leaf, C(0, 0, 0), 0.15f));
      atlas.Disc(cx + 12, 64, 18, Mix(leaf, C(1, 1, 0.5f), 0.1f));
    }
  }
  for (int map = 1; map <= 6; ++map) {
    char path[48];
    snprintf(path, sizeof path, "gfx/maps/map%02d/vegetation/trees.dds", map);
    SaveDds(path, atlas, true);
  }
  for (int k = 0; k < 4; ++k) {
    for (int lod = 0; lod < 2; ++lod) {
      Mesh m;
      int seg = lod ? 5 : 8;
      MeshMaterial bark = Mat("bark", "bark.png", 0.85f, 0.85f, 0.85f);
      MeshMaterial leaves = Mat("leaves", k < 2 ? "needles.png" : "leaves.png", 0.85f, 0.85f, 0.85f);
      // Atlas outline in sizes: conifers from 0.5 to 3.3 above the foot and 0.93 across at the
      // bottom; broadleaf crowns about 1.2 to 2.9 high and 1.0 across.
      const float kH = 3.0f, kW = 2.45f;
      m.Group("bark", m.Material(bark));
      m.Cylinder(At(0, 0.5f * kH, 0), 0.05f * kW, 0.03f * kW, kH, seg, false);
      m.Group("foliage", m.Material(leaves));
      if (k < 2) {
        for (int c = 0; c < (lod ? 2 : 3); ++c)
          m.Cylinder(At(0, (0.35f + c * 0.25f) * kH, 0), (0.38f - c * 0.09f - k * 0.03f) * kW, 0.02f * kW,
                     0.5f * kH, seg, true);
      } else {
        m.Sphere(Xf{{1, 0.8f + 0.05f * k, 1}, {0, 0, 0}, {0, 2.05f, 0}}, 1.0f, lod ? 4 : 6, seg);
      }
      char path[48];
      snprintf(path, sizeof path, lod ? "models/trees/tree%d_lod0.ms3d" : "models/trees/tree%d.ms3d", k);
      m.Save(path);
    }
  }
}
}  // namespace

void MakeBuildings() {
  Textures();
  Buildings();
  Trees();
}

void WriteModelLists() {
  static const char* const kFiles[kBuildingSlots] = {
      nullptr,       "house",   "house_large", "block",     "hospital",  "helipad", "firestation",
      "lighthouse",  "hangar",  "startpad",    "fueltank",  "mast",      "pier",    "warehouse",
      "crate",       "barrel",  "container",   "bucket",    "tower",     "church",  "house_ruin"};
  // Level-of-detail files are looked for while the trees and buildings load.
  std::string global = "#SetLOD 0\n" + ActorModelLines() + "#SetLOD 1\n";
  for (int k = 0; k < 4; ++k) global += "#m_model " + std::to_string(6 + k) + " models/trees/tree" + std::to_string(k) + ".ms3d\n";
  for (int i = 1; i < kBuildingSlots; ++i) global += "#b_model " + std::to_string(i) + " models/buildings/" + kFiles[i] + ".ms3d\n";
  global += "#SetLOD 0\n";
  // The hangar scene: the hall, its fittings and the hall's shadow caster.
  global += "#b_model 100 models/hangar/hall.ms3d\n#b_model 101 models/hangar/fittings.ms3d\n#b_model 102 models/hangar/hall_shadow.ms3d\n";
  WriteFile("data/model_global.txt", global.data(), global.size());
}

}  // namespace content
