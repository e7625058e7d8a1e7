// Overlay state and the parts of the overlays that are plain arithmetic: the console's push, timers
// and emptying when the mission part changes, the tutorial's automatic steps, the clock from the
// sun angle and the instruments' readouts. Kept apart from the drawing so they run without a
// window. Leans on the math types and the hangar's hours of the sun angle.
#include "hud.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "hangar.h"

t_console_line console[CONSOLE_LINES];
// A repeat of the newest line restarts the timers only once this has reached zero or below.
float nextconsoletext = 0.0f;

float timeremaining = 0.0f;
float remmouseangle = 0.0f;
char txtv[400] = "";
float nexttutorialdelay = 0.0f;
float dialog[2] = {0.0f, 0.0f};

int timerlotu = 0;
float xlotu = 0.0f, zlotu = 0.0f;
float nextwarnsound = 0.0f;
bool ingame_help = false;
bool but_esc = false;
bool showstats = false;
int ble1 = 0, ble2 = 0, ble3 = 0;

int hudposition = 0;
float remrotspeed = 0.0f;
float speedscale = 3250.0f;

namespace {
constexpr float kDeg = 0.017453292f;

void RestartConsoleTimers() {
  // At the rates in ConsoleAdvance, the slide settles after 20 units of rt. Visibility lasts 1250,
  // and only its last unit fades.
  console[0].value = 100.0f;  // slide
  console[1].value = 5.0f;    // visibility
  nextconsoletext = 200.0f;
}
}  // namespace

// ---- Console ----

void ConsolePush(const char* text) {
  if (!text) return;
  // The text is truncated to the buffer size before comparing, so an over-long repeat still
  // matches the stored line.
  char line[sizeof(console[0].text)];
  snprintf(line, sizeof(line), "%s", text);
  if (strcmp(line, console[0].text) == 0) {
    if (nextconsoletext <= 0.0f) RestartConsoleTimers();
    return;
  }
  // Every line moves down one place, and the oldest one is dropped.
  for (int i = CONSOLE_LINES - 2; i >= 0; i--) memcpy(console[i + 1].text, console[i].text, sizeof(console[i].text));
  memcpy(console[0].text, line, sizeof(line));
  RestartConsoleTimers();
}

void ConsoleAdvance(float rt) {
  float& slide = console[0].value;
  float& visibility = console[1].value;
  slide -= 5.0f * rt;
  if (slide < 0.0f) slide = 0.0f;
  visibility -= 0.004f * rt;
  if (visibility < 0.0f) visibility = 0.0f;
}

void ConsoleClear() {
  for (t_console_line& line : console) {
    line.text[0] = '\0';
    line.value = 0.0f;
  }
}

void ConsoleFollowMissionPart(int part) {
  // A finished part's instruction ("land here", "hold steady") would otherwise stay for up to 20 s
  // into the next part, and come back over the new one whenever that one's timers restart.
  static int s_part = -1;
  // The remembered part starts at -1, so the first call with any other part clears the console.
  if (part == s_part) return;
  s_part = part;
  ConsoleClear();
}

bool ConsoleLine(int i, float& alpha, float& y_fraction) {
  float slide = console[0].value;
  float visibility = console[1].value;
  alpha = 0.0f;
  y_fraction = 0.0f;
  if (visibility <= 0.0f) return false;
  bool sliding = slide > 0.0f;
  // While sliding, row 0 holds the new line and the older ones shift down by one, which gives one
  // extra row.
  int n = sliding ? 9 : 8;
  if (i < 0 || i >= n) return false;
  float a = visibility < 1.0f ? visibility : 1.0f;
  if (i == 0) {
    // As slide falls from 100 to 0, the new line fades in from 0 to full alpha.
    alpha = sliding ? (1.0f - 0.01f * slide) * a : a;
    y_fraction = 0.9f;
  } else {
    int j = sliding ? i - 1 : i;
    // Older rows lose a quarter each. Row j = 4 reaches alpha 0, and the function returns false
    // for it. Example: not sliding, i = 2 gives alpha 0.25a at y 0.86.
    alpha = 0.5f * a * (1.0f - 0.25f * static_cast<float>(j));
    y_fraction = 0.9f - 0.02f * static_cast<float>(i) + 0.0002f * slide;
  }
  return alpha > 0.0f;
}

// ---- Tutorial ----

int TutorialAdvance(int step, const t_tutorial_input& in, bool* done) {
  if (done) *done = false;
  if (step == 4 && in.rotor_spin >= 20.0f) step = 5;
  if (step == 5 && in.height > 10.0f) step = 6;
  if (step == 6) {
    // timeremaining is never reset here, so the thresholds are cumulative: step 9 ends once the
    // total passes 1000, not after 1000 more.
    timeremaining += in.rt;
    if (timeremaining > 500.0f) step = 7;
  }
  if (step == 8 && in.velocity_sum > 10.0f) step = 9;
  if (step == 9) {
    timeremaining += in.rt;
    if (timeremaining > 1000.0f) step = 10;
  }
  if (step == 10) {
    timeremaining += in.rt;
    if (timeremaining > 1500.0f) step = 11;
  }
  if (step == 11) {
    timeremaining += in.rt;
    if (timeremaining > 2000.0f) step = 12;
  }
  if (step == 12 && in.velocity_sum < 1.0f && in.height < 5.0f) step = 13;
  // done is set only when a pointer is passed.
  if (step == 15 && in.dialog_time <= 0.0f && done) *done = true;
  return step;
}

// ---- Clock ----

void SunToClock(double sun, int& hours, int& minutes, int& seconds) {
  const double t = SunHours(sun);
  hours = static_cast<int>(t);
  // Example: 13.51 hours gives 13 h and m = 30.6, so 30 min and 36 s.
  double m = 60.0 * (t - hours);
  minutes = static_cast<int>(m);
  seconds = static_cast<int>(60.0 * (m - minutes));
}

// ---- Instrument readouts ----

t_instrument_readout InstrumentReadout(const dMatrix& body, const dVector& velocity, float land_height) {
  t_instrument_readout r;
  const dVector& front = body.front;
  const dVector& up = body.up;
  const dVector& right = body.right;
  r.heading = std::atan2(right.x, right.z) / kDeg;
  r.pitch = std::atan2(right.y, up.y) / kDeg;
  r.roll = std::atan2(front.y, up.y) / kDeg;
  // Side speed is the velocity projected on body.front, and forward speed on body.right.
  r.side = velocity.x * front.x + velocity.y * front.y + velocity.z * front.z;
  r.forward = velocity.x * right.x + velocity.y * right.y + velocity.z * right.z;
  r.vertical = velocity.y;
  // A negative land height counts as 0.
  float ground = land_height > 0.0f ? land_height : 0.0f;
  r.altitude = body.posit.y - ground;
  return r;
}

void SpeedText(float value, char* out, size_t size) {
  if (!out || size == 0) return;
  // Speeds within ±1 get a blank in front; larger ones get '{' when positive and '}' when
  // negative. The digits show the absolute value.
  if (value > -1.0f && value < 1.0f)
    snprintf(out, size, " %03.0f", std::fabs(value));
  else if (value > 0.0f)
    snprintf(out, size, "{%03.0f", std::fabs(value));
  else
    snprintf(out, size, "}%03.0f", std::fabs(value));
}

// 36 degrees per unit of altitude, from 90 at altitude 0.
float AltimeterNeedle(float altitude) { return 90.0f - 36.0f * altitude; }

void AltitudeText(float altitude, char* out, size_t size) {
  if (!out || size == 0) return;
  snprintf(out, size, "ALT:%03.0f", altitude > 0.0f ? altitude : 0.0f);
}

float TurnRoll(float roll) { return roll < -30.0f ? -30.0f : (roll > 30.0f ? 30.0f : roll); }

float TurnBall(float rate, int width) {
  // Example: width 1000 limits the ball to ±30, at 7 units per unit of rate.
  float limit = 0.03f * static_cast<float>(width);
  float x = rate * 7.0f;
  return x < -limit ? -limit : (x > limit ? limit : x);
}

float VerticalNeedle(float vertical) {
  float v = vertical * 3.75f;
  v = v < -90.0f ? -90.0f : (v > 90.0f ? 90.0f : v);
  // Example: a vertical speed of 10 gives 37.5, so -217.5.
  return -180.0f - v;
}

t_panel_values PanelValues(const t_instrument_readout& r, bool plane, float previous_heading, float rt,
                           float collective) {
  t_panel_values v;
  v.att_roll = plane ? -r.pitch : r.roll;
  v.att_pitch = plane ? r.roll : r.pitch;
  v.att_heading = r.heading;
  v.speed_forward = r.forward * 0.00065f;
  v.speed_side = r.side * 0.00065f;
  v.speed_total = (r.forward + std::fabs(r.side)) * 0.00065f;
  v.altitude = r.altitude;
  v.compass = -r.heading;
  v.turn_roll = -r.roll;
  // The heading change since the previous frame, scaled by rt.
  v.turn_rate = (previous_heading - r.heading) * rt;
  v.torque = collective * 2.5f;
  return v;
}

t_hud_values HudValues(const t_instrument_readout& r, bool plane, float torque_input) {
  t_hud_values v;
  const float k = 0.000325f;
  v.speed_forward = (plane ? r.side : r.forward) * k;
  v.speed_side = (plane ? r.forward : r.side) * k;
  v.speed_total = (r.forward + std::fabs(r.side)) * k;
  v.torque = torque_input * 2.5f;
  v.altitude = r.altitude;
  v.att_roll = plane ? -r.pitch : r.roll;
  v.att_pitch = plane ? r.roll : r.pitch;
  v.att_heading = r.heading;
  return v;
}

// Example: 3:30 gives 90 - 90 - 15 = -15.
int ClockHourNeedle(int hours, int minutes) { return 90 - 30 * hours - minutes / 2; }
int ClockMinuteNeedle(int minutes) { return 90 - 6 * minutes; }
