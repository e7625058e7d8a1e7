// The running mission's calls beyond the mission record: the composed failure text, part
// completion and steps with their passengers and voice-overs, the people walking away from the
// aircraft, the mission people's behaviour, the message-box wrapping and the sightseeing file.
// Leans on the mission record.
#pragma once

#include <cstddef>

#include "missions.h"

// The failure text shown when a part has none of its own.
void MissionFailureText(char* out, size_t size);

// Set once the running mission's success is booked; the goal test clears it while it runs.
extern bool g_mission_success_booked;

// The mission's rain, clouds or time of day (the live value, or 0 for the time, when the file
// leaves it unset) mapped into [lo, hi].
float MissionGetRain(float lo, float hi);
float MissionGetClouds(float lo, float hi);
float MissionGetTimeOfDay(float lo, float hi);

// Voice of the current part, or the mission's success voice; a missing file is logged and silent.
void PlayLectorForMissionPart(bool success);
// The people of the current target go back to their default animation.
void MissionPartActorDefaultAnimation();
// The people of the current target take animation anim (2 becomes 18 for zombies).
void MissionPartActorAnimation(int anim);
// Walks the people who left the aircraft to their go-to point, once a frame.
void MissionActorGoToTarget();
// Behaviour of the people of boarding parts, once a frame.
void MissionActorUpdate();
// The rescuer and the passenger on the hoist: their animation, the passenger reeled in.
void HoistFiguresUpdate();

// Breaks a message into lines of the box: "|" ends a line, the rest is cut at blanks near the
// width. Lines are stored with line feeds into out; returns the number of lines.
int DialogLabelWrap(const char* text, char* out, size_t size);

// The message box as last shown: its wrapped lines, their count and longest length, the timer,
// and a count of the frames it was shown in (read by tests and tools; no window needed).
struct t_dialog_label_state {
  char wrapped[2048] = "";
  int lines = 0;
  int longest = 0;
  float timer = 0;
  unsigned shown = 0;
};
extern t_dialog_label_state g_dialog_label;

// Marker animation: the angle in degrees and the pulse it gives the size.
extern float target_angle, target_msin;
// Opacity of a marker seen from distance d: nothing within 2.5, 0.75 from 10 on.
float MissionMarkerAlpha(float distance);
// The marker texture an open target of part p shows now, 0 for none.
GLuint MissionTargetMarker(const game_missions_part_t& p, const game_missions_target_t& t);
// A camera-facing marker with texture tex above p.
void RenderTargetPoint(dVector p, GLuint tex);
// Door markers of the helicopter or of the extra aircraft, shown to the pilot on foot.
void RenderTargetHeliDoor(GLuint tex);
void RenderTargetAirplaneDoor(GLuint tex);
// Where the door markers of craft stand (joints -1 are skipped) and their opacity: nothing within
// 1.25 of the pilot, 0.5625 from 5 on. The count drawn; 0 unless the pilot is on foot.
int MissionDoorMarkers(btRigidBody* craft, const int joints[2], dVector at[2], float alpha[2]);
// The pilot on foot at the workstation door while no mission runs: sets the zone flag and, on a
// new press of the use action, asks for the way back to the hangar (true: open the menu now).
bool MissionWorkstationUse();
// The older message box for text id's in-game line, wrapped at 30 characters; drawn only in
// mode 1. The game does not call it.
void DialogLabel(int id, float timer, int mode);
// Its wrapping: cut at the last blank at or before index 30; returns the number of lines.
int DialogLabelIdWrap(const char* text, char* out, size_t size);

// Resets the current map's sightseeing points and reads its sights.txt.
void InitSightseeingFile();
// One sights.txt line.
void ReadSightseeingArgs(char* line, int length);
// "#point" lines read for the current map.
extern int maxsspoints;
