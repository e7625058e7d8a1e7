// The profiled render stages of a frame: sky colour, sun and moon from the time of day, the sun
// visibility test, the off-screen passes (shadows, god rays, ambient occlusion, reflections), the
// main scene, its effects and the post-processing chain. The time-of-day and light values below
// live in render_stages_globals.cpp (no dependencies).
#pragma once

extern double possx;      // sun angle in radians (initial 179.6)
extern double posmx;      // moon angle, possx + 3.0
extern float lp[4];       // sun light position
extern float mp[4];       // moon position
extern float col_r, col_g, col_b;  // sky light colour
extern float ef_con;      // contrast term
extern float mnoznik;     // day/night factor 0 (day) .. 0.78 (night)
extern float shadowalpha; // sun-shadow strength
extern float g_shadow_power;  // 0.4 while cascaded shadows are drawn
extern float skyboxchange;    // overcast 0..1
extern float raindensity;     // rain amount (defined with the clouds)
extern int sunf_x, sunf_y;    // projected sun in the small viewport
extern float raysvis;     // god-ray visibility 0..1
extern float sunvis;      // sun visibility 0..0.3
extern int sunposcol;     // sun pixel brightness in the occlusion image
extern float sunodl;      // sun distance from the screen centre in pixels
extern float foamtime;    // shore-foam timer
extern float minpersp, maxpersp;  // near and far planes

// Sky colour, contrast, day/night factor, sun and moon positions and shadow strength from possx.
void SkyColorFromSun();
// Ray and sun visibility smoothing for one frame (the screen tests already made).
void UpdateRayVisibility(bool sunInRange, bool sunNearer);
void UpdateSunVisibility(bool sunOnScreenAndNearer, int pixelBrightness);

// A window coordinate from gluProject as a whole pixel, truncated toward zero. A point near the
// camera plane projects arbitrarily far or to no number: such a coordinate becomes a million
// pixels off on its side (no number: the low side), so that it converts to int.
int ProjectedPixel(double window_coordinate);

// Cascaded-shadow callbacks.
void UpdateFrustum();
void RenderObjectShadow(int);
// The inverse of a rigid 4 x 4 matrix of 16 floats (rows of four).
void FastInvert4(const float* source, float* result);

// Clip plane 1 drops what lies behind the eye of the view the modelview matrix holds now; the
// world's passes of the frame enable it around the ground, the water and the far trees.
void ClipBehindEye();
// The frame is drawn in the cockpit layout (cockpit camera, pilot aboard, helicopter flown).
bool CockpitView();
// The sky dome behind what the pass has drawn so far: only where the depth is still the cleared
// far value, so that the renderer skips its covered fragments; the picture is that of a sky drawn
// first and then covered by opaque geometry. Depth range and function are back at 0..1 and less.
void DrawSkyBehind();
// Between the two, drawing reaches only the pixels of the viewport that nothing has drawn into
// since the depth and stencil were cleared (the pass's stencil value 1 marks them); the picture is
// that of those draws made first and then covered by the opaque geometry drawn before. Needs a
// stencil buffer; after it depth writes are on, depth range and function at 0..1 and less, the
// stencil test off.
void BeginUncovered();
void EndUncovered();
// Frees the test bodies dropped with F4 in edit mode (shutdown, before the world goes).
void FreeEditTestBodies();

// The stages from "shadows: " to "postprocess: ", each closed by its counter label.
void RenderStages();
// The labels a frame closes, in order, for the given view (cockpit or not); for tests and the
// benchmark's counters.
int StageLabels(bool cockpitView, const char** out, int max);

// ---- Shell settings of the shadow and ambient-occlusion passes ----
extern bool g_pcf_shadow;             // cascaded shadows on
extern float g_shadow_fade_range;     // 50
extern int g_cascaded_shadow_size;    // 1024
extern int g_cascaded_shadow_split;   // 4
extern float g_cascaded_shadow_far;   // 350
extern float g_cascaded_shadow_near;  // 0.1
extern float g_cascaded_shadow_step;  // 0.875
extern bool g_cascaded_shadow_debug;
// Fills the cascaded-shadow record for this frame from the settings above: the view's aspect ratio
// and field of view, and the camera's height above the ground, which lengthens the shadow
// distance and evens the split.
void CascadedShadowFrameSettings(float ratio, float fov, float heightAboveGround);
extern bool ssao_enabled, ssao_debug, ssao_blur;
extern bool g_cockpit_rope_connect;   // a rope marker was due in the cockpit view (rope module)
