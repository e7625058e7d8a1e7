// The post-processing chain over the screen framebuffer textures. The steps leave the frame as
// it is for now; the post-processing renderer fills these functions.
#pragma once

void PP_AA();
void PP_HDR();
void PP_SSAO();
void PP_MaxBloom();
void PP_AfterEffects();
void PP_GodRays();
void PP_MotionBlur();
void PP_MotionBlur2();
void PP_RainGlass();
