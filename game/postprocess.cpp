// The post-processing chain: every step leaves the frame unchanged for now. The
// post-processing renderer fills these functions.
#include "postprocess.h"

void PP_AA() {}
void PP_HDR() {}
void PP_SSAO() {}
void PP_MaxBloom() {}
void PP_AfterEffects() {}
void PP_GodRays() {}
void PP_MotionBlur() {}
void PP_MotionBlur2() {}
void PP_RainGlass() {}
