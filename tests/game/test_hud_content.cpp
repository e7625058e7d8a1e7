// The generated instrument pictures have the layouts the instrument code draws them in: needles
// along x with the pivot at the centre, overlays (bezel, glass, tape frame, heading mark) clear
// where the instrument below must show, icon pairs twice as wide as high, an opaque attitude
// ball with sky over ground, a hold bar that reads as a bar. Leans on the engine's image reader and
// the content in the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "tav_image.h"

namespace {

// Read as the game reads them: with the start-up's inverse-alpha switch on, PNG alpha arrives as
// stored.
TAV_surface* Load(const std::string& path) {
  TAV_SetInverseAlpha(true);
  return TAV_LoadImage(path.c_str());
}

struct Picture {
  explicit Picture(const char* name) : path(std::string("gfx/meters/") + name), s(Load(path)) {}
  ~Picture() {
    if (s) TAV_FreeSurface(s);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
  int W() const { return s->width; }
  int H() const { return s->height; }
  // Channel c (0 r, 1 g, 2 b, 3 a) at a fraction of the width and height, top row first.
  int At(float fx, float fy, int c) const {
    int x = static_cast<int>(fx * (W() - 1) + 0.5f), y = static_cast<int>(fy * (H() - 1) + 0.5f);
    const unsigned char* p = s->pixels + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x) * s->channels;
    if (c == 3 && s->channels < 4) return 255;
    return p[c];
  }
  int Alpha(float fx, float fy) const { return At(fx, fy, 3); }
  std::string path;
  TAV_surface* s;
};

TEST(HudContent, NeedleLiesAlongXWithItsTipAtTheRight) {
  Picture p("arrow.png");
  ASSERT_NE(p.s, nullptr) << p.path;
  EXPECT_GE(p.W(), 4 * p.H());           // drawn 16 times wider than high
  EXPECT_GT(p.Alpha(0.95f, 0.5f), 128);  // the tip side
  EXPECT_GT(p.Alpha(0.6f, 0.5f), 128);
  EXPECT_LT(p.Alpha(0.1f, 0.5f), 16);    // nothing far behind the pivot
  EXPECT_LT(p.Alpha(0.75f, 0.0f), 16);   // thin: top and bottom rows clear
  EXPECT_LT(p.Alpha(0.75f, 1.0f), 16);
}

TEST(HudContent, OverlaysAreClearWhereTheInstrumentBelowShows) {
  struct Case {
    const char* name;
    float x, y;  // a point that must be clear
  } cases[] = {
      {"ang.png", 0.5f, 0.25f},         // attitude bezel over the ball
      {"ang.png", 0.3f, 0.7f},
      {"turn1.png", 0.5f, 0.7f},        // turn glass over the aircraft and the ball
      {"turn1.png", 0.3f, 0.6f},
      {"compasson.png", 0.25f, 0.5f},   // tape frame over the heading tape
      {"headingarr.png", 0.25f, 0.75f}, // heading mark over the compass card
      {"comarr.png", 0.5f, 0.5f},       // heading pointer around the attitude instrument
      {"turn2.png", 0.5f, 0.8f},        // aircraft symbol, turned with the roll
  };
  for (const Case& c : cases) {
    Picture p(c.name);
    ASSERT_NE(p.s, nullptr) << p.path;
    EXPECT_LT(p.Alpha(c.x, c.y), 16) << c.name << " at " << c.x << ", " << c.y;
  }
  Picture bezel("ang.png");
  EXPECT_GT(bezel.Alpha(0.5f, 0.03f), 128);  // its ring is opaque
}

// The heading mark turns about the attitude instrument at 0.21 of the screen height where the
// bezel has 0.13; the screen's speed readout lies only a little below the bezel, so a mark
// reaching beyond the bezel covered the readout whenever the heading pointed down.
TEST(HudContent, HeadingMarkStaysOnTheAttitudeBezel) {
  Picture p("comarr.png");
  ASSERT_NE(p.s, nullptr) << p.path;
  ASSERT_EQ(p.W(), p.H());
  const float half = 0.5f * static_cast<float>(p.W());
  const float bezel = half * 0.13f / 0.21f, ball = half * 0.12f / 0.21f;
  float farthest = 0.0f;
  int shown = 0;
  for (int y = 0; y < p.H(); ++y)
    for (int x = 0; x < p.W(); ++x) {
      const float fx = static_cast<float>(x) / static_cast<float>(p.W() - 1);
      const float fy = static_cast<float>(y) / static_cast<float>(p.H() - 1);
      if (p.Alpha(fx, fy) < 16) continue;
      const float r = std::hypot(x + 0.5f - half, y + 0.5f - half);
      farthest = std::max(farthest, r);
      if (r > ball) shown++;
    }
  EXPECT_LE(farthest, bezel);  // never beyond the bezel's outer edge
  EXPECT_GT(shown, 20);        // and visible on the ring, outside the ball
}

TEST(HudContent, AttitudeBallIsOpaqueSkyOverGround) {
  Picture p("ang2.png");
  ASSERT_NE(p.s, nullptr) << p.path;
  for (float y : {0.05f, 0.3f, 0.7f, 0.95f}) EXPECT_EQ(255, p.Alpha(0.1f, y)) << y;
  EXPECT_GT(p.At(0.1f, 0.25f, 2), p.At(0.1f, 0.25f, 0));  // blue above
  EXPECT_GT(p.At(0.1f, 0.75f, 0), p.At(0.1f, 0.75f, 2));  // brown below
}

TEST(HudContent, IconPairsHoldTwoStatesSideBySide) {
  for (const char* name : {"autohover.png", "precission.png", "engine.png"}) {
    Picture p(name);
    ASSERT_NE(p.s, nullptr) << p.path;
    EXPECT_EQ(p.W(), 2 * p.H()) << name;
    EXPECT_GT(p.Alpha(0.25f, 0.5f), 100) << name;  // an icon in each half
    EXPECT_GT(p.Alpha(0.75f, 0.5f), 100) << name;
    EXPECT_LT(p.Alpha(0.5f, 0.5f), 16) << name;    // apart
  }
}

TEST(HudContent, StripsAndBoxesAreWide) {
  struct Case {
    const char* name;
    int ratio;
  } cases[] = {{"compassback.png", 4}, {"compasson.png", 3}, {"time2.png", 3}};
  for (const Case& c : cases) {
    Picture p(c.name);
    ASSERT_NE(p.s, nullptr) << p.path;
    EXPECT_GE(p.W(), c.ratio * p.H()) << c.name;
    EXPECT_GT(p.Alpha(0.5f, 0.5f), 0) << c.name;
  }
  Picture band("trn2.png");  // the torque arc: one plain band
  ASSERT_NE(band.s, nullptr);
  EXPECT_GT(band.Alpha(0.5f, 0.5f), 128);
  EXPECT_GT(band.At(0.5f, 0.5f, 1), band.At(0.5f, 0.5f, 0));
}

// The mission's hold bar lies across the middle of the screen, where the chase view shows the
// rotor: its frame is drawn eight times wider than high and its fill takes one colour of the
// gradient at (0.5, progress). A round frame squashed into the strip and a gradient that changed
// only across its width showed as a light disc with a grey box over the rotor.
TEST(HudContent, HoldBarFrameIsAStripAndItsFillFollowsTheProgress) {
  Picture frame("waittime.png");
  ASSERT_NE(frame.s, nullptr) << frame.path;
  EXPECT_GE(frame.W(), 4 * frame.H());
  for (float x : {0.05f, 0.5f, 0.95f}) {  // a dark, opaque slot under the whole fill
    EXPECT_GT(frame.Alpha(x, 0.5f), 200) << x;
    EXPECT_LT(frame.At(x, 0.5f, 1), 40) << x;
  }
  Picture fill("../gradient.png");
  ASSERT_NE(fill.s, nullptr) << fill.path;
  int change = 0;
  for (int c = 0; c < 3; ++c) change += std::abs(fill.At(0.5f, 0.0f, c) - fill.At(0.5f, 1.0f, c));
  EXPECT_GT(change, 100);
  for (float t : {0.0f, 0.5f, 1.0f}) {
    EXPECT_GT(fill.Alpha(0.5f, t), 200) << t;
    EXPECT_EQ(fill.At(0.1f, t, 1), fill.At(0.9f, t, 1)) << t;  // the same in every column
  }
}

}  // namespace
