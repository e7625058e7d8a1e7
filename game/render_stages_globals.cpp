// Time of day and light values of the render stages, and the pure sky-colour and visibility steps.
// Only the C math library is needed, so overlays and tests can read the sky values cheaply.
#include <cmath>

#include "render_stages.h"
#include "startup.h"

double possx = 179.6;
double posmx = 182.6;
float lp[4] = {0, 0, 0, 1};
float mp[4] = {0, 0, 0, 1};
float col_r = 1, col_g = 1, col_b = 1;
float ef_con = 0.8f;
float mnoznik = 0.0f;
float shadowalpha = 0.5f;
float g_shadow_power = 0.0f;
float skyboxchange = 0.0f;
int sunf_x = 0, sunf_y = 0;
float raysvis = 0.5f;
float sunvis = 0.0f;
int sunposcol = 0;
float sunodl = 0.0f;
float foamtime = 0.0f;
float minpersp = 0.05f, maxpersp = 200000.0f;

static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

// Needs possx set first. k is the fifth power of the sun angle's distance from a threshold picked
// by which side of 181.35681 possx lies, and the odd power keeps its sign. At the initial 179.6, k
// is about 1.09, which gives ef_con about 0.756 and mnoznik about 0.044.
void SkyColorFromSun() {
  // Overcast dims every colour channel by up to a tenth.
  float b = 1.0f - 0.1f * skyboxchange;
  double k = possx > 181.35681 ? std::pow(possx - 181.01682, 5.0) : std::pow(180.61681 - possx, 5.0);
  float kf = static_cast<float>(k);
  col_r = Clamp(1.0f + 0.175f * kf, 0.0f, 10.0f) * b;
  col_g = Clamp(1.0f + 0.1f * kf, 0.0f, 10.0f) * b;
  col_b = Clamp(1.0f - (0.1f - 0.0084f * kf), 0.0f, 10.0f) * b;
  ef_con = 0.8f - 0.04f * kf;
  if (ef_con < 0.0f) ef_con = 0.0f;
  // ef_con is floored at zero first, so mnoznik rises as contrast falls and stays within 0..0.78.
  mnoznik = Clamp(0.8f - ef_con, 0.0f, 0.78f);
  // The moon is recomputed here on each call, so writing posmx elsewhere lasts only until the next
  // call.
  posmx = possx + 3.0;
  double a = possx + M_PI;
  lp[0] = static_cast<float>(std::cos(a) * 80000.0);
  lp[1] = static_cast<float>(std::sin(a) * 80000.0 + 28000.0);
  lp[2] = static_cast<float>(std::sin(a) * 27174.0);
  lp[3] = 1.0f;
  double m = posmx + M_PI;
  mp[0] = static_cast<float>(std::cos(m) * 72000.0);
  mp[1] = static_cast<float>(std::sin(m) * 72000.0 + 28000.0);
  mp[2] = static_cast<float>(std::sin(m) * 24960.0);
  mp[3] = 1.0f;
  // Strength grows with the angle's distance from 180.5 and is held to 0.5..1 before overcast adds
  // up to 0.4. At 179.6 on a clear sky it is 0.54.
  shadowalpha = Clamp(0.6f * static_cast<float>(std::fabs(180.5 - possx)), 0.5f, 1.0f) + 0.4f * skyboxchange;
}

// Each call moves raysvis by 0.03 times g_rt toward 1 or 0, so the rays fade rather than switch. A
// mnoznik of 0.5 or more always fades them out.
void UpdateRayVisibility(bool sunInRange, bool sunNearer) {
  if (sunInRange && sunNearer && mnoznik < 0.5f) {
    raysvis += 0.03f * g_rt;
    if (raysvis > 1.0f) raysvis = 1.0f;
  } else {
    raysvis -= 0.03f * g_rt;
    if (raysvis < 0.0f) raysvis = 0.0f;
  }
}

void UpdateSunVisibility(bool sunOnScreenAndNearer, int pixelBrightness) {
  // Off screen the last brightness is kept while sunvis still falls.
  if (sunOnScreenAndNearer) sunposcol = pixelBrightness;
  if (sunOnScreenAndNearer && sunposcol > 50) {
    sunvis += 0.016f * g_rt;
    if (sunvis > 0.3f) sunvis = 0.3f;
  } else {
    sunvis -= 0.015f * g_rt;
    if (sunvis < 0.0f) sunvis = 0.0f;
  }
}

// Transposes the rotation block and rotates the negated translation through it. This undoes no
// scale or projection.
void FastInvert4(const float* s, float* r) {
  r[0] = s[0]; r[1] = s[4]; r[2] = s[8]; r[3] = 0.0f;
  r[4] = s[1]; r[5] = s[5]; r[6] = s[9]; r[7] = 0.0f;
  r[8] = s[2]; r[9] = s[6]; r[10] = s[10]; r[11] = 0.0f;
  r[12] = -(s[12] * r[0] + s[13] * r[4] + s[14] * r[8]);
  r[13] = -(s[12] * r[1] + s[13] * r[5] + s[14] * r[9]);
  r[14] = -(s[12] * r[2] + s[13] * r[6] + s[14] * r[10]);
  r[15] = 1.0f;
}

// Writes at most max labels but returns the full count, 23 outside the cockpit and 17 inside, so a
// caller can spot a short array.
int StageLabels(bool cockpitView, const char** out, int max) {
  static const char* const before[] = {"shadows: ", "rays: ", "ssao: ", "reflections: ",
                                       "water reflection: ", "water refraction: ", "terrain render: ",
                                       "keys: ", "birds: ", "update water particle: ", "sun flare: "};
  static const char* const outside[] = {"grass: ", "clouds: ", "motion blur: ", "heli: ", "flares: ",
                                        "max rotors: "};
  static const char* const after[] = {"outside: ", "searchlight: ", "inside: ", "flares whatever: ",
                                      "main render: ", "postprocess: "};
  int n = 0;
  auto add = [&](const char* label) {
    if (n < max) out[n] = label;
    ++n;
  };
  for (const char* l : before) add(l);
  if (!cockpitView)
    for (const char* l : outside) add(l);
  for (const char* l : after) add(l);
  return n;
}

// Defaults of the shell settings declared in the header.
bool g_pcf_shadow = true;
float g_shadow_fade_range = 50.0f;
int g_cascaded_shadow_size = 1024;
int g_cascaded_shadow_split = 4;
float g_cascaded_shadow_far = 350.0f;
float g_cascaded_shadow_near = 0.1f;
float g_cascaded_shadow_step = 0.875f;
bool g_cascaded_shadow_debug = false;
bool ssao_enabled = true, ssao_debug = false, ssao_blur = true;
