// The hangar scene: the hall (building slot 100) with a wide door open to the sun, its fittings
// (slot 101: desk, cases and shelves, then the monitor, TV and tablet screens as groups 3, 4 and
// 5, and the view out of the door as groups 6 and 7) and the shadow caster (slot 102), and the six command items' outline models, all in hall
// coordinates around the player's place at (-16.2, 1.3, 9.4).
#include "hangar.h"

#include <cmath>
#include <string>
#include <vector>

#include "image.h"
#include "mesh.h"
#include "util.h"

namespace content {

namespace {
const V3 kEye{-16.2f, 1.3f, 9.4f};
constexpr float kX0 = -20.5f, kX1 = 22, kZ0 = -16, kZ1 = 16, kTop = 9;
constexpr float kMonitorW = 0.36f, kMonitorH = 0.23f;  // the monitor's screen

// A w by h panel centred at c, upright and turned to face the player.
std::vector<V3> Facing(V3 c, float w, float h) {
  float dx = c.x - kEye.x, dz = c.z - kEye.z, len = std::hypot(dx, dz);
  dx /= len;
  dz /= len;
  V3 right{-dz * w / 2, 0, dx * w / 2}, up{0, h / 2, 0};
  return {c - right - up, c + right - up, c + right + up, c - right + up};
}

// A panel seen from the player's side, s0..s1 across and t_bottom..t_top up.
void FacingQuad(Mesh& m, V3 c, float w, float h, float s0, float s1, float t_bottom, float t_top) {
  const std::vector<V3> q = Facing(c, w, h);  // bottom left, bottom right, top right, top left
  m.Tri(q[0], q[1], q[2], s0, t_bottom, s1, t_bottom, s1, t_top);
  m.Tri(q[0], q[2], q[3], s0, t_bottom, s1, t_top, s0, t_top);
}

// A screen shows a picture copied from the window, whose bottom row is at t = 0.
void Panel(Mesh& m, V3 c, float w, float h) { FacingQuad(m, c, w, h, 0, 1, 0, 1); }

// A case behind a panel: a box of depth d set back from the face.
void Case(Mesh& m, V3 c, float w, float h, float d) {
  float dx = c.x - kEye.x, dz = c.z - kEye.z, len = std::hypot(dx, dz);
  float yaw = std::atan2(dx, dz) * 57.29578f;
  m.Box(Xf{{1, 1, 1}, {0, yaw, 0}, {c.x + dx / len * d / 2, c.y, c.z + dz / len * d / 2}}, {w * 1.08f, h * 1.1f, d});
}

void Hall() {
  SavePng("models/hangar/floor.png", [] {
    Image f(256, 256);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) f.At(x, y) = Mix(C(0.45f, 0.45f, 0.44f), C(0.6f, 0.6f, 0.58f), Fbm2(x / 32.0f, y / 32.0f, 8, 4, 100));
    for (int k = 0; k < 256; k += 64) {
      f.Line(float(k), 0, float(k), 256, 1.5f, C(0.3f, 0.3f, 0.3f));
      f.Line(0, float(k), 256, float(k), 1.5f, C(0.3f, 0.3f, 0.3f));
    }
    f.Line(0, 128, 256, 128, 6, C(0.9f, 0.75f, 0.1f));
    return f;
  }());
  SavePng("models/hangar/wall.png", [] {
    Image w(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) w.At(x, y) = Mix(C(0.5f, 0.55f, 0.6f), C(0.7f, 0.74f, 0.78f), 0.5f + 0.5f * std::sin(x * 0.4f));
    w.Rect(0, 100, 128, 128, C(0.25f, 0.3f, 0.35f));
    return w;
  }());
  SavePng("models/hangar/wood.png", [] {
    Image w(64, 64);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) w.At(x, y) = Mix(C(0.45f, 0.3f, 0.18f), C(0.6f, 0.42f, 0.26f), Fbm2(x / 4.0f, y / 32.0f, 16, 3, 101));
    return w;
  }());
  SavePng("models/hangar/dark.png", Image(16, 16, C(0.15f, 0.15f, 0.17f)));
  SavePng("models/hangar/outside.png", [] {
    // Top row first: the sky, then hills along the horizon at the player's eye height (a tenth of
    // the way up), then the meadow below it.
    Image o(1024, 256);
    const int horizon = 230;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 1024; ++x) {
        const float hill = horizon - 10 - 26 * Fbm2(x / 64.0f, 0.5f, 16, 4, 102);
        Rgba c;
        if (y < hill)
          c = Mix(C(0.45f, 0.66f, 0.92f), C(0.86f, 0.91f, 0.96f), static_cast<float>(y) / hill);
        else if (y < horizon)
          c = Mix(C(0.42f, 0.52f, 0.45f), C(0.36f, 0.48f, 0.34f), Fbm2(x / 8.0f, y / 8.0f, 128, 3, 103));
        else
          c = Mix(C(0.38f, 0.55f, 0.28f), C(0.46f, 0.62f, 0.32f), Fbm2(x / 16.0f, y / 4.0f, 64, 3, 104));
        o.At(x, y) = c;
      }
    return o;
  }());
  SavePng("models/hangar/apron.png", [] {
    Image a(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) a.At(x, y) = Mix(C(0.55f, 0.55f, 0.53f), C(0.68f, 0.68f, 0.65f), Fbm2(x / 16.0f, y / 16.0f, 8, 4, 105));
    a.Line(0, 0, 128, 0, 2, C(0.4f, 0.4f, 0.4f));
    return a;
  }());
  SavePng("models/hangar/signs.png", [] {
    Image s(256, 128, C(0.1f, 0.45f, 0.2f));
    s.Text("EXIT", 64, 80, 44, C(1, 1, 1), "DejaVuSans-Bold.ttf", true);
    s.Rect(128, 0, 256, 128, C(0.15f, 0.3f, 0.6f));
    s.Text("FLY", 192, 80, 44, C(1, 1, 1), "DejaVuSans-Bold.ttf", true);
    return s;
  }());

  // Slot 100 and its shadow twin 102: floor, three walls, the front wall with a wide door, roof.
  for (int shadow = 0; shadow < 2; ++shadow) {
    Mesh m;
    if (!shadow) {
      m.Group("floor", m.Material(Mat("floor", "floor.png", 1, 1, 1)));
      m.Box(At((kX0 + kX1) / 2, -0.1f, 0), {kX1 - kX0, 0.2f, kZ1 - kZ0}, 6);
    }
    m.Group("walls", m.Material(Mat("walls", "wall.png")));
    m.Box(At(kX0 - 0.15f, kTop / 2, 0), {0.3f, kTop, kZ1 - kZ0}, 4);
    m.Box(At(kX1 + 0.15f, kTop / 2, 0), {0.3f, kTop, kZ1 - kZ0}, 4);
    m.Box(At((kX0 + kX1) / 2, kTop / 2, kZ0 - 0.15f), {kX1 - kX0, kTop, 0.3f}, 4);
    // Front wall (+z): the door runs from x -6 to 14 and 7 units up.
    m.Box(At((kX0 - 6) / 2, kTop / 2, kZ1 + 0.15f), {-6 - kX0, kTop, 0.3f}, 2);
    m.Box(At((14 + kX1) / 2, kTop / 2, kZ1 + 0.15f), {kX1 - 14, kTop, 0.3f}, 2);
    m.Box(At(4, 8, kZ1 + 0.15f), {20, 2, 0.3f}, 2);
    m.Group("roof", m.Material(Mat("roof", "dark.png")));
    m.Box(At((kX0 + kX1) / 2, kTop + 0.2f, 0), {kX1 - kX0 + 0.6f, 0.4f, kZ1 - kZ0 + 0.6f});
    for (float x = kX0 + 4; x < kX1; x += 6) m.Box(At(x, kTop - 0.4f, 0), {0.3f, 0.8f, kZ1 - kZ0});  // roof beams
    m.Save(shadow ? "models/hangar/hall_shadow.ms3d" : "models/hangar/hall.ms3d");
  }

  // Slot 101: the fittings. Group order is fixed: 0 desk and shelves, 1 cases, 2 signs, then the
  // monitor, TV and tablet screens (the hangar paints those three itself).
  const V3 monitor{-15.2f, 1.1f, 8.9f}, tv{-14.3f, 1.7f, 5.3f}, tablet{-15.2f, 0.86f, 9.7f};
  const V3 stats{-19.7f, 1.7f, 9.1f}, exit_sign{-19.85f, 1.08f, 13.42f}, fly_sign{-16.58f, 1.08f, 5.13f};
  Mesh m;
  m.Group("desk", m.Material(Mat("desk", "wood.png")));
  m.Box(At(-14.9f, 0.78f, 9.3f), {1.2f, 0.06f, 2.2f});
  for (int k = 0; k < 4; ++k) m.Box(At(-14.9f + (k % 2 ? 0.5f : -0.5f), 0.38f, 9.3f + (k / 2 ? 1.0f : -1.0f)), {0.08f, 0.76f, 0.08f});
  // The wooden shelves on the far wall.
  for (int k = 0; k < 3; ++k) m.Box(At(18.5f, 0.6f + k * 0.9f, -10), {2.5f, 0.08f, 6});
  m.Box(At(19.8f, 1.5f, -10), {0.1f, 3, 6});
  m.Group("cases", m.Material(Mat("cases", "dark.png")));
  // A desk monitor, small enough at the player's arm's length that the label the hangar prints
  // above its middle clears its screen.
  Case(m, monitor, kMonitorW, kMonitorH, 0.06f);
  {
    float dx = monitor.x - kEye.x, dz = monitor.z - kEye.z, len = std::hypot(dx, dz);
    const float desk_top = 0.81f, bottom = monitor.y - kMonitorH * 0.55f;
    m.Box(At(monitor.x + dx / len * 0.06f, (desk_top + bottom) / 2, monitor.z + dz / len * 0.06f),
          {0.05f, bottom - desk_top + 0.02f, 0.05f});  // its stand on the desk
    m.Box(At(monitor.x + dx / len * 0.06f, desk_top + 0.01f, monitor.z + dz / len * 0.06f), {0.18f, 0.02f, 0.12f});
  }
  Case(m, tv, 1.6f, 0.95f, 0.1f);
  Case(m, tablet, 0.32f, 0.22f, 0.02f);
  Case(m, stats, 1.4f, 1.1f, 0.05f);
  m.Box(At(-14.3f, 0.6f, 5.3f), {0.1f, 1.2f, 0.1f});  // TV stand
  m.Group("signs", m.Material(Mat("signs", "signs.png", 1, 1, 1)));
  // Each sign shows its half of the picture, whose top row is at t = 0.
  FacingQuad(m, exit_sign, 0.8f, 0.4f, 0, 0.5f, 1, 0);
  FacingQuad(m, fly_sign, 0.8f, 0.4f, 0.5f, 1, 1, 0);
  m.Group("monitor", m.Material(Mat("monitor", "dark.png", 1, 1, 1)));
  Panel(m, monitor, kMonitorW, kMonitorH);
  m.Group("tv", m.Material(Mat("tv", "dark.png", 1, 1, 1)));
  Panel(m, tv, 1.6f, 0.95f);
  m.Group("tablet", m.Material(Mat("tablet", "dark.png", 1, 1, 1)));
  Panel(m, tablet, 0.32f, 0.22f);
  // Groups 6 and 7: what the open door shows, the country under the sky and the apron before it
  // (drawn unlit, in the scene only: the light shafts still come through the door).
  {
    const float z = 70, x0 = -80, x1 = 320, y0 = -6, y1 = 90;
    m.Group("outside", m.Material(Mat("outside", "outside.png", 1, 1, 1)));
    m.Tri({x1, y0, z}, {x0, y0, z}, {x0, y1, z}, 0, 1, 1, 1, 1, 0);
    m.Tri({x1, y0, z}, {x0, y1, z}, {x1, y1, z}, 0, 1, 1, 0, 0, 0);
    const float a = kZ1 + 0.3f, g = -0.02f;
    m.Group("apron", m.Material(Mat("apron", "apron.png", 1, 1, 1)));
    m.Tri({x1, g, a}, {x0, g, a}, {x0, g, z}, 0, 0, 40, 0, 40, 6);
    m.Tri({x1, g, a}, {x0, g, z}, {x1, g, z}, 0, 0, 40, 6, 0, 6);
  }
  m.Save("models/hangar/fittings.ms3d");

  // The outline models of the six items, at their places in the hall.
  struct Item {
    const char* file;
    V3 at;
    float w, h;
  } items[6] = {{"monitor", monitor, kMonitorW + 0.05f, kMonitorH + 0.05f},   {"tablet", tablet, 0.36f, 0.26f}, {"tv", tv, 1.7f, 1.05f},
                {"stats", stats, 1.5f, 1.2f},        {"exit", exit_sign, 0.85f, 0.45f}, {"freeflight", fly_sign, 0.85f, 0.45f}};
  for (const Item& it : items) {
    Mesh o;
    o.Group("outline", o.Material(Mat("outline", "", 1, 1, 1)));
    Case(o, it.at, it.w, it.h, 0.1f);
    o.Save(std::string("models/menuitems/") + it.file + ".ms3d");
  }
}
}  // namespace

void MakeHangar() { Hall(); }

}  // namespace content
