// The camera: the record, the camera matrix and the fly-by record.
#include "render.h"

t_camera cam = {};
dMatrix g_camera_matrix;
t_fakecam fakecam = {};
bool freecameraon = false;
float g_chase_distance = 0.0f;
