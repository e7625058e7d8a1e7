// Models built from primitives. Axes follow the game: a helicopter's nose points along +z, its
// mast along +y and its lateral axis along x; rotor models have their hub at the origin (the
// rotor bodies are placed at the hub), the main rotor turning about y and a tail rotor about x.
#include "models.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "helicopters.h"
#include "image.h"
#include "mesh.h"
#include "util.h"

namespace content {

namespace {
constexpr float kPi = 3.14159265f;

// --- helicopter table -------------------------------------------------------------------------

const HeliType kTypes[kHeliTypes] = {
    // name          L     W    H    boom  R    bl  tr   tb wheels tandem mass   pwr  snd colour                 stripe                   km/h  km    m
    {"Sparrow T1", 4.2f, 1.6f, 1.9f, 3.6f, 4.0f, 2, 0.6f, 2, false, false, 650, 1.25f, 0, {0.85f, 0.2f, 0.15f, 1}, {0.95f, 0.95f, 0.9f, 1}, 180, 400, 4200},
    {"Kestrel U2", 5.2f, 1.9f, 2.1f, 4.4f, 5.0f, 3, 0.8f, 2, false, false, 1100, 1.2f, 0, {0.95f, 0.75f, 0.1f, 1}, {0.1f, 0.1f, 0.1f, 1}, 220, 600, 5000},
    {"Heron M3", 6.4f, 2.2f, 2.4f, 5.2f, 5.8f, 4, 0.9f, 2, false, false, 1800, 1.15f, 1, {0.2f, 0.45f, 0.75f, 1}, {0.95f, 0.95f, 0.95f, 1}, 250, 700, 5500},
    {"Falcon R4", 7.0f, 2.4f, 2.6f, 5.8f, 6.4f, 4, 1.0f, 4, true, false, 2600, 1.1f, 1, {0.9f, 0.9f, 0.88f, 1}, {0.85f, 0.1f, 0.1f, 1}, 270, 800, 5800},
    {"Pelican S5", 8.2f, 2.7f, 2.9f, 6.4f, 7.4f, 5, 1.2f, 4, true, false, 3800, 1.05f, 1, {0.95f, 0.45f, 0.1f, 1}, {0.95f, 0.95f, 0.95f, 1}, 260, 900, 5400},
    {"Condor H6", 9.6f, 3.0f, 3.2f, 7.2f, 8.6f, 5, 1.5f, 4, true, false, 5200, 1.0f, 2, {0.3f, 0.38f, 0.25f, 1}, {0.1f, 0.1f, 0.1f, 1}, 240, 1000, 5000},
    {"Albatross T7", 14.0f, 3.0f, 3.4f, 0.0f, 8.0f, 3, 0.0f, 0, true, true, 7500, 0.95f, 2, {0.45f, 0.45f, 0.5f, 1}, {0.9f, 0.75f, 0.1f, 1}, 260, 1100, 5200},
    {"Buzzard C8", 8.0f, 2.2f, 2.8f, 8.0f, 9.0f, 6, 1.6f, 4, false, false, 6000, 0.95f, 2, {0.2f, 0.2f, 0.22f, 1}, {0.95f, 0.8f, 0.1f, 1}, 200, 700, 4500},
    {"Swift F9", 6.0f, 1.8f, 2.0f, 5.0f, 5.6f, 4, 0.8f, 3, false, false, 1400, 1.3f, 0, {0.1f, 0.6f, 0.35f, 1}, {0.95f, 0.95f, 0.95f, 1}, 300, 650, 6000},
};

float SkidDrop(const HeliType& t) { return 0.25f * t.height + 0.2f; }
}  // namespace

const HeliType& Heli(int i) { return kTypes[i]; }

HeliGeometry HeliGeo(int i) {
  const HeliType& t = kTypes[i];
  HeliGeometry g;
  float drop = SkidDrop(t);
  g.box_min[0] = -t.width * 0.55f;
  g.box_max[0] = t.width * 0.55f;
  g.box_min[1] = -t.height / 2 - drop - 0.08f;
  g.box_max[1] = t.height / 2 + t.height * 0.3f + 0.6f;  // engine housing and mast
  g.box_min[2] = -t.length / 2 - t.boom - 0.2f;
  g.box_max[2] = t.length / 2;
  g.rotor_y = t.height / 2 + t.height * 0.3f + 0.6f;
  g.rotor_z = t.tandem ? t.length * 0.33f : 0.0f;
  if (t.tandem) {
    g.back_y = g.rotor_y + 0.8f;
    g.back_z = -t.length * 0.4f;
  } else {
    g.back_y = t.height * 0.35f + t.tail_r * 0.3f;
    g.back_z = -t.length / 2 - t.boom + 0.4f;
  }
  g.door_x = t.width / 2 + 0.5f;
  g.door_y = -t.height * 0.15f;
  g.door_z = t.length * 0.05f;
  return g;
}

namespace {

// --- skins ------------------------------------------------------------------------------------

void HeliSkin(int type, bool alt) {
  // HeliSkin paints the 256×256 body texture for one type. The alt variant swaps body and stripe
  // colours. The noise, band, seams, rivets and label are layered in that order, so later marks
  // sit on top of the noise.
  const HeliType& t = kTypes[type];
  Rgba base = alt ? t.stripe : t.colour, stripe = alt ? t.colour : t.stripe;
  Image img(256, 256, base);
  // The seed is unique for each of the 18 skins, so each one gets its own rivet pattern. For
  // example, type 3 alt gives 300 + 6 + 1 = 307 and type 4 normal gives 308.
  Rng rng(300 + type * 2 + (alt ? 1 : 0));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      float n = 0.92f + 0.08f * Fbm2(x / 32.0f, y / 32.0f, 8, 3, 40 + type);
      Rgba& p = img.At(x, y);
      p.r *= n;
      p.g *= n;
      p.b *= n;
    }
  // The stripe band covers rows 150 to 180 across the full width, so it runs through every panel
  // of the 4×4 grid drawn next.
  img.Rect(0, 150, 256, 180, stripe);                      // band across every panel
  // i runs to 4 inclusive, giving five lines at 0, 64, 128, 192 and 256 in each direction. That
  // makes seams on the texture edges as well as between the 4×4 panels.
  for (int i = 0; i <= 4; ++i) {                           // panel seams
    img.Line(i * 64.0f, 0, i * 64.0f, 256, 1.2f, C(0, 0, 0, 0.35f));
    img.Line(0, i * 64.0f, 256, i * 64.0f, 1.2f, C(0, 0, 0, 0.35f));
  }
  for (int i = 0; i < 24; ++i) img.Disc(rng.Range(4, 252), rng.Range(4, 252), 1.2f, C(0.2f, 0.2f, 0.2f, 0.5f));
  char buf[32];
  // Writes a label such as "RV-03" for type 3. The 32-byte buffer is far larger than the 5
  // characters plus two digits this needs.
  snprintf(buf, sizeof buf, "RV-%02d", type);
  img.Text(buf, 128, 120, 28, C(0, 0, 0, 0.7f), "DejaVuSans-Bold.ttf", true);
  char path[64];
  // This file name must match the relative path that HeliMaterials builds
  // ("../skins/heli%02d%s.png"). Renaming one without the other breaks the link between model and
  // texture.
  snprintf(path, sizeof path, "models/vehicles/skins/heli%02d%s.png", type, alt ? "_alt" : "");
  SavePng(path, img);
}

// SharedSkins writes the textures that several models use: glass, metal, the two rotor skins, the
// blur disc, interior, panel and pilot. MakeFixedModels and MakePlane also point at metal.png,
// rotor.png and glass.png.
void SharedSkins() {
  {
    Image g(64, 64, C(0.55f, 0.7f, 0.8f, 0.45f));
    g.Line(8, 56, 40, 8, 3, C(1, 1, 1, 0.35f));
    SavePng("models/vehicles/skins/glass.png", g);
  }
  {
    Image m(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        float n = 0.3f + 0.1f * Fbm2(x / 8.0f, y / 8.0f, 8, 3, 77);
        m.At(x, y) = C(n, n, n * 1.05f);
      }
    SavePng("models/vehicles/skins/metal.png", m);
  }
  {
    Image r(64, 64, C(0.12f, 0.12f, 0.12f));
    r.Rect(0, 54, 64, 64, C(0.9f, 0.8f, 0.1f));           // painted blade tips
    SavePng("models/vehicles/skins/rotor.png", r);
    Image rb(64, 64, C(0.15f, 0.15f, 0.15f, 0.35f));
    SavePng("models/vehicles/skins/rotorfast.png", rb);
  }
  {
    Image d(256, 256, C(0, 0, 0, 0));
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        // r is the distance from the centre, scaled so the rim is 1. Pixels with r > 1 keep the
        // transparent fill. Alpha rises from 0.088 at the centre to 0.22 at r = 1. The outer 4% is
        // brightened ×1.8, so at r = 0.98 alpha is about 0.22 × 0.988 × 1.8 ≈ 0.39, which gives
        // the disc a visible rim.
        float r = std::hypot(x - 127.5f, y - 127.5f) / 128.0f;
        if (r > 1) continue;
        float a = 0.22f * (0.4f + 0.6f * r) * (r > 0.96f ? 1.8f : 1.0f);
        d.At(x, y) = C(0.1f, 0.1f, 0.1f, a);
      }
    SavePng("models/vehicles/skins/rotorblur.png", d);
  }
  {
    Image in(128, 128, C(0.28f, 0.29f, 0.3f));
    for (int i = 0; i < 8; ++i) in.Line(0, i * 16.0f, 128, i * 16.0f, 1, C(0.2f, 0.2f, 0.2f));
    SavePng("models/vehicles/skins/interior.png", in);
    Image p(256, 128, C(0.08f, 0.08f, 0.09f));
    // Five dials with centres 50 px apart, at x = 28 to 228. Each has a dark face, a light ring,
    // and a needle from the centre to 12 px right and 12 px up.
    for (int i = 0; i < 5; ++i) {
      p.Disc(28 + i * 50.0f, 50, 20, C(0.02f, 0.02f, 0.02f));
      p.Ring(28 + i * 50.0f, 50, 20, 2, C(0.7f, 0.7f, 0.7f));
      p.Line(28 + i * 50.0f, 50, 28 + i * 50.0f + 12, 38, 2, C(1, 1, 1));
    }
    // Twelve lamps 19 px apart. Lamps with i divisible by 3 (0, 3, 6, 9) are orange-red and the
    // other eight are green.
    for (int i = 0; i < 12; ++i) p.Rect(16 + i * 19.0f, 96, 28 + i * 19.0f, 106, i % 3 ? C(0.2f, 0.8f, 0.2f) : C(0.9f, 0.3f, 0.1f));
    SavePng("models/vehicles/skins/panel.png", p);
    Image pilot(64, 64, C(0.25f, 0.32f, 0.2f));
    pilot.Rect(0, 0, 64, 16, C(0.9f, 0.9f, 0.9f));           // helmet band
    SavePng("models/vehicles/skins/pilot.png", pilot);
  }
}

// SeamHeight builds a height map for NormalMap: a mid-grey field, darker seam lines every
// size/cells pixels, and 20 brighter rivet dots. For example, 128 px with 4 cells gives a 32 px
// step and five lines each way.
Image SeamHeight(int size, int cells, uint32_t seed) {
  Image h(size, size, C(0.5f, 0.5f, 0.5f));
  float step = static_cast<float>(size) / cells;
  for (int i = 0; i <= cells; ++i) {
    h.Line(i * step, 0, i * step, static_cast<float>(size), 1.5f, C(0.2f, 0.2f, 0.2f));
    h.Line(0, i * step, static_cast<float>(size), i * step, 1.5f, C(0.2f, 0.2f, 0.2f));
  }
  Rng rng(seed);
  for (int i = 0; i < 20; ++i) h.Disc(rng.Range(0, static_cast<float>(size)), rng.Range(0, static_cast<float>(size)), 1.5f, C(0.8f, 0.8f, 0.8f));
  return h;
}

// --- helicopter parts ---------------------------------------------------------------------------

struct Mats {
  // Indices returned by Mesh::Material for the three airframe materials, used when opening groups.
  int skin, glass, metal;
};

// Registers the skin, glass and metal materials on the given mesh. Every Airframe call makes its
// own Mesh, so each call registers them again. The skin texture follows the type and the alt flag.
Mats HeliMaterials(Mesh& m, int type, bool alt) {
  char tex[64];
  snprintf(tex, sizeof tex, "../skins/heli%02d%s.png", type, alt ? "_alt" : "");
  Mats r;
  r.skin = m.Material(Mat("skin", tex));
  r.glass = m.Material(Mat("glass", "../skins/glass.png", 0.6f, 0.75f, 0.85f, 0.45f));
  r.metal = m.Material(Mat("metal", "../skins/metal.png", 0.5f, 0.5f, 0.55f));
  return r;
}

// Airframe builds the body model of one type. low picks coarser spheres (10 segments × 6 rings
// instead of 14 × 8) for the menu models. It places the mast, pylon, doors and joints from
// HeliGeo, so the body lines up with the rotor models that SaveHeli writes separately.
void Airframe(Mesh& m, int type, bool alt, bool low) {
  const HeliType& t = kTypes[type];
  HeliGeometry g = HeliGeo(type);
  Mats mt = HeliMaterials(m, type, alt);
  int seg = low ? 10 : 14, rings = low ? 6 : 8;
  float L = t.length, W = t.width, H = t.height;

  m.Group("fuselage", mt.skin);
  m.Sphere(Xf{{W / 2, H / 2, L / 2}, {0, 0, 0}, {0, 0, 0}}, 1, rings, seg);
  // The tandem type adds a long box to the ellipsoid body, which gives it its box-shaped fuselage.
  if (t.tandem) m.Box(At(0, 0, 0), {W * 0.98f, H * 0.9f, L * 0.75f});  // long box body of the tandem
  m.Group("housing", mt.skin);
  // The housing top lies at H/2 + 0.27H, just under rotor_y = H/2 + 0.3H + 0.6, so the mast still
  // shows above it.
  m.Box(At(0, H / 2 + H * 0.12f, t.tandem ? 0 : -L * 0.08f), {W * 0.6f, H * 0.3f, t.tandem ? L * 0.7f : L * 0.42f});
  m.Group("mast", mt.metal);
  // The mast runs from the fuselage top (H/2) up to the rotor hub, centred between them. For the
  // Sparrow T1 its length is 0.3 × 1.9 + 0.6 = 1.17.
  m.Cylinder(At(0, (H / 2 + g.rotor_y) / 2, g.rotor_z), 0.16f, 0.12f, g.rotor_y - H / 2, 8);
  if (t.tandem) {
    m.Group("pylon", mt.skin);
    // The rear pylon rises from the fuselage top to back_y at back_z, carrying a second short mast
    // whose top lies 0.3 below the rear hub.
    m.Box(At(0, (H / 2 + g.back_y) / 2 - 0.2f, g.back_z), {W * 0.5f, g.back_y - H / 2, 1.6f});
    m.Cylinder(At(0, g.back_y - 0.3f, g.back_z), 0.16f, 0.12f, 0.6f, 8);
  }
  m.Group("glass", mt.glass, "#cf");
  m.Sphere(Xf{{W * 0.47f, H * 0.36f, L * 0.26f}, {0, 0, 0}, {0, H * 0.1f, L * 0.27f}}, 1, rings, seg);
  // A boom and fin are built only for single-rotor types with a boom. In the table, the Albatross
  // T7 (tandem, boom 0) is the only one that skips them.
  if (!t.tandem && t.boom > 0) {
    m.Group("boom", mt.skin);
    // z0 lies inside the fuselage and z1 at the boom's end. For the Sparrow T1, z0 = −1.596 and z1
    // = −5.7, so the tapered cylinder is 4.104 long and centred at −3.648.
    float z0 = -L * 0.38f, z1 = -L / 2 - t.boom;
    m.Cylinder(Xf{{1, 1, 1}, {90, 0, 0}, {0, H * 0.15f, (z0 + z1) / 2}}, H * 0.07f, H * 0.17f, z0 - z1, seg);
    m.Group("fin", mt.skin);
    // The fin reaches half a tail-rotor radius above the tail rotor hub (back_y), so it rises
    // above the hub.
    float fin_h = g.back_y + t.tail_r * 0.5f;
    m.Box(Xf{{1, 1, 1}, {-15, 0, 0}, {-0.22f, fin_h * 0.5f + H * 0.05f, z1 + 0.5f}}, {0.1f, fin_h, 1.1f});
    m.Box(At(0, H * 0.15f, z1 + 1.4f), {W * 1.1f, 0.07f, 0.7f});
  }
  m.Group("gear", mt.metal);
  float drop = SkidDrop(t), ybot = -H / 2 - drop;
  // Skid types get two rails at ±W/2 along ybot, each with an upturned front tip, plus struts at
  // ±0.22L. The struts reach from ybot up to −0.3H. For the Sparrow T1, ybot = −1.625, so each
  // strut is 1.055 tall and centred at −1.0975.
  if (!t.wheels) {
    for (int s = -1; s <= 1; s += 2) {
      m.Box(At(s * W * 0.5f, ybot, 0), {0.12f, 0.12f, L * 0.85f});
      m.Box(Xf{{1, 1, 1}, {10, 0, 0}, {s * W * 0.5f, ybot + 0.08f, L * 0.43f}}, {0.1f, 0.1f, 0.35f});
      for (int k = -1; k <= 1; k += 2) m.Box(At(s * W * 0.45f, (ybot - H * 0.3f) / 2, k * L * 0.22f), {0.09f, -H * 0.3f - ybot, 0.09f});
    }
  } else {
    // The wheel radius is 0.45 of the skid drop, and the wheel centres are raised by that radius
    // so the tyres touch ybot. For the Falcon R4, drop = 0.85 and wr = 0.3825. The layout is a
    // nose wheel at 0.36L and two mains at −0.12L.
    float wr = drop * 0.45f;
    V3 wheels[3] = {{0, ybot + wr, L * 0.36f}, {W * 0.5f, ybot + wr, -L * 0.12f}, {-W * 0.5f, ybot + wr, -L * 0.12f}};
    for (V3 w : wheels) {
      m.Cylinder(Xf{{1, 1, 1}, {0, 0, 90}, w}, wr, wr, 0.22f, 10);
      // Each strut stands at 0.8 of its wheel's x and reaches from the wheel centre up to −0.3H.
      m.Box(At(w.x * 0.8f, (w.y - H * 0.3f) / 2, w.z), {0.1f, -H * 0.3f - w.y, 0.1f});
    }
  }
  m.Group("doors", mt.skin, "#cf");
  for (int s = -1; s <= 1; s += 2) {
    m.Box(At(s * W * 0.47f, -H * 0.05f, g.door_z), {0.05f, H * 0.55f, L * 0.22f});
    m.Box(At(s * W * 0.49f, H * 0.02f, g.door_z), {0.03f, H * 0.25f, L * 0.15f});
  }
  m.Group("lights", mt.metal, "#cf");
  m.Cylinder(Xf{{1, 1, 1}, {70, 0, 0}, {0, -H * 0.42f, L * 0.4f}}, 0.14f, 0.18f, 0.2f, 8);
  m.Box(At(0, ybot - 0.02f, 0), {0.3f, 0.06f, 0.3f});  // cargo hook plate
  // Joints: boarding doors (radius in the comment), the spotlight, the hoist and the cargo hook.
  m.Joint("#door0", "", {g.door_x, g.door_y, g.door_z}, "2.5");
  m.Joint("#door1", "", {-g.door_x, g.door_y, g.door_z}, "2.5");
  m.Joint("reflector", "", {0, -H * 0.45f, L * 0.42f}, "#reflector0");
  // The hoist point lies 0.6 outside the +x side at the doors' z, so the rope hangs clear of the
  // fuselage.
  m.Joint("hoist", "", {W / 2 + 0.6f, H * 0.3f, g.door_z}, "#rope");
  m.Joint("hook", "", {0, ybot - 0.1f, 0}, "#stuff_rope");
  // Lights: the red beacon on top, red on the left (+x), green on the right, white at the tail.
  m.Joint("beacon", "", {0, H / 2 + H * 0.28f, t.tandem ? 0.0f : -L * 0.2f}, "#flare_group0_num0");
  m.Joint("light_left", "", {W * 0.5f, 0, L * 0.05f}, "#flare_group4_num0");
  m.Joint("light_right", "", {-W * 0.5f, 0, L * 0.05f}, "#flare_group1_num0");
  // The tail light sits 0.1 behind the boom end. For the tandem type the boom is 0, so it sits
  // just behind the fuselage.
  m.Joint("light_tail", "", {0, H * 0.15f, -L / 2 - t.boom - 0.1f}, "#flare_group5_num0");
}

// Rotor places the blades evenly at 360/blades degrees: 0 and 180 for two blades, 0/90/180/270 for
// four. Each box is r long and centred r/2 out along its angle, so it reaches from the hub to the
// tip. The fast variant uses the translucent rotorfast material on the same geometry.
void Rotor(Mesh& m, float r, int blades, bool fast) {
  // Blades in the x-z plane turning about y.
  int mat = m.Material(fast ? Mat("rotorfast", "../skins/rotorfast.png", 0.2f, 0.2f, 0.2f, 0.35f)
                            : Mat("rotor", "../skins/rotor.png", 0.15f, 0.15f, 0.15f));
  int hub = m.Material(Mat("hub", "../skins/metal.png", 0.5f, 0.5f, 0.55f));
  m.Group("hub", hub);
  m.Cylinder(At(0, 0, 0), 0.28f + r * 0.02f, 0.22f, 0.3f, 10);
  m.Group("blades", mat);
  // The chord is 6.5% of the radius, for example 0.26 for the Sparrow T1's 4.0 m rotor.
  float chord = r * 0.065f, thick = 0.04f;
  for (int b = 0; b < blades; ++b) {
    // A blade from the hub outwards along its own direction, with a small twist.
    float a = 360.0f * b / blades, rad = a * kPi / 180;
    m.Box(Xf{{1, 1, 1}, {4, -a, 0}, {std::cos(rad) * r / 2, 0.05f, std::sin(rad) * r / 2}}, {r, thick, chord}, 1);
  }
}

// The tail rotor hub sits 0.3 along x, and the blades lie in the y-z plane at x = 0.36. Each is r
// long, centred r/2 out and 0.16r wide. BlurDisc's tail disc uses the same x so the two overlap.
void TailRotorBlades(Mesh& m, float r, int blades, bool fast) {
  int mat = m.Material(fast ? Mat("rotorfast", "../skins/rotorfast.png", 0.2f, 0.2f, 0.2f, 0.35f)
                            : Mat("rotor", "../skins/rotor.png", 0.15f, 0.15f, 0.15f));
  int hub = m.Material(Mat("hub", "../skins/metal.png", 0.5f, 0.5f, 0.55f));
  m.Group("hub", hub);
  m.Cylinder(Xf{{1, 1, 1}, {0, 0, 90}, {0.3f, 0, 0}}, 0.1f, 0.1f, 0.25f, 8);
  m.Group("blades", mat);
  for (int b = 0; b < blades; ++b) {
    float a = 360.0f * b / blades, rad = a * kPi / 180;
    m.Box(Xf{{1, 1, 1}, {a, 0, 0}, {0.36f, std::cos(rad) * r / 2, std::sin(rad) * r / 2}}, {0.04f, r, r * 0.16f}, 1);
  }
}

// The main disc sits at y = 0.05 and the tail disc at x = 0.36, matching the blade offsets in
// Rotor and TailRotorBlades. This keeps the blur in the plane of the blades it stands in for.
void BlurDisc(Mesh& m, float r, bool tail) {
  int mat = m.Material(Mat("blur", "../skins/rotorblur.png", 1, 1, 1, 0.5f));
  m.Group("disc", mat, "#cf");
  if (tail)
    m.Disc(Xf{{1, 1, 1}, {0, 0, 90}, {0.36f, 0, 0}}, r, 24);
  else
    m.Disc(At(0, 0.05f, 0), r, 32);
}

// zc, the cabin centre, is 0.3L forward for the tandem type and 0.15L otherwise. SeatedPilot uses
// the same formula, so the pilot lands on the +x seat built here.
void Cockpit(Mesh& m, int type, bool low) {
  const HeliType& t = kTypes[type];
  float L = t.length, W = t.width, H = t.height;
  int in = m.Material(Mat("interior", "../skins/interior.png", 0.5f, 0.5f, 0.5f));
  int panel = m.Material(Mat("panel", "../skins/panel.png", 0.9f, 0.9f, 0.9f));
  (void)low;
  m.Group("cabin", in);
  float zc = t.tandem ? L * 0.3f : L * 0.15f;
  m.Box(At(0, -H * 0.32f, zc), {W * 0.85f, 0.06f, L * 0.4f});                     // floor
  for (int s = -1; s <= 1; s += 2) {
    m.Box(At(s * W * 0.22f, -H * 0.2f, zc - L * 0.05f), {W * 0.3f, 0.18f, 0.6f});  // seat
    m.Box(At(s * W * 0.22f, H * 0.02f, zc - L * 0.05f - 0.32f), {W * 0.3f, 0.6f, 0.1f});  // back rest
  }
  m.Box(At(0, H * 0.05f, zc - L * 0.22f), {W * 0.85f, H * 0.7f, 0.05f});           // rear wall
  m.Box(At(0, -H * 0.05f, zc + L * 0.16f), {0.12f, H * 0.3f, 0.12f});              // cyclic column
  m.Group("panel", panel);
  m.Box(At(0, -H * 0.08f, zc + L * 0.2f), {W * 0.7f, H * 0.12f, 0.3f});            // glare shield base
  // The instrument face shows the cockpit texture the game renders (its top row at t = 1).
  m.Quad(Xf{{1, 1, 1}, {-20, 180, 0}, {0, H * 0.02f, zc + L * 0.19f}}, W * 0.7f, H * 0.22f, false, 0, 1, 1, 0);
}

// The pilot's zc already subtracts 0.05L, so it matches the seat centre in Cockpit. x = 0.22W is
// the +x seat.
void SeatedPilot(Mesh& m, int type) {
  const HeliType& t = kTypes[type];
  float L = t.length, W = t.width, H = t.height;
  int mat = m.Material(Mat("pilot", "../skins/pilot.png", 0.8f, 0.8f, 0.8f));
  float x = W * 0.22f, zc = (t.tandem ? L * 0.3f : L * 0.15f) - L * 0.05f, y = -H * 0.1f;
  m.Group("pilot", mat);
  m.Box(At(x, y + 0.35f, zc - 0.1f), {0.42f, 0.6f, 0.26f});        // torso
  m.Sphere(Xf{{1, 1.1f, 1}, {0, 0, 0}, {x, y + 0.82f, zc - 0.05f}}, 0.14f, 6, 10);  // helmet
  for (int s = -1; s <= 1; s += 2) {
    m.Box(At(x + s * 0.11f, y + 0.02f, zc + 0.2f), {0.15f, 0.15f, 0.5f});   // thighs
    m.Box(At(x + s * 0.11f, y - 0.22f, zc + 0.45f), {0.13f, 0.45f, 0.13f}); // shins
    m.Box(Xf{{1, 1, 1}, {-50, 0, 0}, {x + s * 0.26f, y + 0.42f, zc + 0.1f}}, {0.1f, 0.45f, 0.1f});  // arms
  }
}

// HookGear hangs a plate just above ybot, a 0.5-long cable from ybot down to ybot − 0.5, and a
// hook block at ybot − 0.55. The alt variant uses the darker rotor texture.
void HookGear(Mesh& m, int type, bool alt) {
  const HeliType& t = kTypes[type];
  float ybot = -t.height / 2 - SkidDrop(t);
  int mat = m.Material(Mat("hookgear", alt ? "../skins/rotor.png" : "../skins/metal.png", 0.6f, 0.6f, 0.6f));
  m.Group("hookgear", mat, "#cf");
  m.Box(At(0, ybot + 0.05f, 0), {0.5f, 0.08f, 0.5f});
  m.Cylinder(At(0, ybot - 0.25f, 0), 0.05f, 0.05f, 0.5f, 6);
  m.Box(At(0, ybot - 0.55f, 0.05f), {0.08f, 0.2f, 0.2f});
}

// SaveHeli writes all models for one type into its vehicleNN directory: four airframes (normal/alt
// × full/menu), add1 to add3 in full and menu versions, add4 to add8 once, and add9 in two
// variants. It then writes the skins and the normal maps. For the tandem type, add2, add7 and add8
// hold the rear main rotor in place of a tail rotor.
void SaveHeli(int type) {
  const HeliType& t = kTypes[type];
  char dir[64];
  snprintf(dir, sizeof dir, "models/vehicles/vehicle%02d/", type);
  std::string d = dir;
  HeliGeometry g = HeliGeo(type);
  (void)g;
  for (int alt = 0; alt < 2; ++alt)
    for (int low = 0; low < 2; ++low) {
      Mesh m;
      Airframe(m, type, alt != 0, low != 0);
      // For example, low = 1 and alt = 1 give "vehicle_menu_alt.ms3d", and low = 0 and alt = 0
      // give "vehicle.ms3d".
      m.Save(d + (low ? "vehicle_menu" : "vehicle") + (alt ? "_alt" : "") + ".ms3d");
    }
  // Rotor and TailRotorBlades take no detail flag, so the full and "_menu" rotor files hold the
  // same geometry.
  for (int low = 0; low < 2; ++low) {
    std::string suffix = low ? "_menu.ms3d" : ".ms3d";
    {
      Mesh m;
      Rotor(m, t.rotor_r, t.blades, false);
      m.Save(d + "vehicle_add1" + suffix);
    }
    {
      Mesh m;
      if (t.tandem)
        Rotor(m, t.rotor_r, t.blades, false);  // the rear rotor's body
      else
        TailRotorBlades(m, t.tail_r, t.tail_blades, false);
      m.Save(d + "vehicle_add2" + suffix);
    }
    {
      Mesh m;
      Cockpit(m, type, low != 0);
      m.Save(d + "vehicle_add3" + suffix);
    }
  }
  {
    Mesh m;
    SeatedPilot(m, type);
    m.Save(d + "vehicle_add4.ms3d");
  }
  {
    Mesh m;
    Rotor(m, t.rotor_r, t.blades, true);
    m.Save(d + "vehicle_add5.ms3d");
  }
  {
    Mesh m;
    BlurDisc(m, t.rotor_r, false);
    m.Save(d + "vehicle_add6.ms3d");
  }
  {
    Mesh m;
    if (t.tandem)
      Rotor(m, t.rotor_r, t.blades, true);
    else
      TailRotorBlades(m, t.tail_r, t.tail_blades, true);
    m.Save(d + "vehicle_add7.ms3d");
  }
  {
    Mesh m;
    if (t.tandem)
      BlurDisc(m, t.rotor_r, false);
    else
      BlurDisc(m, t.tail_r, true);
    m.Save(d + "vehicle_add8.ms3d");
  }
  for (int alt = 0; alt < 2; ++alt) {
    Mesh m;
    HookGear(m, type, alt != 0);
    m.Save(d + (alt ? "vehicle_add9_alt.ms3d" : "vehicle_add9.ms3d"));
  }
  // The skins go to models/vehicles/skins/ rather than the vehicle directory, matching
  // HeliMaterials' "../skins/" paths.
  HeliSkin(type, false);
  HeliSkin(type, true);
  // Each map gets its own seed per type: type 2 uses 502, 522, 542 and 562. The sizes shrink from
  // 128 to 32 for the low-detail and interior maps.
  SavePng(d + "material_NRM.png", NormalMap(SeamHeight(128, 4, 500 + type), 2.5f));
  SavePng(d + "interior_NRM.png", NormalMap(SeamHeight(64, 8, 520 + type), 1.5f));
  SavePng(d + "lowmaterial_NRM.png", NormalMap(SeamHeight(64, 4, 540 + type), 2.0f));
  SavePng(d + "interiorlow_NRM.png", NormalMap(SeamHeight(32, 4, 560 + type), 1.0f));
}

}  // namespace

// The shared skins are written first, then every type from 0 to kHeliTypes − 1 in turn.
void MakeHelicopters() {
  SharedSkins();
  for (int i = 0; i < kHeliTypes; ++i) SaveHeli(i);
}

// --- fixed models -------------------------------------------------------------------------------

void MakeFixedModels() {
  {
    Mesh m;
    m.Group("sky", m.Material(Mat("sky", "../../gfx/sky/sky1.png", 1, 1, 1)));
    m.Sphere(At(0, 0, 0), 500, 12, 24, true);
    m.Save("models/sky/sphere.ms3d");
  }
  {
    Mesh m;
    m.Group("disk", m.Material(Mat("disk", "")));
    m.Disc(Xf{{1, 1, 1}, {90, 0, 0}, {0, 0, 0}}, 1, 32);  // in the x-y plane: scaled by (r, r, 1)
    m.Save("models/disk.ms3d");
  }
  {
    Mesh m;
    m.Group("sphere", m.Material(Mat("sphere", "")));
    // The same unit sphere is saved at two tessellations, 12×20 here and 6×10 for smallsphere.
    m.Sphere(At(0, 0, 0), 1, 12, 20);
    m.Save("models/sphere.ms3d");
  }
  {
    Mesh m;
    m.Group("sphere", m.Material(Mat("sphere", "")));
    m.Sphere(At(0, 0, 0), 1, 6, 10);
    m.Save("models/smallsphere.ms3d");
  }
  {
    // The hangar's wall clock: the hangar turns its hands about the x axis, so the face lies in the
    // y-z plane, seen from -x where the player stands, with the hands just in front of it.
    constexpr float kR = 0.4f;
    // The clock face disc is rotated into the y-z plane with radius kR = 0.4.
    Mesh m;
    m.Group("face", m.Material(Mat("face", "../../gfx/meters/clock.png", 1, 1, 1)));
    m.Disc(Xf{{1, 1, 1}, {0, 0, 90}, {0, 0, 0}}, kR, 32, true);
    m.Group("rim", m.Material(Mat("rim", "../vehicles/skins/metal.png", 0.6f, 0.6f, 0.6f)));
    // The rim sits 0.03 along +x, which is behind the face as seen from −x. Its radius is 8%
    // larger (0.432), so it frames the face.
    m.Cylinder(Xf{{1, 1, 1}, {0, 0, 90}, {0.03f, 0, 0}}, kR * 1.08f, kR * 1.08f, 0.06f, 32, true);
    m.Save("models/clock/clock.ms3d");
    // Each hand is saved as its own model so it can be turned separately. Lengths are fractions of
    // kR: 0.2, 0.32 and 0.36. A box centred at kR × (len/2 − 0.08) pokes 0.08kR past the axis; the
    // short hand spans −0.032 to 0.168. The x offsets of −0.01, −0.018 and −0.026 stack the hands
    // towards the viewer so they don't overlap.
    const char* hands[3] = {"short", "long", "sec"};
    float len[3] = {0.5f, 0.8f, 0.9f}, wid[3] = {0.08f, 0.05f, 0.02f};
    for (int i = 0; i < 3; ++i) {
      Mesh h;
      h.Group("hand", h.Material(Mat("hand", "../vehicles/skins/rotor.png", i == 2 ? 0.9f : 0.1f, 0.1f, 0.1f)));
      h.Box(At(-(0.01f + 0.008f * i), kR * (len[i] / 2 - 0.08f), 0), {0.008f, kR * len[i], kR * wid[i]});
      h.Save(std::string("models/clock/") + hands[i] + ".ms3d");
    }
  }
  // The hangar's item outline models are made with the hall (hangar.cpp).
  {
    Mesh m;
    // The texture name is cleared and emissive set, so the marker shows as flat glowing orange.
    // Its two boxes form an upright bar from y = 0.9 to 3.5 and a dot from 0.05 to 0.55.
    MeshMaterial mat = Mat("marker", "../gfx/empty.png", 1, 0.75f, 0.1f);
    mat.texture.clear();
    mat.emissive[0] = 0.8f;
    mat.emissive[1] = 0.6f;
    mat.emissive[2] = 0.05f;
    m.Group("mark", m.Material(mat));
    m.Box(At(0, 2.2f, 0), {0.5f, 2.6f, 0.5f});
    m.Box(At(0, 0.3f, 0), {0.5f, 0.5f, 0.5f});
    m.Save("models/!.ms3d");
  }
}

// --- rope and people ------------------------------------------------------------------------------

void MakeRopeAndPeople() {
  {
    Image r(32, 128, C(0.8f, 0.7f, 0.5f));
    // A darker diagonal line every 8 px, each dropping 6 px across the width, gives the rope a
    // twisted look.
    for (int y = 0; y < 128; y += 8) r.Line(0, static_cast<float>(y), 32, y + 6.0f, 2, C(0.5f, 0.42f, 0.3f));
    SavePng("models/rope2/rope.png", r);
    Mesh m;
    m.Group("rope", m.Material(Mat("rope", "rope.png", 0.9f, 0.85f, 0.7f)));
    // The rope is a chain of 8 bones. Each joint is 1.5 below its parent, with the root at the
    // origin, and each segment is a 1.5-long cylinder centred at −1.5i − 0.75. Segment i therefore
    // spans −1.5i to −1.5(i + 1), and the whole rope is 12 long.
    const int bones = 8;
    for (int i = 0; i < bones; ++i) {
      char name[16], parent[16];
      snprintf(name, sizeof name, "bone%d", i);
      // For i = 0 this builds "bone-1", but the ternary below passes "" instead, so bone0 has no
      // parent.
      snprintf(parent, sizeof parent, "bone%d", i - 1);
      m.Joint(name, i ? parent : "", {0, i ? -1.5f : 0.0f, 0});
      m.SetBone(i);
      m.Cylinder(At(0, -1.5f * i - 0.75f, 0), 0.03f, 0.03f, 1.5f, 6, false);
    }
    m.Save("models/rope2/rope.ms3d");
  }
  // A rescuer in a flight suit.
  Image suit(64, 64, C(0.9f, 0.45f, 0.1f));
  // A white band across rows 40 to 48 of the orange suit texture.
  suit.Rect(0, 40, 64, 48, C(0.9f, 0.9f, 0.9f));
  SavePng("models/people/rescuer.png", suit);
  PersonModel("models/people/rescuer.ms3d", "rescuer.png");
}

namespace {
// A person with a skeleton: joints hips 0, chest 1, head 2, arm_r 3, leg_r 4, arm_l 5, leg_l 6.
Mesh PersonMesh(const std::string& texture) {
  // Joint offsets add along the chain: hips 1.0 + chest 0.35 + head 0.38 put the neck at 1.73,
  // just under the head sphere at 1.78. The loop takes s = −1 first, so the indices come out as
  // arm_r 3, leg_r 4, arm_l 5, leg_l 6, which MakeAnimations relies on.
  Mesh m;
  m.Group("body", m.Material(Mat("suit", texture, 0.9f, 0.9f, 0.9f)));
  int hips = m.Joint("hips", "", {0, 1.0f, 0});
  m.SetBone(hips);
  m.Box(At(0, 1.0f, 0), {0.36f, 0.22f, 0.2f});
  int chest = m.Joint("chest", "hips", {0, 0.35f, 0});
  m.SetBone(chest);
  m.Box(At(0, 1.38f, 0), {0.42f, 0.5f, 0.24f});
  int head = m.Joint("head", "chest", {0, 0.38f, 0});
  m.SetBone(head);
  m.Sphere(Xf{{1, 1.15f, 1}, {0, 0, 0}, {0, 1.78f, 0}}, 0.13f, 6, 10);
  for (int s = -1; s <= 1; s += 2) {
    std::string side = s < 0 ? "r" : "l";
    int arm = m.Joint("arm_" + side, "chest", {s * 0.27f, 0.2f, 0});
    m.SetBone(arm);
    m.Box(At(s * 0.3f, 1.3f, 0), {0.11f, 0.6f, 0.11f});
    int leg = m.Joint("leg_" + side, "hips", {s * 0.11f, -0.1f, 0});
    m.SetBone(leg);
    // Each leg box is 0.9 tall and centred at 0.45, so it reaches from the ground up to the hips.
    m.Box(At(s * 0.11f, 0.45f, 0), {0.15f, 0.9f, 0.15f});
  }
  return m;
}
}  // namespace

void PersonModel(const std::string& path, const std::string& texture) { PersonMesh(texture).Save(path); }

// n is printed with at least two digits, for example anim07 for n = 7. MakeAnimations uses 0 to
// 25.
std::string AnimationPath(int n) {
  char path[48];
  snprintf(path, sizeof path, "models/people/anim/anim%02d.ms3d", n);
  return path;
}

// Each of the 26 motions gets five keys at k = 0 to 4, on frames 1, 1 + p/4, and so on up to 1 +
// p. w = sin(90°·k) runs 0, 1, 0, −1, 0, so the swing peaks at the quarter frames and each cycle
// starts and ends at the same pose. For example, motion 3 with period 16 keys frames 1, 5, 9, 13
// and 17.
void MakeAnimations() {
  // Per animation: leg swing, arm swing, arm raise (radians), crouch (hips down), cycle in frames.
  struct Motion {
    float legs, arms, raise, crouch, period;
  };
  static const Motion kMotions[26] = {
      {0, 0.05f, 0, 0, 48},     {0.05f, 0.5f, 2.6f, 0, 24}, {0.45f, 0.4f, 0, 0, 24},   {0.8f, 0.8f, 0, 0, 16},
      {0.1f, 0.1f, 2.8f, 0, 48}, {0, 0.2f, 1.2f, 0.3f, 32},  {0.3f, 1.5f, 0, 0, 24},    {0, 0.4f, 1.0f, 0, 24},
      {0, 0.05f, 0.3f, 0.6f, 48}, {0.2f, 0.2f, 0.3f, 0.3f, 32}, {0.05f, 0.6f, 2.4f, 0, 20}, {0, 0.2f, 2.8f, 0, 24},
      {0, 0.08f, 0.1f, 0, 60},  {0, 0.05f, 1.8f, 0.5f, 48}, {0, 0.05f, 2.0f, 0, 48},   {0, 0.3f, 1.5f, 0.2f, 32},
      {0.35f, 0.3f, 0, 0, 28},  {0.45f, 0.2f, 0, 0, 24},    {0.3f, 0.1f, 0, 0.1f, 32}, {0.3f, 0.1f, 0, 0.1f, 28},
      {0.7f, 0.7f, 0, 0, 18},   {0.8f, 0.5f, 0, 0, 16},     {0, 0.05f, 0.4f, 0.5f, 48}, {0.05f, 0.4f, 2.8f, 0, 24},
      {0, 0.1f, 2.0f, 0, 24},   {0, 0.05f, 0, 0, 24}};
  for (int n = 0; n < 26; ++n) {
    const Motion& mo = kMotions[n];
    Mesh m = PersonMesh("");
    for (int k = 0; k <= 4; ++k) {
      float frame = 1 + mo.period * k / 4, w = std::sin(2 * kPi * k / 4);
      m.RotationKey(0, frame, {0, 0, 0});
      m.RotationKey(1, frame, {mo.crouch * 0.5f, 0, 0});
      // Each arm's swing is opposite to the leg on its side, and the two arms are opposite to each
      // other. The raise is subtracted from both arms alike. The chest bends by half the crouch
      // and both legs by the full crouch.
      m.RotationKey(3, frame, {-mo.arms * w - mo.raise, 0, 0});
      m.RotationKey(5, frame, {mo.arms * w - mo.raise, 0, 0});
      m.RotationKey(4, frame, {mo.legs * w - mo.crouch, 0, 0});
      m.RotationKey(6, frame, {-mo.legs * w - mo.crouch, 0, 0});
    }
    m.Save(AnimationPath(n));
  }
}

// --- the extra aircraft ---------------------------------------------------------------------------

void MakePlane() {
  const std::string d = "models/dlc/plane01/";
  Image skin(256, 256, C(0.92f, 0.92f, 0.88f));
  skin.Rect(0, 100, 256, 130, C(0.1f, 0.3f, 0.7f));
  skin.Text("RV-P1", 128, 80, 30, C(0.1f, 0.1f, 0.1f), "DejaVuSans-Bold.ttf", true);
  SavePng(d + "plane.png", skin);
  // The lambda builds a fresh skin material for each mesh, since every Mesh registers its own
  // materials.
  auto skinmat = [] { return Mat("skin", "plane.png", 0.9f, 0.9f, 0.9f); };
  {
    // The aircraft flies along its front row, so its nose points along +x, the wings along z.
    Mesh m;
    int mat = m.Material(skinmat());
    int glass = m.Material(Mat("glass", "../../vehicles/skins/glass.png", 0.6f, 0.75f, 0.85f, 0.45f));
    m.Group("fuselage", mat);
    m.Sphere(Xf{{3.6f, 0.65f, 0.6f}, {0, 0, 0}, {0, 0, 0}}, 1, 10, 16);
    m.Group("wing", mat);
    m.Box(At(0.6f, 0.35f, 0), {1.4f, 0.14f, 9.0f});
    m.Group("tail", mat);
    m.Box(At(-3.2f, 0.15f, 0), {0.8f, 0.08f, 3.0f});
    m.Box(At(-3.3f, 0.7f, 0), {0.9f, 1.2f, 0.08f});
    // Long gear: the level start places the aircraft 2 units above the ground, so the wheels
    // (hinged parts of their own) hang just short of that and it settles without a knock.
    // A nose wheel and main wheels behind the centre, so pulling up rotates about the main wheels.
    m.Group("gear", mat);
    // The main struts sit behind the centre at z = ±0.9, and the nose strut sits at x = 2.6. The
    // wheel joints are at y = −1.6, and with the 0.35 wheel radius the tyres reach −1.95, just
    // short of the 2-unit start height.
    for (int s = -1; s <= 1; s += 2) m.Box(At(-0.6f, -1.0f, s * 0.9f), {0.14f, 1.1f, 0.14f});
    m.Box(At(2.6f, -0.95f, 0), {0.1f, 1.2f, 0.1f});
    m.Group("canopy", glass, "#cf");
    m.Sphere(Xf{{1.0f, 0.4f, 0.45f}, {0, 0, 0}, {0.9f, 0.45f, 0}}, 1, 8, 12);
    m.Joint("prop", "", {3.7f, 0, 0});
    m.Joint("rudder", "", {-3.75f, 0.7f, 0});
    m.Joint("elevator", "", {-3.6f, 0.15f, 0});
    m.Joint("wheel_l", "", {-0.6f, -1.6f, 0.9f});
    m.Joint("wheel_r", "", {-0.6f, -1.6f, -0.9f});
    m.Joint("wheel_n", "", {2.6f, -1.6f, 0});
    m.Joint("#door0", "", {0.6f, 0, 1.2f}, "2.5");
    m.Joint("#door1", "", {0.6f, 0, -1.2f}, "2.5");
    m.Save(d + "plane.ms3d");
  }
  {
    Mesh m;
    m.Group("prop", m.Material(Mat("prop", "../../vehicles/skins/rotor.png", 0.2f, 0.2f, 0.2f)));
    // Two blades at 0° and 90° about x, each 2.0 long and centred on the axis, make a four-tipped
    // cross in front of the spinner.
    m.Cylinder(Xf{{1, 1, 1}, {0, 0, -90}, {0.1f, 0, 0}}, 0.15f, 0.05f, 0.3f, 8);
    for (int b = 0; b < 2; ++b) m.Box(Xf{{1, 1, 1}, {90.0f * b, 0, 0}, {0.05f, 0, 0}}, {0.04f, 2.0f, 0.12f});
    m.Save(d + "prop.ms3d");
  }
  {
    Mesh m;
    m.Group("rudder", m.Material(skinmat()));
    // The box is centred 0.25 behind the origin, so the rudder extends 0.5 aft of its hinge. The
    // elevator below does the same with 0.2.
    m.Box(At(-0.25f, 0, 0), {0.5f, 1.1f, 0.06f});
    m.Save(d + "rudder.ms3d");
  }
  {
    Mesh m;  // a wheel turning about z, its hub at the origin
    m.Group("wheel", m.Material(Mat("tyre", "../../vehicles/skins/rotor.png", 0.15f, 0.15f, 0.15f)));
    // The tyre is 0.35 in radius and 0.16 wide.
    m.Cylinder(Xf{{1, 1, 1}, {90, 0, 0}, {0, 0, 0}}, 0.35f, 0.35f, 0.16f, 12);
    m.Save(d + "wheel.ms3d");
  }
  {
    Mesh m;
    m.Group("elevator", m.Material(skinmat()));
    m.Box(At(-0.2f, 0, 0), {0.4f, 0.05f, 2.8f});
    m.Save(d + "elevator.ms3d");
  }
}

}  // namespace content
