// The post-process chain over the screen framebuffer: edge anti-aliasing, ambient-occlusion
// darkening, bloom with lens orbs, depth of field and colour grading (TV noise in cinematic mode),
// god rays and camera motion blur, each leaving its result in textureframe; also the rain-on-glass
// frame capture and the tone-mapping constants. Every step's render targets are checked for
// completeness on first use; a step whose targets fail is switched off with a log line and the
// frame goes on without it.
#pragma once

extern float avgluminance;   // average luminance of the tone mapping (0.5)
extern float hdrbrightness;  // HDR brightness constant (0.8)
extern float timer;          // TV-noise phase of the cinematic after-effects, -0.3..1.3

void PP_AA();
void PP_HDR();
void PP_SSAO();
void PP_MaxBloom();
void PP_AfterEffects();
void PP_GodRays();
void PP_MotionBlur();
void PP_MotionBlur2();
void PP_RainGlass();
void PP_ToneMapping();
// The frame's chain in order: anti-aliasing, HDR constants, then with blending and alpha test on
// ambient occlusion, bloom, after-effects and god rays.
void PP_Chain();

// The steps that may be switched off by a failed target check.
enum PostProcessStep { PP_STEP_AA, PP_STEP_SSAO, PP_STEP_BLOOM, PP_STEP_AFTER_EFFECTS,
                       PP_STEP_GOD_RAYS, PP_STEP_MOTION_BLUR, PP_STEP_RAIN_GLASS,
                       PP_STEP_TONE_MAPPING, PP_STEP_COUNT };
// False once the step's targets were found incomplete (they are checked again when any of the
// screen targets is remade).
bool PostProcessStepOn(PostProcessStep step);

// The window frame picture as the window copy reads it, stretched over the screen once into a
// screen-size texture read texel for texel (0 when no framebuffer can build it). Rebuilt when the
// picture or the screen size changes; leaves the window framebuffer bound when it builds.
unsigned int PP_ScreenFramePicture(unsigned int picture);
void PP_FreeScreenFramePicture();
