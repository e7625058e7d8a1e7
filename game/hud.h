// What lies over the finished 3-D picture: the on-screen message console, mission hints, the
// controls help, the clock, flight statistics, the fly-by caption, the free-flight tutorial, the
// restart hint, warning sounds, the developer statistics overlay, and the cockpit instruments
// (the panel rendered into the cockpit texture and the screen HUD). Leans on the fonts and screen
// quads, the texture and sound slots, the helicopter and pilot state, the missions and the
// localized texts.
#pragma once

#include <cstddef>

#include "dMatrix.h"

// ---- On-screen console ----
struct t_console_line {
  char text[100];
  float value;  // line 0: slide-in (100 on a push, down to 0); line 1: visibility (5 down to 0)
};
#define CONSOLE_LINES 10
extern t_console_line console[CONSOLE_LINES];  // 0 newest, 9 oldest
extern float nextconsoletext;                  // repeat guard: 200 on a push, down to 0

// Pushes a message (ignored while the pilot is on foot or the rotor spins up).
void AddTextToConsole(const char* text);
// The push itself, without the pilot and rotor conditions.
void ConsolePush(const char* text);
// One frame of the console's timers (slide and visibility) after drawing.
void ConsoleAdvance(float rt);
// Draw parameters of console line i for the current timers: whether it is drawn, its alpha and its
// y as a fraction of the screen height (before truncation).
bool ConsoleLine(int i, float& alpha, float& y_fraction);
// Empties the console: every text and the timers.
void ConsoleClear();
// The console follows the mission part: `part` is the running part's index while a mission runs,
// -1 otherwise. When it differs from the last call the console is emptied, so that a finished
// part's messages do not stay over the next part's.
void ConsoleFollowMissionPart(int part);

// ---- Tutorial (free flight) ----
extern float timeremaining;      // frame units accumulated over the timed steps
extern float remmouseangle;      // mouse look accumulated for step 0
extern char txtv[400];           // text of the current step
extern float nexttutorialdelay;  // frame units before a new step's text is shown
extern float dialog[2];          // [0]: text-box timer, 300 when shown, down to 0

// What the tutorial rules read of the world in one frame.
struct t_tutorial_input {
  float rotor_spin;    // g_heli_add_rot_accelerate
  float height;        // above the ground under the helicopter
  float velocity_sum;  // forward plus sideways body velocity of the fuselage
  float dialog_time;   // dialog[0]
  float rt;
};
// The automatic transitions of one frame (several may follow in one frame); returns the new step
// and raises timeremaining; sets *done when the tutorial finishes.
int TutorialAdvance(int step, const t_tutorial_input& in, bool* done);
// The text of a step (0..16) with the bound key names; "" for other steps.
void TutorialText(int step, char* out, size_t size);
// The text side of one tutorial frame: a new text (dialog 300, delay 10) when the step rose
// above the last shown one, then the delay; true when the text box is to be drawn this frame.
bool TutorialTextFrame(float rt);
// One frame of the tutorial: transitions, text and text box.
void UpdateTutorial();

// ---- Flight statistics, warnings, overlay switches ----
extern int timerlotu;        // last second value of the clock
extern float xlotu, zlotu;   // last aircraft x and z
extern float nextwarnsound;  // frame units until the next warning may sound
extern bool ingame_help;     // controls help shown
extern bool but_esc;         // Esc held (the pause menu is not reopened by the same press)
extern bool showstats;       // developer statistics overlay
extern int ble1, ble2, ble3; // developer tuning counters

// One frame of the flight statistics: a flown second when the clock's seconds change (stats[0]),
// and the ground distance from the last position (stats[6]); a jump of 100 units or more in one
// frame is a teleport (level start, reset, quick load) and is not counted.
void FlightStatistics(int seconds, float x, float z);

// Whether this frame redraws the cockpit panel texture: every frame in the cockpit view; outside it,
// where the panel shows only through the canopy, once the frame units in *since reach 15 (a quarter
// of a second). rt is this frame's units; *since counts the units since the last redraw.
bool PanelRefreshDue(bool cockpit, float rt, float* since);

// Time of day from the sun angle (radians, a day is 2 pi): (184.5 - sun) * 24 / 6.2831 hours,
// wrapped into the day (SunHours).
void SunToClock(double sun, int& hours, int& minutes, int& seconds);

// The in-game text index of a mission part's hint (shown near its point), -1 for none.
struct game_missions_part_t;
int MissionHintIndex(const game_missions_part_t& part);

// The overlay stage closed by "ending stuff: " and the developer statistics drawn after it.
void RenderEndingStuff();
void RenderDeveloperStats();

// ---- Cockpit instruments ----
extern int hudposition;    // 0 lower right, 1 raised, 2 no HUD
extern float remrotspeed;  // heading of the previous panel frame (turn indicator)
extern float speedscale;   // speed display factor (3250)

// The values the instruments show for one body state.
struct t_instrument_readout {
  float heading, pitch, roll;  // body angles in degrees (heading x, pitch y, roll z)
  float side, forward;         // body-frame velocity: sideways (x) and forward (z)
  float vertical;              // world vertical velocity
  float altitude;              // above ground, the sea counting as 0
};
t_instrument_readout InstrumentReadout(const dMatrix& body, const dVector& velocity,
                                       float land_height);
// Speed face text for a readout value (already scaled): " %03.0f", "{%03.0f" or "}%03.0f".
void SpeedText(float value, char* out, size_t size);
// Altimeter needle angle in degrees and its text "ALT:%03.0f".
float AltimeterNeedle(float altitude);
void AltitudeText(float altitude, char* out, size_t size);
// Turn indicator: the aircraft symbol's roll (clamped to +-30) and the ball's offset in pixels.
float TurnRoll(float roll);
float TurnBall(float rate, int width);
// Vertical-speed needle angle of the torque face.
float VerticalNeedle(float vertical);
// Clock needle angles (whole-number arithmetic) of DrawClock.
int ClockHourNeedle(int hours, int minutes);
int ClockMinuteNeedle(int minutes);

// What the panel's and the HUD's instruments are given for one readout. The aeroplane shows its
// attitude with pitch and roll exchanged, and its speed with forward and side exchanged on the HUD.
struct t_panel_values {
  float att_roll, att_pitch, att_heading;            // DrawAngMeter2
  float speed_forward, speed_side, speed_total;      // DrawSpeedMeter2
  float altitude;                                    // DrawAltiMeter
  float compass;                                     // DrawCompass
  float turn_roll, turn_rate;                        // DrawTurnCockpit
  float torque;                                      // DrawTrnMeter2
};
t_panel_values PanelValues(const t_instrument_readout& r, bool plane, float previous_heading, float rt,
                           float collective);
struct t_hud_values {
  float speed_forward, speed_side, speed_total;  // DrawSpeedMeter
  float torque, altitude;                        // DrawTrnMeter
  float att_roll, att_pitch, att_heading;        // DrawAngMeter
};
// torque_input: the helicopter's collective x engine power - 50 + rotor spin x 50 / 20, or the
// aeroplane's throttle mapped to -50..50.
t_hud_values HudValues(const t_instrument_readout& r, bool plane, float torque_input);

void DrawCockpitCircles(bool toTexture, int hours, int minutes, int seconds);
// Lays the panel's background into `panel`, the colour target of the bound framebuffer, and clears
// the depth when the depth test is on: as a clear to the clear colour with the background picture
// and the panel's static layers drawn over it in the state in force. The composed picture is kept
// and copied on later calls while that state stays the same; the copy leaves the panel's smaller
// levels to the caller (glGenerateMipmapEXT once the panel is drawn). FreePanelBackground frees
// the kept picture.
void DrawPanelBackground(unsigned int panel);
void FreePanelBackground();
// The panel layers that never move and that no moving layer lies under (the attitude instrument's
// backing, the altimeter's face save where the attitude's moving layers may reach); the
// instruments drawn after the background leave them out.
void DrawPanelStaticLayers();
void DrawTimMeter(float heading, int hours, int minutes, int seconds);
void DrawAngMeter2(float roll, float pitch, float heading);
void DrawSpeedMeter2(float forward, float side, float total);
// Of its face, only the part that the attitude's moving layers may reach over (the rest lies in the
// panel's background).
void DrawAltiMeter(float altitude);
void DrawCompass(float angle);
void DrawTurnCockpit(float roll, float rate);
void DrawTrnMeter2(float value);
void DrawSpeedMeter(float forward, float side, float total);
void DrawAutohoverIcon();
void DrawTrnMeter(float value, float altitude);
void DrawAngMeter(float roll, float pitch, float heading);
void DrawClock(int hours, int minutes, int seconds);
