// Procedural pictures for the texture slots: instrument dials, icons, glows, sky, water and noise.
// Every picture is drawn from fixed seeds, so the files are the same on every run.
#include "textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "image.h"
#include "util.h"

namespace content {

namespace {
constexpr float kPi = 3.14159265f;

const Rgba kWhite = C(1, 1, 1), kBlack = C(0, 0, 0), kClear = C(0, 0, 0, 0);
const Rgba kPanel = C(0.08f, 0.1f, 0.12f), kAmber = C(1, 0.72f, 0.2f), kGreen = C(0.3f, 1, 0.4f);

Image Glow(int size, Rgba c, float falloff) {
  Image img(size, size, kClear);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
      float k = std::pow(std::max(0.0f, 1 - d), falloff);
      img.At(x, y) = Rgba{c.r, c.g, c.b, c.a * k};
    }
  return img;
}

// A round instrument: dark face, white scale with ticks and a caption.
Image Dial(const std::string& caption, int ticks, Rgba face = kPanel) {
  Image img(256, 256, kClear);
  img.Disc(128, 128, 124, C(0.2f, 0.2f, 0.22f));
  img.Disc(128, 128, 116, face);
  for (int i = 0; i < ticks; ++i) {
    float a = 2 * kPi * i / ticks;
    float r0 = (i % 5 == 0) ? 92 : 102;
    img.Line(128 + std::sin(a) * r0, 128 - std::cos(a) * r0, 128 + std::sin(a) * 112, 128 - std::cos(a) * 112,
             i % 5 == 0 ? 4.0f : 2.0f, kWhite);
  }
  if (!caption.empty()) img.Text(caption, 128, 180, 22, kWhite, "DejaVuSans-Bold.ttf", true);
  return img;
}

Image Icon(int size, Rgba bg, const std::function<void(Image&, float)>& draw) {
  Image img(size, size, kClear);
  float s = size / 64.0f;
  img.Disc(size / 2.0f, size / 2.0f, 30 * s, bg);
  img.Ring(size / 2.0f, size / 2.0f, 30 * s, 3 * s, kWhite);
  draw(img, s);
  return img;
}

// Two icons side by side in a picture twice as wide as high: the off state (grey, dim) on the left,
// the on state (its colour) on the right. draw(img, centre x, scale, mark colour).
Image IconPair(int size, Rgba on, const std::function<void(Image&, float, float, Rgba)>& draw) {
  Image img(2 * size, size, kClear);
  float s = size / 64.0f;
  for (int k = 0; k < 2; ++k) {
    float cx = size * (k + 0.5f);
    img.Disc(cx, size / 2.0f, 30 * s, k ? on : C(0.15f, 0.15f, 0.15f, 0.6f));
    img.Ring(cx, size / 2.0f, 30 * s, 3 * s, k ? kWhite : C(0.5f, 0.5f, 0.5f));
    draw(img, cx, s, k ? kWhite : C(0.5f, 0.5f, 0.5f));
  }
  return img;
}

Image Noise(int size, uint32_t seed, int cells, Rgba lo, Rgba hi, int octaves = 4) {
  Image img(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      img.At(x, y) = Mix(lo, hi, Fbm2(x * cells / static_cast<float>(size), y * cells / static_cast<float>(size), cells, octaves, seed));
  return img;
}

Image Height(int size, uint32_t seed, int cells) { return Noise(size, seed, cells, kBlack, kWhite); }

Image Flat(int size, Rgba c) { return Image(size, size, c); }

// Grass tufts for the grass decal: blades rising from the bottom edge on a clear ground.
Image GrassBlades(int size, uint32_t seed, Rgba base) {
  Image img(size, size, C(base.r, base.g, base.b, 0));
  Rng rng(seed);
  for (int i = 0; i < size; ++i) {
    float x = rng.Range(0, static_cast<float>(size)), h = rng.Range(0.35f, 0.95f) * size, lean = rng.Range(-0.25f, 0.25f) * size;
    Rgba c = Mix(Mix(base, kBlack, 0.25f), Mix(base, kWhite, 0.2f), rng.Unit());
    img.Line(x, static_cast<float>(size), x + lean, size - h, rng.Range(1.0f, 2.5f), c);
  }
  return img;
}

Image Sky(int w, int h, Rgba top, Rgba horizon, uint32_t seed, float cloud) {
  Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      float v = static_cast<float>(y) / (h - 1);
      Rgba c = Mix(top, horizon, std::pow(v, 1.6f));
      float n = Fbm2(x * 8.0f / w, y * 4.0f / h, 8, 5, seed);
      float k = std::max(0.0f, n - (1 - cloud)) / cloud;
      img.At(x, y) = Mix(c, C(0.95f, 0.95f, 0.97f), std::min(1.0f, k * 1.5f));
    }
  return img;
}

Image Button(Rgba c, const char* mark) {
  Image img(256, 64, kClear);
  img.Rect(4, 4, 252, 60, C(0, 0, 0, 0.6f));
  img.Rect(6, 6, 250, 58, c);
  img.Rect(6, 6, 250, 20, C(1, 1, 1, 0.15f));
  img.Border(3, C(1, 1, 1, 0.8f));
  if (mark) img.Text(mark, 128, 42, 24, kWhite, "DejaVuSans-Bold.ttf", true);
  return img;
}

// A strip of n framed cells, each with its mark drawn as white strokes (x0 y0 x1 y1 in a 64 x 64
// cell). The menu stretches a 64-pixel cell to about 96 x 32 pixels, so the marks are drawn narrow
// and tall to come out square. Strokes, not glyphs: the menu strip is the same in every language.
using Strokes = std::vector<std::array<float, 4>>;
Image ButtonCells(Rgba c, const std::vector<Strokes>& marks) {
  const int cells = static_cast<int>(marks.size());
  const int cw = 256 / cells;
  Image img(256, 64, kClear);
  for (int i = 0; i < cells; ++i) {
    const float x = static_cast<float>(i * cw);
    img.Rect(x + 3, 4, x + cw - 3, 60, C(0, 0, 0, 0.6f));
    img.Rect(x + 5, 6, x + cw - 5, 58, c);
    img.Rect(x + 5, 6, x + cw - 5, 20, C(1, 1, 1, 0.15f));
    for (const auto& s : marks[i]) {
      const float mx = x + cw * 0.5f;
      img.Line(mx + s[0], 32 + s[1], mx + s[2], 32 + s[3], 4, kWhite);
    }
  }
  return img;
}

Image Picture(int w, int h, uint32_t seed, const std::string& title, const std::string& subtitle) {
  // A landscape under a sky: hills, sea and the helicopter silhouette; used for the loading
  // pictures and the start picture.
  Image img = Sky(w, h, C(0.18f, 0.35f, 0.7f), C(0.85f, 0.75f, 0.6f), seed, 0.35f);
  for (int x = 0; x < w; ++x) {
    float hill = h * (0.62f + 0.08f * std::sin(x * 0.013f + seed) + 0.05f * Fbm2(x * 8.0f / w, 0.5f, 8, 4, seed + 9));
    img.Rect(static_cast<float>(x), hill, x + 1.0f, static_cast<float>(h), C(0.2f, 0.35f, 0.18f));
  }
  img.Rect(0, h * 0.8f, static_cast<float>(w), static_cast<float>(h), C(0.1f, 0.3f, 0.45f));
  float cx = w * 0.7f, cy = h * 0.35f, s = h / 256.0f;
  img.Disc(cx, cy, 14 * s, C(0.1f, 0.1f, 0.12f));
  img.Rect(cx - 50 * s, cy - 3 * s, cx - 8 * s, cy + 2 * s, C(0.1f, 0.1f, 0.12f));
  img.Line(cx - 45 * s, cy - 22 * s, cx + 45 * s, cy - 18 * s, 2 * s, C(0.1f, 0.1f, 0.12f));
  img.Line(cx - 8 * s, cy + 16 * s, cx + 12 * s, cy + 16 * s, 2 * s, C(0.1f, 0.1f, 0.12f));
  if (!title.empty()) img.Text(title, w * 0.5f, h * 0.2f, static_cast<int>(32 * s), kWhite, "DejaVuSans-Bold.ttf", true);
  if (!subtitle.empty()) img.Text(subtitle, w * 0.5f, h * 0.92f, static_cast<int>(16 * s), kWhite, "DejaVuSans.ttf", true);
  return img;
}

Image Frame(int size, int part) {
  // Nine pieces of the GUI frame: 0 l, 1 r, 2 u, 3 d, 4 centre, 5 ld, 6 lu, 7 rd, 8 ru.
  Image img(size, size, C(0.05f, 0.08f, 0.12f, 0.85f));
  Rgba edge = C(0.6f, 0.75f, 0.9f, 1);
  float e = size * 0.2f;
  bool l = part == 0 || part == 5 || part == 6, r = part == 1 || part == 7 || part == 8;
  bool u = part == 2 || part == 6 || part == 8, d = part == 3 || part == 5 || part == 7;
  if (l) img.Rect(0, 0, e, static_cast<float>(size), edge);
  if (r) img.Rect(size - e, 0, static_cast<float>(size), static_cast<float>(size), edge);
  if (u) img.Rect(0, 0, static_cast<float>(size), e, edge);
  if (d) img.Rect(0, size - e, static_cast<float>(size), static_cast<float>(size), edge);
  return img;
}

void Png(const std::string& path, const Image& img) { SavePng(path, img); }
}  // namespace

void MakeTextures() {
  // --- start-up slots 0-4 and the loading pictures
  Png("localization/en/gfx/logo/loading.png", Picture(512, 256, 11, "ROTOR VIGIL", "loading..."));
  Png("gfx/sky/sky4.png", Sky(256, 256, C(0.05f, 0.08f, 0.2f), C(0.3f, 0.3f, 0.45f), 4, 0.2f));
  {
    Image cur(32, 32, kClear);
    cur.Line(4, 4, 26, 18, 3, kWhite);
    cur.Line(4, 4, 12, 28, 3, kWhite);
    cur.Line(12, 28, 26, 18, 3, kWhite);
    Png("gfx/menu/cursor.png", cur);
  }
  {
    Image c(32, 32, kClear);
    c.Disc(16, 16, 10, kAmber);
    c.Ring(16, 16, 13, 2, kWhite);
    Png("gfx/logo/circle.png", c);
  }
  {
    Image s(64, 64, kClear);
    for (int i = 0; i < 12; ++i) {
      float a = 2 * kPi * i / 12;
      s.Line(32 + std::sin(a) * 14, 32 - std::cos(a) * 14, 32 + std::sin(a) * 28, 32 - std::cos(a) * 28, 5,
             C(1, 1, 1, 0.2f + 0.8f * i / 11));
    }
    Png("gfx/logo/loadingtab.png", s);
  }
  // The loading pictures gfx/logo/w<map>.dds are views of the islands (islands_files.cpp).

  // --- slots 5-9
  Png("gfx/menu/button.png", Button(C(0.15f, 0.3f, 0.5f), nullptr));
  {
    // Value arrows left / right, a profile's delete box (a bin), one spare cell.
    const Strokes left = {{{4, -18, -6, 0}}, {{-6, 0, 4, 18}}};
    const Strokes right = {{{-4, -18, 6, 0}}, {{6, 0, -4, 18}}};
    const Strokes bin = {{{-8, -16, 8, -16}}, {{-2, -20, 2, -20}}, {{-6, -12, -5, 18}}, {{6, -12, 5, 18}},
                         {{-5, 18, 5, 18}}, {{0, -8, 0, 12}}};
    Png("gfx/menu/button2.png", ButtonCells(C(0.5f, 0.3f, 0.1f), {left, right, bin, {}}));
    // The delete confirmation: keep (a cross) on the left, delete for good (a tick) on the right.
    const Strokes cross = {{{-8, -16, 8, 16}}, {{8, -16, -8, 16}}};
    const Strokes tick = {{{-9, 2, -3, 16}}, {{-3, 16, 9, -18}}};
    Png("gfx/menu/button3.png", ButtonCells(C(0.2f, 0.45f, 0.2f), {cross, tick}));
  }
  {
    Image logo(512, 128, kClear);
    logo.Text("ROTOR VIGIL", 258, 84, 60, C(0, 0, 0, 0.6f), "DejaVuSans-Bold.ttf", true);
    logo.Text("ROTOR VIGIL", 256, 82, 60, C(0.95f, 0.8f, 0.3f), "DejaVuSans-Bold.ttf", true);
    logo.Line(60, 100, 452, 100, 4, kWhite);
    Png("localization/en/gfx/menu/logo.png", logo);
  }

  // --- sky
  Png("gfx/sky/sky1.png", Sky(256, 256, C(0.2f, 0.45f, 0.85f), C(0.75f, 0.85f, 0.95f), 1, 0.3f));
  Png("gfx/sky/sky2.png", Sky(256, 256, C(0.4f, 0.45f, 0.5f), C(0.7f, 0.72f, 0.75f), 2, 0.6f));
  SaveDds("gfx/sky/sky3.dds", Sky(256, 256, C(0.9f, 0.5f, 0.3f), C(1, 0.8f, 0.5f), 3, 0.3f), false);
  SaveDds("gfx/sky/shadows.dds", Noise(128, 104, 4, C(1, 1, 1, 0), C(0.3f, 0.3f, 0.3f, 1)), true);

  // --- instruments (layouts as the instrument code draws them: pivots at the picture centre,
  // needles along +x, overlays with clear centres, icon pairs off-left / on-right)
  {
    Image tape(512, 64, C(0.08f, 0.08f, 0.1f, 0.85f));  // heading tape: N at s 0, E at 0.25 ...
    const char* marks[4] = {"N", "E", "S", "W"};
    for (int i = 0; i < 36; ++i) {
      float x = i * 512.0f / 36;
      tape.Line(x, 62, x, i % 3 == 0 ? 40.0f : 50.0f, 2, kWhite);
      if (i % 9 == 0) {
        // Drawn at both ends too, so the mark at s 0 shows whole on either side of the wrap.
        for (float off : {0.0f, 512.0f, -512.0f})
          tape.Text(marks[i / 9], x + off, 34, 24, i == 0 ? C(1, 0.3f, 0.2f) : kWhite, "DejaVuSans-Bold.ttf", true);
      }
    }
    Png("gfx/meters/compassback.png", tape);
    Image frame(256, 64, kClear);  // tape frame: clear inside, index mark at the centre
    frame.Border(4, C(0.75f, 0.75f, 0.78f));
    for (int y = 0; y < 14; ++y) frame.Rect(128 - (14 - y) * 0.6f, 4.0f + y, 128 + (14 - y) * 0.6f, 5.0f + y, kAmber);
    frame.Line(128, 4, 128, 60, 2, kAmber);
    Png("gfx/meters/compasson.png", frame);
  }
  {
    Image card = Dial("", 72, C(0.1f, 0.1f, 0.1f));  // compass card, turned with the heading
    const char* marks[4] = {"N", "E", "S", "W"};
    for (int k = 0; k < 4; ++k) {
      float a = kPi / 2 * k;
      card.Text(marks[k], 128 + std::sin(a) * 72, 128 - std::cos(a) * 72 + 10, 28, k == 0 ? C(1, 0.3f, 0.2f) : kWhite,
                "DejaVuSans-Bold.ttf", true);
    }
    Png("gfx/meters/heading.png", card);
    Image lubber(64, 64, kClear);  // fixed mark over the card: a pointer at the top, small aircraft
    for (int y = 0; y < 8; ++y) lubber.Rect(32 - (8 - y) * 0.6f, 2.0f + y, 32 + (8 - y) * 0.6f, 3.0f + y, kAmber);
    lubber.Line(24, 32, 40, 32, 2, kAmber);
    lubber.Line(32, 27, 32, 39, 2, kAmber);
    Png("gfx/meters/headingarr.png", lubber);
  }
  Png("gfx/meters/alt.png", Dial("ALT", 50));
  Png("gfx/meters/spd.png", Dial("SPD", 50));
  {
    // Needle: drawn 16 times wider than high, pivot at the centre, tip at the right edge.
    Image n(256, 32, kClear);
    n.Line(100, 16, 236, 16, 14, kWhite);
    n.Line(236, 16, 252, 16, 7, kWhite);
    Png("gfx/meters/arrow.png", n);
    // Heading mark of the attitude instrument: drawn at 1.6 times the bezel (0.21 against 0.13 of
    // the height), so the bezel's ring lies at 70..79 pixels from the centre here. The mark sits
    // on that ring, clear elsewhere: it turns with the heading, and beyond the ring it would cover
    // the speed readout that the screen shows just below the instrument.
    Image h(256, 256, kClear);
    for (int y = 0; y < 9; ++y) h.Rect(128 - (y + 1) * 0.9f, 50.0f + y, 128 + (y + 1) * 0.9f, 51.0f + y, C(1, 0.45f, 0.2f));
    Png("gfx/meters/comarr.png", h);
  }
  {
    // Frame of the hold bar: drawn as a strip eight times wider than high in the middle of the
    // screen, over where the chase view shows the helicopter, so it must read as a bar. A round
    // picture squashed into it looked like a lit rotor disc. The fill covers the dark slot
    // (0.025..0.97 of the width, 0.19..0.81 of the height).
    Image bar(256, 32, kClear);
    bar.Rect(0, 0, 256, 32, C(0.2f, 0.2f, 0.22f, 0.85f));
    bar.Rect(2, 2, 254, 30, C(0.1f, 0.15f, 0.1f, 0.85f));
    bar.Rect(5, 5, 250, 27, C(0.6f, 0.6f, 0.6f, 0.9f));
    bar.Rect(6, 6, 249, 26, C(0.02f, 0.03f, 0.02f, 0.9f));
    Png("gfx/meters/waittime.png", bar);
  }
  {
    // Turn indicator glass, drawn last: bezel, wing-level and rate marks, clear centre.
    Image glass(256, 256, kClear);
    glass.Ring(128, 128, 120, 12, C(0.2f, 0.2f, 0.22f));
    for (float deg : {0.0f, 20.0f}) {
      for (int side : {-1, 1}) {
        float a = deg * kPi / 180.0f;
        float dx = side * std::cos(a), dy = std::sin(a);
        glass.Line(128 + dx * 92, 128 + dy * 92, 128 + dx * 112, 128 + dy * 112, 4, kWhite);
      }
    }
    glass.Text("TURN", 128, 80, 18, kWhite, "DejaVuSans-Bold.ttf", true);
    Png("gfx/meters/turn1.png", glass);
    // The aircraft seen from behind, turned with the roll.
    Image plane(256, 256, kClear);
    plane.Line(40, 128, 216, 128, 6, kWhite);
    plane.Disc(128, 128, 12, kWhite);
    plane.Line(128, 116, 128, 96, 4, kWhite);
    Png("gfx/meters/turn2.png", plane);
    // Upper half: the ball; lower half: the fixed tube with its two lines. Both halves are drawn
    // over the lower half of the instrument, so their contents sit in the upper part of each.
    Image t(256, 256, kClear);
    t.Disc(128, 64, 11, kWhite);
    t.Rect(60, 128 + 52, 196, 128 + 76, C(0.1f, 0.1f, 0.1f, 0.7f));
    t.Line(114, 128 + 48, 114, 128 + 80, 3, kBlack);
    t.Line(142, 128 + 48, 142, 128 + 80, 3, kBlack);
    Png("gfx/meters/turn3.png", t);
  }
  Png("gfx/meters/trn.png", Dial("TRN", 30));
  Png("gfx/meters/trn2.png", Flat(64, C(0.3f, 0.85f, 0.35f, 0.8f)));  // the torque arc's band
  {
    // Attitude bezel: a ring with the fixed aircraft mark, clear inside.
    Image bezel(256, 256, kClear);
    bezel.Ring(128, 128, 120, 14, C(0.2f, 0.2f, 0.22f));
    bezel.Line(60, 128, 110, 128, 6, kAmber);
    bezel.Line(146, 128, 196, 128, 6, kAmber);
    bezel.Disc(128, 128, 5, kAmber);
    Png("gfx/meters/ang.png", bezel);
    // Attitude ball: sky over ground with a pitch ladder every 10 degrees (the picture's height is
    // 180 degrees); its t axis wraps, showing the other horizon beyond the edges.
    Image ball(256, 256, C(0.3f, 0.55f, 0.9f));
    ball.Rect(0, 128, 256, 256, C(0.55f, 0.35f, 0.15f));
    ball.Line(0, 128, 256, 128, 3, kWhite);
    for (int k = 1; k <= 8; ++k) {
      float dy = k * 256.0f / 18.0f, half = k % 2 == 0 ? 30.0f : 16.0f;
      ball.Line(128 - half, 128 - dy, 128 + half, 128 - dy, 2, kWhite);
      ball.Line(128 - half, 128 + dy, 128 + half, 128 + dy, 2, kWhite);
    }
    Png("gfx/meters/ang2.png", ball);
  }
  {
    Image box(256, 64, C(0.08f, 0.09f, 0.1f, 0.8f));  // clock box under the time text
    box.Border(3, C(0.7f, 0.7f, 0.72f));
    Png("gfx/meters/time2.png", box);
  }
  Png("gfx/meters/clock.png", Dial("", 60, C(0.9f, 0.9f, 0.85f)));
  {
    Image bg(512, 256, C(0.1f, 0.11f, 0.12f, 0.9f));
    bg.Border(6, C(0.4f, 0.42f, 0.45f));
    Png("gfx/meters/background.png", bg);
    Image kb(256, 128, C(0, 0, 0, 0.6f));
    kb.Border(3, C(0.7f, 0.7f, 0.7f));
    Png("gfx/meters/keysback.png", kb);
  }
  // Icon pairs: the off state in the left half, the on state in the right half.
  Png("gfx/meters/autohover.png", IconPair(128, C(0.1f, 0.4f, 0.15f), [](Image& i, float x, float s, Rgba c) {
        i.Text("H", x, 42 * s, static_cast<int>(30 * s), c, "DejaVuSans-Bold.ttf", true);
      }));
  Png("gfx/meters/precission.png", IconPair(128, C(0.1f, 0.1f, 0.1f, 0.5f), [](Image& i, float x, float s, Rgba c) {
        i.Line(x, 10 * s, x, 54 * s, 3 * s, c);
        i.Line(x - 22 * s, 32 * s, x + 22 * s, 32 * s, 3 * s, c);
      }));
  Png("gfx/meters/engine.png", IconPair(128, C(0.4f, 0.25f, 0.05f), [](Image& i, float x, float s, Rgba c) {
        i.Text("ENG", x, 38 * s, static_cast<int>(14 * s), c, "DejaVuSans-Bold.ttf", true);
      }));
  {
    // The minimap's round frame, drawn over the map picture: 210 pixels across on screen with the
    // map's disk of radius 95 inside, so the ring covers radii 95 to 105 (116 to 128 here), clear
    // inside and outside, with a north mark.
    Image m(256, 256, kClear);
    m.Ring(128, 128, 121, 11, C(0.12f, 0.13f, 0.14f, 0.95f));
    m.Ring(128, 128, 116, 2, C(0.55f, 0.57f, 0.6f));
    m.Ring(128, 128, 126, 2, C(0.55f, 0.57f, 0.6f));
    m.Line(128, 3, 128, 14, 3, kWhite);
    Png("gfx/meters/map.png", m);
  }

  // --- glass, water, environment
  {
    Image g(128, 128, C(0.8f, 0.9f, 1, 0.15f));
    Rng rng(18);
    for (int i = 0; i < 40; ++i) {
      float x = rng.Range(0, 128), y = rng.Range(0, 128);
      g.Line(x, y, x + rng.Range(-4, 4), y + rng.Range(4, 20), 1.5f, C(1, 1, 1, 0.25f));
    }
    Png("gfx/glass.png", g);
    Png("gfx/glass_inside.png", Flat(64, C(0.85f, 0.9f, 1, 0.08f)));
  }
  {
    Image d = Noise(128, 19, 8, C(0.5f, 0.5f, 0.5f), C(1, 1, 1));
    Image g2 = Noise(128, 119, 8, C(0, 0, 0), C(1, 1, 1));
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) d.At(x, y) = C(d.At(x, y).r, g2.At(x, y).r, 0.5f);
    Png("gfx/water/dudv.png", d);
  }
  Png("gfx/water/normal01.png", NormalMap(Height(256, 20, 8), 3));
  Png("gfx/water/normal02.png", NormalMap(Height(256, 24, 16), 2));
  SaveDds("gfx/water/foam.dds", Noise(128, 22, 8, C(1, 1, 1, 0), C(1, 1, 1, 1)), true);
  Png("gfx/water/foam_NRM.png", NormalMap(Height(128, 23, 8), 2));
  SaveDds("gfx/water/water.dds", Noise(128, 78, 4, C(0.05f, 0.2f, 0.3f), C(0.1f, 0.35f, 0.45f)), false);
  Png("gfx/watereye_NRM.png", NormalMap(Height(128, 95, 8), 1.5f));
  SaveDds("gfx/env.dds", Sky(128, 128, C(0.3f, 0.5f, 0.8f), C(0.6f, 0.6f, 0.55f), 35, 0.2f), false);
  SaveDds("gfx/env2.dds", Sky(128, 128, C(0.4f, 0.45f, 0.5f), C(0.5f, 0.5f, 0.5f), 71, 0.5f), false);
  SaveDds("gfx/env3.dds", Sky(128, 128, C(0.1f, 0.1f, 0.2f), C(0.3f, 0.3f, 0.35f), 85, 0.3f), false);
  SaveDds("gfx/env4.dds", Sky(128, 128, C(0.5f, 0.6f, 0.75f), C(0.8f, 0.8f, 0.8f), 93, 0.3f), false);
  Png("gfx/zeronmap.png", Flat(16, C(0.5f, 0.5f, 1)));
  SaveDds("gfx/pilot_NRM.dds", Flat(16, C(0.5f, 0.5f, 1)), false);
  Png("gfx/wet.png", Noise(128, 136, 8, C(0.4f, 0.4f, 0.4f, 0), C(0.8f, 0.85f, 0.9f, 0.6f)));

  // --- sun, moon, flares and glows
  Png("gfx/sun.png", Glow(128, C(1, 0.95f, 0.8f), 1.5f));
  Png("gfx/sunf.png", Glow(128, C(1, 0.85f, 0.6f), 3));
  {
    Image moon(128, 128, kClear);
    moon.Disc(64, 64, 56, C(0.9f, 0.9f, 0.85f));
    Rng rng(77);
    for (int i = 0; i < 12; ++i) moon.Disc(rng.Range(30, 98), rng.Range(30, 98), rng.Range(3, 9), C(0.7f, 0.7f, 0.68f, 0.7f));
    Png("gfx/moon.png", moon);
  }
  Png("gfx/orbs.png", Glow(64, C(0.8f, 0.9f, 1, 0.8f), 2));
  Png("gfx/lorbs.png", Glow(64, C(1, 0.8f, 0.5f, 0.7f), 2));
  Png("gfx/corbs.png", Glow(64, C(0.5f, 1, 0.8f, 0.7f), 2));
  {
    // Both are added to the frame as they are (alpha unused), so their colour is black where
    // they are clear. The streaks: a thin cool one in the upper half, a wider warm one in the
    // lower half, each fading toward its ends; the frame stretches them across the screen.
    Image l(256, 128, kClear);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 256; ++x) {
        const float u = (x + 0.5f) / 128.0f - 1.0f, along = std::max(0.0f, 1.0f - u * u);
        const bool upper = y < 64;
        const float dy = (y + 0.5f) - (upper ? 32.0f : 96.0f), width = upper ? 2.5f : 7.0f;
        const float k = along * std::exp(-dy * dy / (2.0f * width * width)) * (upper ? 0.5f : 0.3f);
        const Rgba c = upper ? C(0.6f, 0.8f, 1) : C(1, 0.8f, 0.6f);
        l.At(x, y) = C(c.r * k, c.g * k, c.b * k, k);
      }
    Png("gfx/lenss.png", l);
    Image g = Glow(128, C(1, 1, 1, 0.8f), 2);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        Rgba& p = g.At(x, y);
        p = C(p.r * p.a, p.g * p.a, p.b * p.a, p.a);
      }
    Png("gfx/lens.png", g);
  }
  Png("gfx/lightflare.png", Glow(64, C(1, 1, 0.9f), 2.5f));
  Png("gfx/flares/flares.png", Glow(128, C(1, 0.6f, 0.3f), 2));
  {
    Image d(128, 128, kClear);
    d.Ring(64, 64, 44, 24, C(0.8f, 0.75f, 0.6f, 0.35f));
    Png("gfx/downwash.png", d);
  }
  Png("gfx/mcircle.png", [] {
    Image m(64, 64, kClear);
    m.Ring(32, 32, 28, 4, kAmber);
    return m;
  }());

  // --- weather, clouds, rain, snow, vegetation and birds
  Png("gfx/leafs.png", [] {
    Image l(128, 128, kClear);
    Rng rng(15);
    for (int i = 0; i < 16; ++i) {
      float x = 16 + (i % 4) * 32.0f, y = 16 + (i / 4) * 32.0f;
      l.Disc(x, y, 9, C(0.3f + rng.Range(0, 0.3f), 0.45f + rng.Range(0, 0.2f), 0.1f));
      l.Line(x, y, x + 10, y + 10, 1.5f, C(0.3f, 0.25f, 0.1f));
    }
    return l;
  }());
  // The weather icons in eight cells across: 0 clear, 1 a few clouds, 2 overcast, 3 rain, 4 storm,
  // 5 snow, 6 snowstorm, 7 night.
  Png("gfx/weather.png", [] {
    const int n = 128;
    const float s = n / 64.0f;
    const Rgba night = C(0.05f, 0.07f, 0.2f), grey = C(0.75f, 0.75f, 0.8f), dark = C(0.5f, 0.5f, 0.55f);
    Image w(8 * n, n, kClear);
    for (int k = 0; k < 8; ++k) {
      const float x = k * n + n / 2.0f, y = n / 2.0f;
      w.Disc(x, y, 30 * s, k == 7 ? night : C(0.2f, 0.4f, 0.7f));
      w.Ring(x, y, 30 * s, 3 * s, kWhite);
      if (k <= 1) w.Disc(x - 5 * s, y - 5 * s, 12 * s, kAmber);
      if (k == 7) {
        w.Disc(x, y, 13 * s, C(0.95f, 0.95f, 0.8f));
        w.Disc(x + 6 * s, y - 5 * s, 11 * s, night);
      }
      if (k >= 1 && k <= 6) {
        const Rgba cloud = k == 1 ? kWhite : (k == 4 || k == 6) ? dark : grey;
        const float cy = k >= 3 ? y - 6 * s : y + 2 * s;
        w.Disc(x - 9 * s, cy + 3 * s, 9 * s, cloud);
        w.Disc(x + 2 * s, cy - 3 * s, 12 * s, cloud);
        w.Disc(x + 12 * s, cy + 4 * s, 8 * s, cloud);
        w.Rect(x - 9 * s, cy + 4 * s, x + 12 * s, cy + 12 * s, cloud);
      }
      for (int j = 0; j < 3 && (k == 3 || k == 4); ++j)
        w.Line(x - 8 * s + j * 8 * s, y + 12 * s, x - 11 * s + j * 8 * s, y + 20 * s, 2.5f * s, C(0.6f, 0.8f, 1));
      if (k == 4) {
        w.Line(x + 5 * s, y + 8 * s, x, y + 16 * s, 3 * s, kAmber);
        w.Line(x, y + 16 * s, x + 6 * s, y + 16 * s, 3 * s, kAmber);
        w.Line(x + 6 * s, y + 16 * s, x + 1 * s, y + 25 * s, 3 * s, kAmber);
      }
      for (int j = 0; j < (k == 6 ? 5 : 3) && (k == 5 || k == 6); ++j)
        w.Disc(x - 10 * s + j * (k == 6 ? 5 : 10) * s, y + 15 * s + (j % 2) * 5 * s, 2.5f * s, kWhite);
    }
    return w;
  }());
  Png("gfx/weathermap.png", Noise(256, 17, 4, C(0.2f, 0.3f, 0.5f), C(0.9f, 0.9f, 0.95f)));
  Png("gfx/weathermap2.png", Noise(256, 122, 4, C(0.3f, 0.3f, 0.35f), C(0.7f, 0.7f, 0.75f)));
  Png("gfx/weatheronoff.png", [] {
    Image w(128, 64, kClear);
    w.Rect(4, 4, 60, 60, C(0.2f, 0.6f, 0.2f));
    w.Rect(68, 4, 124, 60, C(0.6f, 0.2f, 0.2f));
    return w;
  }());
  Png("gfx/clouds.png", Noise(256, 40, 4, C(1, 1, 1, 0), C(1, 1, 1, 1), 5));
  Png("gfx/rain.png", [] {
    Image r(64, 64, kClear);
    Rng rng(41);
    for (int i = 0; i < 30; ++i) {
      float x = rng.Range(0, 64), y = rng.Range(0, 64);
      r.Line(x, y, x - 1, y + 10, 1, C(0.8f, 0.85f, 0.9f, 0.6f));
    }
    return r;
  }());
  Png("gfx/snow.png", Glow(32, kWhite, 1.2f));
  Png("gfx/bird.png", [] {
    Image b(64, 32, kClear);
    b.Line(4, 8, 32, 20, 3, C(0.1f, 0.1f, 0.1f));
    b.Line(32, 20, 60, 8, 3, C(0.1f, 0.1f, 0.1f));
    return b;
  }());

  // --- plain pieces
  Png("gfx/empty.png", Flat(8, kClear));
  Png("gfx/black.png", Flat(8, kBlack));
  Png("gfx/black_bg.png", Flat(8, C(0, 0, 0, 0.7f)));
  Png("gfx/quickalpha.png", Flat(8, C(1, 1, 1, 0)));
  Png("gfx/gradient.png", [] {
    // Read down its height: the hold bar's fill takes its colour at (0.5, progress) and the
    // frame-rate chart at (any, rate), so the colour changes from top to bottom, the same in
    // every column, and stays opaque enough to show over the bar's dark slot.
    Image g(256, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 256; ++x) g.At(x, y) = Mix(kAmber, kGreen, y / 15.0f);
    return g;
  }());
  Png("gfx/frame.png", [] {
    // The lens's vignette: clear over most of the picture, darkening softly into the corners
    // (the final copy darkens by its alpha).
    Image f(256, 256, kClear);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const float dx = (x + 0.5f) / 128.0f - 1.0f, dy = (y + 0.5f) / 128.0f - 1.0f;
        const float d = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
        const float k = std::clamp((d - 0.55f) / 0.45f, 0.0f, 1.0f);
        f.At(x, y) = C(0, 0, 0, k * k * (3.0f - 2.0f * k));
      }
    return f;
  }());
  Png("gfx/whitepattern.png", [] {
    // The loading screen's picture card, laid over the tip's screenshot: a white frame with a
    // clear window where the shot shows and a broad lower strip for the tip's text.
    Image w(128, 128, C(0.95f, 0.95f, 0.92f));
    w.Border(2, C(0.7f, 0.7f, 0.7f));
    for (int y = 3; y < 107; ++y)
      for (int x = 6; x < 122; ++x) w.At(x, y) = kClear;
    return w;
  }());
  Png("gfx/stripes.png", [] {
    // A faint overlay: the menu, the monitor and the minimap scroll it over their pictures.
    Image s(64, 64, kClear);
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (((x + y) / 8) % 2) s.At(x, y) = C(1, 1, 1, 0.08f);
    return s;
  }());
  Png("gfx/line.png", [] {
    Image l(64, 8, kClear);
    l.Rect(0, 2, 64, 6, kWhite);
    return l;
  }());
  Png("gfx/numbers.png", [] {
    // The hangar clock's cells: digit d at 0.091 x d of the width, 0.091 wide, then the colon.
    Image n(512, 64, kClear);
    for (int d = 0; d < 10; ++d)
      n.Text(std::to_string(d), (d + 0.5f) * 0.091f * 512, 50, 44, kWhite, "DejaVuSansMono-Bold.ttf", true);
    n.Text(":", 0.9514f * 512, 50, 44, kWhite, "DejaVuSansMono-Bold.ttf", true);
    return n;
  }());
  Png("gfx/detail.png", Noise(256, 131, 16, C(0.4f, 0.4f, 0.4f), C(0.6f, 0.6f, 0.6f)));
  SaveDds("gfx/noise.dds", Noise(128, 129, 16, kBlack, kWhite, 3), false);
  Png("gfx/ssao_noise.png", [] {
    Image s(4, 4);
    Rng rng(5);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) s.At(x, y) = C(rng.Unit(), rng.Unit(), 0.5f);
    return s;
  }());
  Png("gfx/searchlight.png", Glow(128, kWhite, 1.2f));
  Png("gfx/searchlight_NRM.png", NormalMap(Height(64, 87, 4), 1));
  Png("gfx/searchlightnoise_NRM.png", NormalMap(Height(64, 89, 8), 2));

  // --- menu, hangar and statistics pieces
  // The menu's background picture is a view of the first island (islands_files.cpp).
  Png("gfx/menu/undiscov.png", Icon(64, C(0.3f, 0.3f, 0.3f), [](Image& i, float s) {
        i.Text("?", 32 * s, 44 * s, static_cast<int>(32 * s), kWhite, "DejaVuSans-Bold.ttf", true);
      }));
  Png("gfx/heliback.png", [] {
    Image h(256, 256);
    h.VGradient(C(0.2f, 0.25f, 0.3f), C(0.05f, 0.05f, 0.08f));
    return h;
  }());
  Png("gfx/nextprevbutton.png", [] {
    // Two left arrows: as shown (left half) and under the mouse (right half); the monitor mirrors
    // them for its next arrow.
    Image b(128, 64, kClear);
    for (int half = 0; half < 2; ++half) {
      const float o = 64.0f * half;
      const Rgba c = half ? kAmber : kWhite;
      b.Line(o + 52, 32, o + 12, 32, 8, c);
      b.Line(o + 12, 32, o + 28, 16, 6, c);
      b.Line(o + 12, 32, o + 28, 48, 6, c);
    }
    return b;
  }());
  Png("gfx/mononoff.png", [] {
    Image m(128, 64, kClear);
    m.Disc(32, 32, 24, C(0.2f, 0.8f, 0.2f));
    m.Disc(96, 32, 24, C(0.8f, 0.2f, 0.2f));
    return m;
  }());
  SaveDds("gfx/statsback.dds", [] {
    Image s(256, 256);
    s.VGradient(C(0.15f, 0.2f, 0.28f), C(0.05f, 0.07f, 0.1f));
    s.Border(6, C(0.5f, 0.6f, 0.7f));
    return s;
  }(), false);
  Png("gfx/ratingstar.png", [] {
    Image st(64, 64, kClear);
    for (int i = 0; i < 5; ++i) {
      float a0 = 2 * kPi * i / 5 - kPi / 2, a1 = 2 * kPi * (i + 2) / 5 - kPi / 2;
      st.Line(32 + 28 * std::cos(a0), 32 + 28 * std::sin(a0), 32 + 28 * std::cos(a1), 32 + 28 * std::sin(a1), 6, kAmber);
    }
    return st;
  }());
  SaveDds("gfx/monitorframe.dds", [] {
    Image m(256, 256, C(0, 0, 0, 0));
    m.Border(24, C(0.15f, 0.15f, 0.17f));
    m.Border(4, C(0.4f, 0.4f, 0.45f));
    return m;
  }(), true);
  Png("gfx/logo/gravlin.png", [] {
    Image g(256, 128, kClear);
    g.Disc(48, 64, 36, C(0.2f, 0.5f, 0.8f));
    g.Text("G", 48, 80, 44, kWhite, "DejaVuSans-Bold.ttf", true);
    g.Text("GRAVLIN", 160, 78, 34, kWhite, "DejaVuSans-Bold.ttf", true);
    return g;
  }());

  // --- map icons and markers
  Png("gfx/maps/mapicons.png", [] {
    // One row of four map-description icons: fire station, town, harbour, hospital.
    Image m(256, 64, kClear);
    const Rgba back[4] = {C(0.85f, 0.25f, 0.1f), C(0.25f, 0.6f, 0.25f), C(0.2f, 0.4f, 0.85f), C(0.95f, 0.95f, 0.95f)};
    for (int i = 0; i < 4; ++i) {
      float cx = 32 + i * 64.0f;
      m.Disc(cx, 32, 26, back[i]);
      m.Ring(cx, 32, 26, 3, kWhite);
    }
    m.Text("F", 32, 44, 30, kWhite, "DejaVuSans-Bold.ttf", true);
    m.Rect(84, 30, 108, 46, kWhite);
    m.Line(80, 32, 96, 18, 4, kWhite);
    m.Line(96, 18, 112, 32, 4, kWhite);
    m.Line(160, 16, 160, 46, 4, kWhite);
    m.Line(148, 22, 172, 22, 4, kWhite);
    m.Ring(160, 38, 10, 3, kWhite);
    m.Rect(218, 20, 230, 44, C(0.85f, 0.1f, 0.1f));
    m.Rect(212, 26, 236, 38, C(0.85f, 0.1f, 0.1f));
    return m;
  }());
  Png("gfx/maps/mapiconsmissions.png", [] {
    Image m(256, 256, kClear);
    for (int i = 0; i < 16; ++i) {
      m.Ring(32 + (i % 4) * 64.0f, 32 + (i / 4) * 64.0f, 22, 5, kAmber);
      m.Text(std::to_string(i + 1), 32 + (i % 4) * 64.0f, 42 + (i / 4) * 64.0f, 22, kWhite, "DejaVuSans-Bold.ttf", true);
    }
    return m;
  }());
  Png("gfx/maps/map_arrow.png", [] {
    Image a(64, 64, kClear);
    a.Line(32, 6, 12, 56, 6, kAmber);
    a.Line(32, 6, 52, 56, 6, kAmber);
    a.Line(12, 56, 32, 44, 6, kAmber);
    a.Line(52, 56, 32, 44, 6, kAmber);
    return a;
  }());
  Png("gfx/maps/map_target.png", [] {
    Image t(64, 64, kClear);
    t.Ring(32, 32, 24, 6, C(1, 0.2f, 0.2f));
    t.Disc(32, 32, 6, C(1, 0.2f, 0.2f));
    return t;
  }());
  Png("gfx/maps/map_target_dir.png", [] {
    Image t(64, 64, kClear);
    t.Line(32, 4, 32, 60, 6, C(1, 0.2f, 0.2f));
    t.Line(32, 4, 16, 24, 6, C(1, 0.2f, 0.2f));
    t.Line(32, 4, 48, 24, 6, C(1, 0.2f, 0.2f));
    return t;
  }());
  Png("gfx/maps/map_heli_target.png", [] {
    Image t(64, 64, kClear);
    t.Ring(32, 32, 24, 5, kGreen);
    t.Text("H", 32, 42, 26, kGreen, "DejaVuSans-Bold.ttf", true);
    return t;
  }());

  // The loading screen's screenshot strips are views of the islands (islands_files.cpp).

  // --- per-map terrain textures (the loading of a level reads them; the maps differ in colour);
  // the road, normal and overview pictures come from the islands (islands_files.cpp)
  const Rgba grass[6] = {C(0.3f, 0.5f, 0.2f), C(0.35f, 0.5f, 0.25f), C(0.3f, 0.42f, 0.25f),
                         C(0.45f, 0.5f, 0.2f), C(0.25f, 0.45f, 0.2f), C(0.5f, 0.5f, 0.3f)};
  for (int map = 1; map <= 6; ++map) {
    char dir[32];
    snprintf(dir, sizeof dir, "gfx/maps/map%02d/", map);
    const std::string d = dir;
    const uint32_t seed = 700 + map * 20;
    Rgba g = grass[map - 1];
    SaveDds(d + "terrain/grass.dds", Noise(128, seed, 8, Mix(g, kBlack, 0.3f), Mix(g, kWhite, 0.15f)), false);
    SaveDds(d + "terrain/grasslow.dds", Noise(64, seed, 4, Mix(g, kBlack, 0.3f), Mix(g, kWhite, 0.15f)), false);
    SaveDds(d + "terrain/rock.dds", Noise(128, seed + 1, 8, C(0.35f, 0.33f, 0.3f), C(0.6f, 0.58f, 0.55f)), false);
    SaveDds(d + "terrain/rock_NRM.dds", NormalMap(Height(128, seed + 1, 8), 4), false);
    SaveDds(d + "terrain/sand.dds", Noise(128, seed + 2, 16, C(0.75f, 0.68f, 0.5f), C(0.9f, 0.84f, 0.65f)), false);
    SaveDds(d + "terrain/dirt.dds", Noise(128, seed + 3, 8, C(0.35f, 0.27f, 0.18f), C(0.5f, 0.4f, 0.28f)), false);
    SaveDds(d + "terrain/dirt_NRM.dds", NormalMap(Height(128, seed + 3, 8), 3), false);
    SaveDds(d + "terrain/ground.dds", Noise(128, seed + 4, 8, C(0.3f, 0.3f, 0.25f), C(0.45f, 0.42f, 0.35f)), false);
    SaveDds(d + "vegetation/bush.dds", GrassBlades(128, seed + 5, g), true);
    SaveDds(d + "detail_NRM.dds", NormalMap(Height(128, seed + 7, 16), 2), false);
    SavePng(d + "detail_NRM_NRM.png", NormalMap(Height(64, seed + 8, 8), 2));
  }

  // --- frame pieces and mission-kind icons
  const char* pieces[9] = {"l", "r", "u", "d", "c", "ld", "lu", "rd", "ru"};
  for (int i = 0; i < 9; ++i) Png(std::string("gfx/gui/") + pieces[i] + ".png", Frame(32, i == 4 ? -1 : i));
  Png("gfx/flight.png", Icon(64, C(0.2f, 0.4f, 0.8f), [](Image& i, float s) {
        i.Line(14 * s, 32 * s, 50 * s, 32 * s, 5 * s, kWhite);
        i.Line(50 * s, 32 * s, 38 * s, 20 * s, 5 * s, kWhite);
        i.Line(50 * s, 32 * s, 38 * s, 44 * s, 5 * s, kWhite);
      }));
  Png("gfx/door.png", Icon(64, C(0.6f, 0.4f, 0.1f), [](Image& i, float s) {
        i.Rect(22 * s, 14 * s, 42 * s, 50 * s, kWhite);
        i.Disc(37 * s, 33 * s, 2.5f * s, C(0.6f, 0.4f, 0.1f));
      }));
  Png("gfx/landing.png", Icon(64, C(0.2f, 0.6f, 0.3f), [](Image& i, float s) {
        i.Text("H", 32 * s, 44 * s, static_cast<int>(30 * s), kWhite, "DejaVuSans-Bold.ttf", true);
      }));
  Png("gfx/put.png", Icon(64, C(0.5f, 0.2f, 0.6f), [](Image& i, float s) {
        i.Line(32 * s, 12 * s, 32 * s, 40 * s, 4 * s, kWhite);
        i.Rect(22 * s, 40 * s, 42 * s, 52 * s, kWhite);
      }));
  Png("gfx/sightseeing.png", Icon(64, C(0.1f, 0.5f, 0.6f), [](Image& i, float s) {
        i.Ring(26 * s, 34 * s, 8 * s, 4 * s, kWhite);
        i.Ring(40 * s, 34 * s, 8 * s, 4 * s, kWhite);
      }));
}

}  // namespace content
