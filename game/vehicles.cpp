// The flown helicopter's global records: the type table, the helicopter record, the full-speed
// rotor and hook-gear models and the normal maps. Kept in a file of their own so that modules that
// only read them do not link the flight. Leans on the model record.
#include "vehicles.h"

t_vehicle vehicle[8];
TAV_Helicopter g_helicopter;

TAV_Ms3d_model g_model_smooth_rotor;
TAV_Ms3d_model g_model_smooth_rotor_add;
TAV_Ms3d_model g_model_smooth_back_rotor;
TAV_Ms3d_model g_model_smooth_back_rotor_add;
TAV_Ms3d_model g_model_rope_stuff;
GLuint vehnormal = 0;
GLuint vehnormalint = 0;
float g_real_engine_power = 0;
bool g_heli_alternative_skin = false;
int g_contact_force_mission_failed = 0;
