// Fade-and-act state and the per-frame update's shared globals, kept apart from the update itself
// so the shell, the HUD and the developer tools read them without linking the flight code.
#include "physic_update.h"

uint8_t g_game_fade_status = 0;
bool g_game_fade_done = false;
float g_game_fade = 0.0f;
float g_game_fade_speed = 0.05f;
int32_t g_game_fade_action = GAME_FADE_ACTION_NONE;
unsigned int g_game_fade_texture = 0;

float g_physic_time = 0.0f;
float cammove[4] = {0.0f, 0.0f, 0.0f, 0.0f};

float g_perspective = 60.0f;
float g_perspective_speed = 1.0f;
float s_enginestart = 0.0f;
float s_enginestop = 0.0f;
float g_heli_add_rot_accelerate = 0.0f;
float g_heli_add_rot = 0.0f;
float returntolevel = 0.0f;
int32_t engineonoffsound = 0;
float g_rot_x = 0.0f, g_rot_y = 0.0f;
int32_t txm = 0, tym = 0;
int32_t g_mouse_x = 0, g_mouse_y = 0;
float g_mouse_speed_x = 0.0f, g_mouse_speed_y = 0.0f;
int xmouse = 0, ymouse = 0;
