// Deferred point lights: the table exists; the passes draw nothing yet. The lighting renderer
// fills these functions.
#include "deferredlight.h"

TAV_Light g_light[MAX_LIGHTS];
int g_light_max = 0;
bool g_visible_light = false;
GLuint gt_deferred_light = 0;

void DeferredLightsRenderNormal() {}
void DeferredLightsRender() {}
void DeferredLightsRenderQuad() {}
