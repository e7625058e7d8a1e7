// The hangar between the menu and a flight, its briefing monitor, weather and statistics screens,
// and their logic free of drawing (rank step, free-flight and mission locks, tabs, weather and
// clock, rating, text-box line breaking) so the tests drive it alone. Scenes in hangar.cpp, the
// monitor's screens in hangaraddons.cpp, the logic in hangar_logic.cpp.
#pragma once

#include <GL/glew.h>

// ---- Screens ----
// 0 back to the menu, 1 start the chosen mission, 3 free flight; the exit sign quits the program.
int ShowHangar();
void FreeHangar();
// Copies the loaded type's data sheet (name, sizes, weight, speed, range, ceiling) for the monitor.
void CopyDataSheet();
void RenderHangarModel(int cascade);
// The chosen helicopter under the menu's helicopter program: in the hall at its place on the
// floor, else at the current matrix (the monitor's turning model).
void RenderHelicopterLit(bool in_hall);
// The hall's 3-D view over w x h pixels from the hangar camera `cams`, with its face culling.
void HangarPerspective(int w, int h);
// Turns the hangar camera onto an item (the menu script's "look").
void HangarLookAt(int item);
// The monitor, TV and tablet screens of the fittings (b_model[101] groups 3, 4, 5) with the
// pictures the hangar keeps: textureshadow, texturetv, texturetablet.
void RenderHangarScreens();
// The view out of the open door (the fittings' groups from 6 on: the country and the apron).
void RenderHangarOutside();
extern float cams[5];  // hangar camera: x, y, z, yaw and pitch in degrees
// The briefing monitor: true starts the mission; `interactive` false paints one frame only.
bool DrawMonitorBackground(bool interactive);
void CheckMissionWeather();
void DrawWeatherTable(bool bright, bool first_background);
void DrawWeather();
void DrawStatsTable();
void DrawStats();
// Labels broken at blanks: 24 characters a line going down from (x, y); the briefing, 55 a line.
void BoxDialogLabel(float x, float y, const char* text);
void MailDialogLabel(const char* text);

// ---- State the hangar hands on ----
extern bool undiscov;          // the chosen type may not fly the chosen mission
extern float showundiscovtext;  // time left of the "not available" message
extern int g_weather_num;      // weather choice 0..4
extern char helinamem[100];
extern float heliheight, helilength, heliweight, helispeed, helirange, heliceiling;
extern float mainscale;
extern int ble_4;  // developer tuning counter of the monitor
// Numeric-pad keys 7/4, 8/5, 9/6 (and 3/2 with `fourth`) step ble1, ble2, ble3 (ble_4) by `step`,
// once per press.
void HangarTuningKeys(int step, bool fourth);
// Developer mode's keys of the menu and the hangar: the three counters as above and Home, which
// shows or hides the statistics overlay.
void DeveloperCounterKeys();
extern GLuint texturetv;
struct t_actor_walker;
extern t_actor_walker actor_walker, actor_walker_mechanic;  // the pilot and the mechanic
// Sets up both walkers' programs and models: the mechanic at the displayed helicopter's door
// ("#door1" under g_heli_matrix, else the hall's origin), the pilot on his round of five points.
void HangarWalkersInit();
extern const bool (&heliavail)[6][10][10];  // [map - 1][mission - 1][type]
extern const int g_weather_summer[6], g_weather_winter[6];
extern const float g_monitor_heli_scale[9];

// ---- Logic ----
// The hangar items in the order of their look-at tests.
enum HangarItem { HANGAR_TV = 0, HANGAR_MONITOR, HANGAR_TABLET, HANGAR_EXIT, HANGAR_FREEFLIGHT,
                  HANGAR_STATS, HANGAR_ITEMS };
extern const float g_hangar_item_point[HANGAR_ITEMS][3];
// With the hangar's view current (HangarPerspective): the items whose point projects into the
// middle of the screen in front of the camera, every item's whole pixel, and the sun's pixel for
// the light shafts; a point on or near the camera plane gives a bounded pixel far off the screen.
void HangarLookedAt(bool looked[HANGAR_ITEMS], float px[HANGAR_ITEMS], float py[HANGAR_ITEMS], int& sun_x,
                    int& sun_y);
// The monitor's scale of a turning helicopter: the table's scale, unless the model's horizontal
// reach from its turning axis (model units) would then leave the space between the tab labels and
// the next arrow on a screen of width / height `aspect`; then the scale that keeps it inside.
float MonitorModelScale(float table_scale, float model_radius, float aspect);
// One frame of the hangar's mouse look from the cursor's offset (dx, dy): yaw wraps at 360, pitch
// stops at -70 and 70 degrees. While `discard` is set (on entry and after a sub-screen, where the
// offset is only where a click left the cursor) the reading moves nothing; it is then cleared.
void HangarLook(float& yaw, float& pitch, int dx, int dy, float speed, bool& discard);
// The rank after one visit: at most one step up by the reputation table.
int HangarRankStep(int rank, int reputation);
// Free flight with type `heli`: developer mode, map 6, or a rank at least the type.
bool HangarFreeFlightAllowed(bool dev, int map, int rank, int heli);
// The type may fly the mission (false outside the table).
bool HeliAvailable(int map, int mission, int heli);
// The paint a type wears on a map: the alternative one for the odd types on maps 1, 3 and 5, and
// for every type on the other maps.
bool HeliAlternativePaint(int map, int type);
// Loads a type's display models in the paint it wears on the current map (`level`); the paint
// setting g_heli_alternative_skin is left as it was.
void LoadHeliModelForMenu(int type);
// The mission after `mission` may be chosen on the monitor.
bool MonitorNextMissionOpen(int map, int mission, int progress_map, int progress_mission, bool dev);
// The tab under the mouse (0 mission, 1 helicopter, 2 back, 3 start) or -1; `lengths` are the
// labels' character counts.
int MonitorTabHover(int mx, int my, int w, int h, const int lengths[4]);
// Weather choice after a click (right +1, left -1, wrapping within 0..4) and its icon on the map.
int WeatherStep(int num, bool right);
int WeatherIcon(int map, int num);
// The weather icon of a mission: clouds and rain in 0..2, winter rain shifted, night icon 7.
int MissionWeatherIcon(float clouds, float rain, bool winter, double sun);
// The hours of the day (0..24) of a sun angle, (184.5 - sun) * 24 / 6.2831 wrapped into the
// day; any angle, however far outside the day, gives a time of it.
double SunHours(double sun);
// The clock of a sun angle: whole hours and minutes.
void SunClock(double sun, int& hours, int& minutes);
// The sun angle after holding a button over the clock (left: back, right: forward).
double SunStep(double sun, float step);
// Stars 0..3 of the statistics board.
int StatsRating(int missions, int crashes);
// Breaks a text at blanks into lines of at most n characters (20 lines of 79 at most); returns
// the number of lines.
int BreakDialogLines(const char* text, int n, char lines[20][80]);
