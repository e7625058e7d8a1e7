// The shell's statically constructed tables: the model slots and the motion-blur matrices, built
// before main runs and destroyed by the runtime's exit handlers. Leans on the model and math types.
#include "TAV_Ms3d_model.h"
#include "dMatrix.h"
#include "startup.h"

TAV_Ms3d_model m_model[300];
TAV_Ms3d_model b_model[300];
TAV_Ms3d_model g_model_mission_target;
dMatrix g_mmatrix;
dMatrix g_amatrix;
