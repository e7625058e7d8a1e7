// The hangar's and the monitor's rules without drawing: which helicopter types may fly which
// missions, the rank step, the free-flight lock, the monitor's tabs and mission arrows, the
// weather choice and icons, the clock of the sun angle, the statistics rating and the line
// breaking of the text boxes. Leans on nothing but the C library.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "hangar.h"

namespace {

// Allowed types per map 1..5 and mission 1..9, as bit masks of types 0..8.
constexpr unsigned B(std::initializer_list<int> types) {
  unsigned m = 0;
  for (int t : types) m |= 1u << t;
  return m;
}
constexpr unsigned kAllowed[5][9] = {
    {B({1}), B({0, 1, 8}), B({2, 4}), B({1, 5, 8}), B({1, 5, 8}), B({2, 3, 4}), B({2, 4}), B({2, 4}),
     B({1, 5, 8})},
    {B({1, 5, 6, 8}), B({1, 5, 6, 8}), B({4, 7}), B({2, 4, 7}), B({1, 5, 6, 8}), B({3, 4}),
     B({2, 4, 7}), B({0, 1, 5, 8}), B({2, 4, 7})},
    {B({4, 7}), B({0, 5, 6}), B({0, 5}), B({4, 7}), B({0, 5}), B({5, 6}), B({4, 7}), B({3, 4}),
     B({4, 6, 7})},
    {B({1, 5, 8}), B({0, 1, 5, 8}), B({1, 2, 5, 7, 8}), B({2, 3}), B({0, 1, 5, 8}), B({0, 1, 5, 8}),
     B({2, 3}), B({2, 3, 7}), B({2, 7})},
    {B({2, 3, 4, 6, 7}), B({1, 2, 5, 6, 8}), B({0, 1, 5, 8}), B({1, 5, 6, 8}),
     B({0, 1, 2, 5, 6, 7, 8}), B({0, 1, 5, 6, 8}), B({2, 3, 4, 7}), B({0, 1, 5, 6, 7, 8}),
     B({2, 3, 4, 7})},
};

struct HeliAvailTable {
  bool v[6][10][10];
};
constexpr HeliAvailTable MakeHeliAvail() {
  HeliAvailTable t{};
  for (int map = 0; map < 5; map++)
    for (int mission = 0; mission < 9; mission++)
      for (int type = 0; type < 10; type++) t.v[map][mission][type] = (kAllowed[map][mission] >> type) & 1u;
  return t;
}
constexpr HeliAvailTable kHeliAvail = MakeHeliAvail();

constexpr double kDay = 6.2831;

}  // namespace

const bool (&heliavail)[6][10][10] = kHeliAvail.v;
const int g_weather_summer[6] = {0, 1, 2, 3, 4, 7};
const int g_weather_winter[6] = {0, 1, 2, 5, 6, 7};
const float g_monitor_heli_scale[9] = {1.0f, 0.96f, 0.46f, 0.26f, 0.5f, 0.56f, 0.58f, 0.5f, 0.58f};
const float g_hangar_item_point[HANGAR_ITEMS][3] = {
    {-14.3f, 1.7f, 5.3f},      {-15.2f, 1.1f, 8.9f},   {-15.2f, 0.86f, 9.7f},
    {-19.85f, 1.08f, 13.42f}, {-16.58f, 1.08f, 5.13f}, {-19.7f, 1.7f, 9.1f}};

float MonitorModelScale(float table_scale, float model_radius, float aspect) {
  if (!(model_radius > 0) || !(aspect > 0)) return table_scale;
  // The model turns about (2.6, 0.5, -11) under a 50-degree view: every point of it, at any
  // angle, stays between the tab labels on the left (-0.12 of the half width from the middle)
  // and the next arrow on the right (0.78): r (cos a + k sin a) <= k d - x for both sides.
  const float t = 0.46630766f * aspect;  // tan(25 degrees) times the aspect
  const float x = 2.6f, d = 11.0f;
  const float right = (0.78f * t * d - x) / std::sqrt(1.0f + 0.78f * t * 0.78f * t);
  const float left = (0.12f * t * d + x) / std::sqrt(1.0f + 0.12f * t * 0.12f * t);
  const float fit = (right < left ? right : left) / model_radius;
  return fit > 0 && fit < table_scale ? fit : table_scale;
}

void HangarLook(float& yaw, float& pitch, int dx, int dy, float speed, bool& discard) {
  if (discard) dx = dy = 0;
  discard = false;
  yaw += speed * static_cast<float>(dx);
  if (yaw > 360) yaw -= 360;
  if (yaw < 0) yaw += 360;
  pitch += speed * static_cast<float>(dy);
  if (pitch > 70) pitch = 70;
  if (pitch < -70) pitch = -70;
}

int HangarRankStep(int rank, int reputation) {
  static const int kNeed[7] = {50, 100, 220, 350, 500, 700, 1000};
  if (rank <= 0) return reputation >= kNeed[0] ? rank + 1 : rank;
  if (rank < 7 && reputation >= kNeed[rank]) return rank + 1;
  return rank;
}

bool HangarFreeFlightAllowed(bool dev, int map, int rank, int heli) {
  return dev || map == 6 || rank >= heli;
}

bool HeliAvailable(int map, int mission, int heli) {
  if (map < 1 || map > 6 || mission < 1 || mission > 10 || heli < 0 || heli > 9) return false;
  return heliavail[map - 1][mission - 1][heli];
}

bool HeliAlternativePaint(int map, int type) {
  return (map == 1 || map == 3 || map == 5) ? (type % 2) != 0 : true;
}

bool MonitorNextMissionOpen(int map, int mission, int progress_map, int progress_mission, bool dev) {
  if (mission > 8) return false;
  if (dev) return true;
  return map < progress_map || (map == progress_map && mission < progress_mission);
}

int MonitorTabHover(int mx, int my, int w, int h, const int lengths[4]) {
  static const float kBand[4][2] = {{0.17f, 0.2f}, {0.21f, 0.24f}, {0.78f, 0.81f}, {0.82f, 0.85f}};
  int hovered = -1;
  for (int t = 0; t < 4; t++) {
    const float right = 0.33f * w;
    const float left = right - w * 31 * 0.00065f * 0.6f * lengths[t];
    if (mx > left && mx < right && my > kBand[t][0] * h && my < kBand[t][1] * h) hovered = t;
  }
  return hovered;
}

int WeatherStep(int num, bool right) {
  if (right) return num >= 4 ? 0 : num + 1;
  return num <= 0 ? 4 : num - 1;
}

int WeatherIcon(int map, int num) {
  if (num < 0 || num > 4) num = 0;
  return map == 4 ? g_weather_winter[num] : g_weather_summer[num];
}

int MissionWeatherIcon(float clouds, float rain, bool winter, double sun) {
  const int c = static_cast<int>(clouds);
  int r = static_cast<int>(rain);
  if (winter && r >= 1) r += 2;
  const double t = (sun - 177.3) / 6.283185307179586;
  if (t < 0.25 || t > 0.75) return 7;
  return c + r;
}

double SunHours(double sun) {
  double hh = (184.5 - sun) * 24.0 / kDay;
  if (hh > 24.0) hh -= 24.0;
  // An angle far outside the day (from a file or a save) still names a time of day: the clocks
  // turn the hours into integers.
  if (!(hh >= 0.0 && hh <= 24.0)) {
    hh = std::isfinite(hh) ? std::fmod(hh, 24.0) : 0.0;
    if (hh < 0.0) hh += 24.0;
  }
  return hh;
}

void SunClock(double sun, int& hours, int& minutes) {
  const double hh = SunHours(sun);
  hours = static_cast<int>(hh);
  minutes = static_cast<int>((hh - hours) * 60.0);
}

double SunStep(double sun, float step) {
  sun += step;
  if (sun > 183.5831) sun -= kDay;
  if (sun < 177.3) sun += kDay;
  return sun;
}

int StatsRating(int missions, int crashes) {
  int r = missions / (crashes / 5 + 1) - 1;
  return r < 0 ? 0 : r > 3 ? 3 : r;
}

int BreakDialogLines(const char* text, int n, char lines[20][80]) {
  if (n > 79) n = 79;
  int count = 0;
  const char* p = text ? text : "";
  size_t len = strlen(p);
  // Lines are cut at the last blank among characters 1..n; a line without one is cut at n.
  size_t limit = static_cast<size_t>(n);
  while (len > limit && count < 19) {
    int cut = -1;
    for (int i = n; i >= 1; i--)
      if (p[i] == ' ') {
        cut = i;
        break;
      }
    const int take = cut > 0 ? cut : n;
    memcpy(lines[count], p, take);
    lines[count][take] = 0;
    count++;
    p += cut > 0 ? take + 1 : take;
    len = strlen(p);
    // After the first cut the rest must fit in n - 1 characters to stay on one line.
    limit = static_cast<size_t>(n - 1);
  }
  size_t take = len > 79 ? 79 : len;
  memcpy(lines[count], p, take);
  lines[count][take] = 0;
  return count + 1;
}
