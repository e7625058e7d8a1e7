// Overlays and instruments without a window: console pushes, repeats, scrolling and fading, its
// emptying when the mission part changes, the message conditions, the tutorial's automatic steps
// and texts, the clock from the sun angle, and the instrument readouts for known body states.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "PlayerInput.h"
#include "dMatrix.h"
#include "hud.h"
#include "menu.h"
#include "missions.h"
#include "missions_run.h"
#include "physic_pilot.h"
#include "profiles.h"
#include "physic_update.h"

namespace {

constexpr float kDeg = 0.017453292f;

void ClearConsole() {
  for (auto& line : console) {
    line.text[0] = '\0';
    line.value = 0.0f;
  }
  nextconsoletext = 0.0f;
}

float Slide() { return console[0].value; }
float Visibility() { return console[1].value; }

TEST(Console, PushScrollsAndDropsTheOldest) {
  ClearConsole();
  for (int i = 0; i < 12; i++) ConsolePush(("message " + std::to_string(i)).c_str());
  EXPECT_STREQ("message 11", console[0].text);
  EXPECT_STREQ("message 10", console[1].text);
  EXPECT_STREQ("message 2", console[9].text);
  EXPECT_FLOAT_EQ(100.0f, Slide());
  EXPECT_FLOAT_EQ(5.0f, Visibility());
  EXPECT_FLOAT_EQ(200.0f, nextconsoletext);
}

TEST(Console, RepeatOfTheNewestTextAddsNoLine) {
  ClearConsole();
  ConsolePush("older");
  ConsolePush("hello");
  ConsoleAdvance(10.0f);  // slide 50, visibility 4.96
  nextconsoletext = 50.0f;
  ConsolePush("hello");  // within the guard: nothing at all
  EXPECT_STREQ("hello", console[0].text);
  EXPECT_STREQ("older", console[1].text);
  EXPECT_STREQ("", console[2].text);
  EXPECT_FLOAT_EQ(50.0f, Slide());
  EXPECT_FLOAT_EQ(50.0f, nextconsoletext);
  nextconsoletext = 0.0f;
  ConsolePush("hello");  // guard run out: the timers restart, still no new line
  EXPECT_STREQ("older", console[1].text);
  EXPECT_FLOAT_EQ(100.0f, Slide());
  EXPECT_FLOAT_EQ(5.0f, Visibility());
  EXPECT_FLOAT_EQ(200.0f, nextconsoletext);
  ConsolePush("older");  // not the newest: a new line even within the guard
  EXPECT_STREQ("older", console[0].text);
  EXPECT_STREQ("hello", console[1].text);
}

TEST(Console, LongTextIsCutToTheLine) {
  ClearConsole();
  std::string long_text(300, 'x');
  ConsolePush(long_text.c_str());
  EXPECT_EQ(sizeof(console[0].text) - 1, strlen(console[0].text));
  ConsolePush(long_text.c_str());  // the same text again: recognised after the cut
  EXPECT_STREQ("", console[1].text);
  ConsolePush(nullptr);
  EXPECT_STREQ("", console[1].text);
}

TEST(Console, LinesSlideInAndFade) {
  ClearConsole();
  float alpha, y;
  EXPECT_FALSE(ConsoleLine(0, alpha, y));  // idle: nothing drawn
  ConsolePush("a");
  // While sliding: line 0 at 0.9 fading in (invisible at the push), the older lines one row
  // higher, nine lines at most.
  EXPECT_FALSE(ConsoleLine(0, alpha, y));
  ASSERT_TRUE(ConsoleLine(1, alpha, y));
  EXPECT_FLOAT_EQ(0.5f, alpha);
  EXPECT_FLOAT_EQ(0.9f, y);
  ConsoleAdvance(1.0f);
  ASSERT_TRUE(ConsoleLine(0, alpha, y));
  EXPECT_NEAR(0.05f, alpha, 1e-6);
  EXPECT_FLOAT_EQ(0.9f, y);
  ASSERT_TRUE(ConsoleLine(1, alpha, y));
  EXPECT_NEAR(0.9f - 0.02f + 0.0002f * 95.0f, y, 1e-6);
  ASSERT_TRUE(ConsoleLine(4, alpha, y));
  EXPECT_FLOAT_EQ(0.5f * 0.25f, alpha);
  EXPECT_FALSE(ConsoleLine(5, alpha, y));
  EXPECT_FALSE(ConsoleLine(9, alpha, y));
  // Slide over after 20 frames: lines 1..3 visible under the newest.
  for (int i = 0; i < 19; i++) ConsoleAdvance(1.0f);
  EXPECT_FLOAT_EQ(0.0f, Slide());
  ASSERT_TRUE(ConsoleLine(0, alpha, y));
  EXPECT_FLOAT_EQ(1.0f, alpha);
  ASSERT_TRUE(ConsoleLine(1, alpha, y));
  EXPECT_FLOAT_EQ(0.375f, alpha);
  EXPECT_NEAR(0.88f, y, 1e-6);
  EXPECT_TRUE(ConsoleLine(3, alpha, y));
  EXPECT_FALSE(ConsoleLine(4, alpha, y));
  // Fully opaque while visibility is above 1, then fading out.
  console[1].value = 0.5f;
  ASSERT_TRUE(ConsoleLine(0, alpha, y));
  EXPECT_FLOAT_EQ(0.5f, alpha);
  ConsoleAdvance(1000.0f);
  EXPECT_FLOAT_EQ(0.0f, Visibility());
  EXPECT_FALSE(ConsoleLine(0, alpha, y));
}

// The console follows the running mission part (-1: no mission runs): a finished part's messages
// go with it, so that its instruction ("land here and switch the engine off") is neither shown into
// the next part nor under or over that part's first message while it slides in.
TEST(Console, AFinishedPartsMessagesGoWithIt) {
  struct Step {
    int part;
    const char* push;  // null: none this frame
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> lines;  // newest first
  };
  const Case cases[] = {
      {"messages of one part stay", {{0, "Land here."}, {0, "Cockpit view"}}, {"Cockpit view", "Land here."}},
      {"the next part starts empty", {{0, "Land here."}, {1, nullptr}}, {}},
      {"the next part's first message is alone",
       {{0, "Mission area."}, {1, "Hold steady."}},
       {"Hold steady."}},
      {"the mission's end empties it", {{1, "Hold steady."}, {-1, nullptr}}, {}},
      {"going back a part empties it", {{2, "Drop the water."}, {1, nullptr}}, {}},
      {"free flight keeps its messages",
       {{-1, "Cockpit view"}, {-1, "Searchlight on"}},
       {"Searchlight on", "Cockpit view"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConsoleFollowMissionPart(c.steps[0].part);  // the part the case starts in
    ClearConsole();
    for (const Step& st : c.steps) {
      ConsoleFollowMissionPart(st.part);
      if (st.push) ConsolePush(st.push);
      // While the newest slides in, no other text is drawn but the ones this case keeps.
      float alpha, y;
      for (int i = 1; i < CONSOLE_LINES; i++) {
        if (ConsoleLine(i, alpha, y) && console[i].text[0]) {
          EXPECT_LT(static_cast<size_t>(i), c.lines.size()) << "line " << i << ": " << console[i].text;
        }
      }
      ConsoleAdvance(1.0f);
    }
    for (int i = 0; i < CONSOLE_LINES; i++)
      EXPECT_STREQ(static_cast<size_t>(i) < c.lines.size() ? c.lines[i].c_str() : "", console[i].text) << i;
    float alpha, y;
    EXPECT_EQ(!c.lines.empty(), ConsoleLine(0, alpha, y));
  }
  ConsoleFollowMissionPart(-1);
  ClearConsole();
}

TEST(Console, MessagesNeedThePilotAboardAndTheRotorAtSpeed) {
  struct Case {
    bool on_foot;
    float rotor;
    bool accepted;
  } cases[] = {{false, 20.0f, true}, {false, 19.9f, false}, {true, 20.0f, false}, {true, 0.0f, false}};
  for (const Case& c : cases) {
    ClearConsole();
    g_player_active = c.on_foot;
    g_heli_add_rot_accelerate = c.rotor;
    AddTextToConsole("message");
    EXPECT_EQ(c.accepted, strcmp(console[0].text, "message") == 0) << c.on_foot << " " << c.rotor;
  }
  g_player_active = false;
  g_heli_add_rot_accelerate = 0.0f;
}

// ---- Tutorial ----

struct TutorialCase {
  const char* what;
  int from;
  float rotor, height, velocity, dialog_time, time_before;
  int to;
  float time_after;
  bool done;
};

TEST(Tutorial, AutomaticSteps) {
  const TutorialCase cases[] = {
      {"4 waits for the rotor", 4, 19.0f, 50, 0, 0, 0, 4, 0, false},
      {"4 to 5", 4, 20.0f, 5, 0, 0, 0, 5, 0, false},
      {"4 to 5 to 6 in one frame", 4, 20.0f, 11, 0, 0, 0, 6, 1, false},
      {"5 at exactly 10 stays", 5, 20.0f, 10, 0, 0, 0, 5, 0, false},
      {"6 counts time", 6, 0, 0, 0, 0, 10, 6, 11, false},
      {"6 to 7 above 500", 6, 0, 0, 0, 0, 499.5f, 7, 500.5f, false},
      {"7 waits for the game", 7, 20, 50, 50, 0, 0, 7, 0, false},
      {"8 to 9 and 9 counts", 8, 0, 0, 10.5f, 0, 0, 9, 1, false},
      {"8 waits at 10", 8, 0, 0, 10.0f, 0, 0, 8, 0, false},
      {"9 to 10 to 11 in one frame", 9, 0, 0, 0, 0, 1499.5f, 11, 1502.5f, false},
      {"11 to 12", 11, 0, 50, 0, 0, 1999.5f, 12, 2000.5f, false},
      {"11 to 12 to 13 landed", 11, 0, 0, 0, 0, 1999.5f, 13, 2000.5f, false},
      {"12 to 13 landed and slow", 12, 0, 4.9f, 0.9f, 0, 0, 13, 0, false},
      {"12 still moving", 12, 0, 4.9f, 1.0f, 0, 0, 12, 0, false},
      {"12 still high", 12, 0, 5.0f, 0.0f, 0, 0, 12, 0, false},
      {"15 waits for the text box", 15, 0, 0, 0, 3.0f, 0, 15, 0, false},
      {"15 done", 15, 0, 0, 0, 0.0f, 0, 15, 0, true},
      {"16 stays", 16, 20, 50, 50, 0, 0, 16, 0, false},
  };
  for (const TutorialCase& c : cases) {
    SCOPED_TRACE(c.what);
    timeremaining = c.time_before;
    t_tutorial_input in{c.rotor, c.height, c.velocity, c.dialog_time, 1.0f};
    bool done = false;
    EXPECT_EQ(c.to, TutorialAdvance(c.from, in, &done));
    EXPECT_FLOAT_EQ(c.time_after, timeremaining);
    EXPECT_EQ(c.done, done);
  }
  timeremaining = 0.0f;
}

TEST(Tutorial, TextsAreFilledAndBounded) {
  for (int k = 0; k < 22; k++) snprintf(text[k].tutorial, sizeof(text[k].tutorial), "t%d", k);
  char out[400];
  TutorialText(0, out, sizeof(out));
  EXPECT_STREQ("t0", out);
  TutorialText(16, out, sizeof(out));
  EXPECT_EQ(0, strncmp(out, "t4 [", 4));
  EXPECT_NE(nullptr, strstr(out, "]  t21"));
  TutorialText(7, out, sizeof(out));
  EXPECT_EQ(0, strncmp(out, "t9 [", 4));
  EXPECT_NE(nullptr, strstr(out, "t20"));
  TutorialText(17, out, sizeof(out));
  EXPECT_STREQ("", out);
  TutorialText(-1, out, sizeof(out));
  EXPECT_STREQ("", out);
  // Texts that fill their records cannot overrun the step text.
  for (int k = 0; k < 22; k++) {
    memset(text[k].tutorial, 'w', sizeof(text[k].tutorial) - 1);
    text[k].tutorial[sizeof(text[k].tutorial) - 1] = '\0';
  }
  char small[64];
  for (int step = 0; step <= 16; step++) {
    memset(out, 0x7f, sizeof(out));
    TutorialText(step, out, sizeof(out));
    EXPECT_EQ(sizeof(out) - 1, strlen(out)) << step;
    TutorialText(step, small, sizeof(small));
    EXPECT_EQ(sizeof(small) - 1, strlen(small)) << step;
  }
  for (int k = 0; k < 22; k++) text[k].tutorial[0] = '\0';
}

// The text records keep their file's line end: a composed hint drops it, so the box wraps the
// whole hint and its last words are not pushed out of it.
TEST(Tutorial, HintsComposedOfRecordsWrapWhole) {
  for (int k = 0; k < 22; k++) snprintf(text[k].tutorial, sizeof(text[k].tutorial), "t%d\r\n", k);
  snprintf(text[1].tutorial, sizeof(text[1].tutorial), "Use\n");
  snprintf(text[2].tutorial, sizeof(text[2].tutorial), "to walk to the helicopter.\n");
  char out[400];
  TutorialText(1, out, sizeof(out));
  EXPECT_EQ(nullptr, strchr(out, '\n'));
  EXPECT_EQ(0, strncmp(out, "Use [", 5));
  const size_t n = strlen(out);
  ASSERT_GT(n, 26u);
  EXPECT_STREQ("to walk to the helicopter.", out + n - 26);
  char wrapped[512];
  const int lines = DialogLabelWrap(out, wrapped, sizeof(wrapped));
  int breaks = 0;
  for (const char* c = wrapped; *c; c++) breaks += *c == '\n';
  EXPECT_EQ(lines, breaks);  // every line the box counts is one it draws
  EXPECT_NE(nullptr, strstr(wrapped, "helicopter."));
  for (int step = 0; step <= 16; step++) {
    TutorialText(step, out, sizeof(out));
    EXPECT_EQ(nullptr, strpbrk(out, "\r\n")) << step;
  }
  for (int k = 0; k < 22; k++) text[k].tutorial[0] = '\0';
}

TEST(Tutorial, TextBoxFollowsTheStepAfterADelay) {
  for (int k = 0; k < 22; k++) snprintf(text[k].tutorial, sizeof(text[k].tutorial), "t%d", k);
  tutorialtext = 4;
  remtutorialtext = 3;
  nexttutorialdelay = 0.0f;
  dialog[0] = 0.0f;
  int shown_at = -1;
  for (int frame = 0; frame < 15 && shown_at < 0; frame++)
    if (TutorialTextFrame(1.0f)) shown_at = frame;
  EXPECT_EQ(9, shown_at);  // ten frame units after the step changed
  EXPECT_STREQ("t6", txtv);
  EXPECT_FLOAT_EQ(300.0f, dialog[0]);
  EXPECT_EQ(4, remtutorialtext);
  EXPECT_TRUE(TutorialTextFrame(1.0f));  // shown every frame while the delay is 0
  // A step that does not rise brings no new text and no new box timer.
  dialog[0] = 12.0f;
  tutorialtext = 2;
  EXPECT_TRUE(TutorialTextFrame(1.0f));
  EXPECT_STREQ("t6", txtv);
  EXPECT_FLOAT_EQ(12.0f, dialog[0]);
  EXPECT_FLOAT_EQ(0.0f, nexttutorialdelay);
  // At a large frame factor the box shows as soon as the delay runs out.
  tutorialtext = 5;
  EXPECT_TRUE(TutorialTextFrame(20.0f));
  for (int k = 0; k < 22; k++) text[k].tutorial[0] = '\0';
  txtv[0] = '\0';
  tutorialtext = 0;
  remtutorialtext = -1;
}

TEST(MissionHint, TextPerPartType) {
  struct Case {
    int type;
    bool search_point;
    bool hoist_rescue;
    int index;
  } cases[] = {
      {0, false, false, -1}, {1, false, false, 0},  {1, true, false, 13},  {2, false, false, 1},
      {2, false, true, -1},  {2, true, true, -1},   {3, true, false, 13},  {5, true, false, 4},
      {6, true, false, 5},   {10, true, false, 9},  {11, false, false, 10}, {12, false, false, -1},
      {12, true, false, -1}, {13, false, false, 12},
  };
  for (const Case& c : cases) {
    game_missions_part_t part;
    game_missions_actor_t rescued;
    rescued.hoist = 1;
    part.type = c.type;
    part.search_point = c.search_point ? 1 : 0;
    if (c.hoist_rescue) {
      part.target_max = 1;
      part.target[0].target_actor_max = 1;
      part.target[0].target_actor_assign = &rescued;
    }
    EXPECT_EQ(c.index, MissionHintIndex(part)) << "type " << c.type << " search " << c.search_point;
  }
}

// ---- Clock ----

TEST(Clock, TimeOfDayFromTheSunAngle) {
  struct Case {
    double sun;
    int h, m;
  } cases[] = {{179.6, 18, 43}, {184.5, 0, 0}, {184.5 - 6.2831 / 4 - 1e-6, 6, 0}, {184.5 - 6.2831 / 2 - 1e-6, 12, 0}};
  for (const Case& c : cases) {
    int h, m, s;
    SunToClock(c.sun, h, m, s);
    EXPECT_EQ(c.h, h) << c.sun;
    EXPECT_EQ(c.m, m) << c.sun;
    EXPECT_GE(s, 0);
    EXPECT_LT(s, 60);
  }
  // Past 24 hours the clock wraps to the small hours.
  int h, m, s;
  SunToClock(184.5 - 6.2831 * (25.5 / 24.0), h, m, s);
  EXPECT_EQ(1, h);
  EXPECT_EQ(29, m);
  // 18:43 and some seconds at 179.6: t = 18.71676..., seconds from the fraction of the minutes.
  SunToClock(179.6, h, m, s);
  double t = (184.5 - 179.6) * 24.0 / 6.2831;
  EXPECT_EQ(static_cast<int>(60.0 * (60.0 * (t - 18) - 43)), s);
}

TEST(Clock, FlightStatisticsCountSecondsAndGroundDistance) {
  stats[0] = 0;
  SetStatsDistance(0.0f);
  timerlotu = 7;
  xlotu = 6250.0f;
  zlotu = 6250.0f;
  FlightStatistics(7, 6253.0f, 6254.0f);  // same second, 5 units flown
  EXPECT_EQ(0, stats[0]);
  EXPECT_FLOAT_EQ(5.0f, GetStatsDistance());
  FlightStatistics(8, 6250.0f, 6250.0f);  // back again: distance adds, the sum of moves is not signed
  EXPECT_EQ(1, stats[0]);
  EXPECT_FLOAT_EQ(10.0f, GetStatsDistance());
  FlightStatistics(8, 6350.0f, 6250.0f);  // a 100-unit jump is a teleport
  EXPECT_FLOAT_EQ(10.0f, GetStatsDistance());
  EXPECT_FLOAT_EQ(6350.0f, xlotu);
  FlightStatistics(9, 6350.0f, 6260.0f);
  EXPECT_EQ(2, stats[0]);
  EXPECT_FLOAT_EQ(20.0f, GetStatsDistance());
  stats[0] = 0;
  SetStatsDistance(0.0f);
}

// ---- Instrument readouts ----

TEST(Instruments, ReadoutsForKnownBodyStates) {
  dVector still(0, 0, 0, 0);
  t_instrument_readout r = InstrumentReadout(GetIdentityMatrix(), still, 0.0f);
  EXPECT_FLOAT_EQ(0.0f, r.heading);
  EXPECT_FLOAT_EQ(0.0f, r.pitch);
  EXPECT_FLOAT_EQ(0.0f, r.roll);

  // Heading: the nose (`right` row) turned towards +x reads 90.
  dMatrix turned = GetIdentityMatrix();
  turned.right = dVector(1, 0, 0, 0);
  turned.front = dVector(0, 0, -1, 0);
  r = InstrumentReadout(turned, still, 0.0f);
  EXPECT_NEAR(90.0f, r.heading, 1e-3);

  // Pitch: nose raised by 20 degrees; roll: lateral axis raised by 15 degrees.
  dMatrix pitched = GetIdentityMatrix();
  pitched.right = dVector(0, std::sin(20 * kDeg), std::cos(20 * kDeg), 0);
  pitched.up = dVector(0, std::cos(20 * kDeg), -std::sin(20 * kDeg), 0);
  r = InstrumentReadout(pitched, still, 0.0f);
  EXPECT_NEAR(20.0f, r.pitch, 1e-3);
  EXPECT_NEAR(0.0f, r.roll, 1e-3);
  dMatrix rolled = GetIdentityMatrix();
  rolled.front = dVector(std::cos(15 * kDeg), std::sin(15 * kDeg), 0, 0);
  rolled.up = dVector(-std::sin(15 * kDeg), std::cos(15 * kDeg), 0, 0);
  r = InstrumentReadout(rolled, still, 0.0f);
  EXPECT_NEAR(15.0f, r.roll, 1e-3);
  EXPECT_NEAR(0.0f, r.pitch, 1e-3);

  // Velocity in body axes: forward along the nose, sideways along `front`; vertical stays world.
  r = InstrumentReadout(turned, dVector(30, -2, 4, 0), 0.0f);
  EXPECT_NEAR(30.0f, r.forward, 1e-4);
  EXPECT_NEAR(-4.0f, r.side, 1e-4);
  EXPECT_FLOAT_EQ(-2.0f, r.vertical);

  // Altitude over land and over the sea (ground below 0 counts as 0).
  dMatrix high = GetIdentityMatrix();
  high.posit = dVector(0, 55, 0, 1);
  EXPECT_FLOAT_EQ(45.0f, InstrumentReadout(high, still, 10.0f).altitude);
  EXPECT_FLOAT_EQ(55.0f, InstrumentReadout(high, still, -30.0f).altitude);
}

TEST(Instruments, PanelAndHudValuesForKnownBodyStates) {
  // A helicopter heading 90 (nose to +x), nose 20 degrees up, flying 100 forward, 10 to the side.
  t_instrument_readout r{90.0f, 20.0f, -5.0f, -10.0f, 100.0f, 3.0f, 42.0f};
  t_panel_values p = PanelValues(r, false, 92.0f, 1.5f, 20.0f);
  EXPECT_FLOAT_EQ(-5.0f, p.att_roll);
  EXPECT_FLOAT_EQ(20.0f, p.att_pitch);
  EXPECT_FLOAT_EQ(90.0f, p.att_heading);
  EXPECT_FLOAT_EQ(-90.0f, p.compass);
  EXPECT_FLOAT_EQ(42.0f, p.altitude);
  EXPECT_FLOAT_EQ(100.0f * 0.00065f, p.speed_forward);
  EXPECT_FLOAT_EQ(-10.0f * 0.00065f, p.speed_side);
  EXPECT_FLOAT_EQ(110.0f * 0.00065f, p.speed_total);
  EXPECT_FLOAT_EQ(5.0f, p.turn_roll);
  EXPECT_FLOAT_EQ(3.0f, p.turn_rate);  // two degrees turned since the last panel, times g_rt
  EXPECT_FLOAT_EQ(50.0f, p.torque);
  char t[16];
  SpeedText(p.speed_forward * speedscale, t, sizeof(t));
  EXPECT_STREQ("{211", t);  // 100 * 0.00065 * 3250 = 211.25

  t_hud_values h = HudValues(r, false, 10.0f);
  EXPECT_FLOAT_EQ(100.0f * 0.000325f, h.speed_forward);
  EXPECT_FLOAT_EQ(-10.0f * 0.000325f, h.speed_side);
  EXPECT_FLOAT_EQ(25.0f, h.torque);
  EXPECT_FLOAT_EQ(-5.0f, h.att_roll);
  EXPECT_FLOAT_EQ(20.0f, h.att_pitch);

  // The aeroplane: pitch and roll exchanged on both attitude faces, speed axes exchanged on the HUD.
  p = PanelValues(r, true, 90.0f, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(-20.0f, p.att_roll);
  EXPECT_FLOAT_EQ(-5.0f, p.att_pitch);
  EXPECT_FLOAT_EQ(0.0f, p.turn_rate);
  h = HudValues(r, true, 0.0f);
  EXPECT_FLOAT_EQ(-10.0f * 0.000325f, h.speed_forward);
  EXPECT_FLOAT_EQ(100.0f * 0.000325f, h.speed_side);
  EXPECT_FLOAT_EQ(-20.0f, h.att_roll);
}

TEST(Instruments, FacesAndTexts) {
  struct SpeedCase {
    float value;
    const char* text;
  } speeds[] = {{0.0005f * 3250, "{002"}, {-0.0005f * 3250, "}002"}, {0.0002f * 3250, " 001"},
                {0.0f, " 000"}, {-0.99f, " 001"}, {1.0f, "{001"}, {-1.0f, "}001"}, {150.4f, "{150"}};
  char t[16];
  for (const SpeedCase& c : speeds) {
    SpeedText(c.value, t, sizeof(t));
    EXPECT_STREQ(c.text, t) << c.value;
  }
  SpeedText(1.0e9f, t, 4);  // bounded
  EXPECT_EQ(3u, strlen(t));

  EXPECT_FLOAT_EQ(-90.0f, AltimeterNeedle(5.0f));
  EXPECT_FLOAT_EQ(90.0f, AltimeterNeedle(0.0f));
  AltitudeText(5.0f, t, sizeof(t));
  EXPECT_STREQ("ALT:005", t);
  AltitudeText(-3.0f, t, sizeof(t));
  EXPECT_STREQ("ALT:000", t);
  AltitudeText(1234.0f, t, sizeof(t));
  EXPECT_STREQ("ALT:1234", t);

  EXPECT_FLOAT_EQ(30.0f, TurnRoll(45.0f));
  EXPECT_FLOAT_EQ(-30.0f, TurnRoll(-90.0f));
  EXPECT_FLOAT_EQ(12.0f, TurnRoll(12.0f));
  EXPECT_FLOAT_EQ(0.03f * 1000, TurnBall(100.0f, 1000));
  EXPECT_FLOAT_EQ(-0.03f * 1000, TurnBall(-100.0f, 1000));
  EXPECT_FLOAT_EQ(14.0f, TurnBall(2.0f, 1000));

  EXPECT_FLOAT_EQ(-180.0f, VerticalNeedle(0.0f));
  EXPECT_FLOAT_EQ(-270.0f, VerticalNeedle(100.0f));
  EXPECT_FLOAT_EQ(-90.0f, VerticalNeedle(-100.0f));
  EXPECT_FLOAT_EQ(-187.5f, VerticalNeedle(2.0f));

  EXPECT_EQ(90 - 30 * 3 - 15, ClockHourNeedle(3, 30));
  EXPECT_EQ(90 - 30 * 3 - 14, ClockHourNeedle(3, 29));
  EXPECT_EQ(90 - 6 * 45, ClockMinuteNeedle(45));
}

}  // namespace

// The cockpit panel is redrawn every frame in the cockpit; outside it once a quarter second has
// gone by, whatever the frame rate.
TEST(Instruments, PanelRefreshRate) {
  struct Case {
    bool cockpit;
    float rt;
    int frames, redraws;
  } cases[] = {
      {true, 1.0f, 60, 60},   // cockpit at 60 fps: every frame
      {true, 6.0f, 10, 10},   // cockpit at 10 fps: every frame
      {false, 1.0f, 60, 4},   // outside at 60 fps: a redraw every 15 frames
      {false, 6.0f, 10, 3},   // outside at 10 fps: every third frame (18 units)
      {false, 20.0f, 5, 5},   // outside at 3 fps: every frame
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cockpit " << c.cockpit << " rt " << c.rt);
    float since = 0.0f;
    int redraws = 0;
    for (int f = 0; f < c.frames; f++) redraws += PanelRefreshDue(c.cockpit, c.rt, &since) ? 1 : 0;
    EXPECT_EQ(redraws, c.redraws);
  }
}
