// The screen render targets that the start-up makes, made for a test or benchmark at a chosen size:
// the screen and small framebuffers with their depth renderbuffers, the screen-size frame,
// ping-pong, bloom, depth and rain-on-glass textures and the small bloom, blur, ray and
// ambient-occlusion textures. Sets scwidth, scheight, rozmx and rozmy (small = 0.35 of the screen)
// and the window size the deferred lights draw to. Needs a current GL context with framebuffer
// objects.
#pragma once

namespace tavtest {

// False when framebuffer objects are missing; the previous set is freed first.
bool MakeScreenTargets(int width, int height);
// Frees them and restores the sizes that were in force before MakeScreenTargets.
void FreeScreenTargets();

// The scene of the light tests: a dark grey wall across the whole view 20 units ahead of the eye,
// drawn into the frame and its depth with the game's perspective (g_perspective, minpersp,
// maxpersp) and the camera at the origin looking down -z; the frustum is updated for that view.
void DrawWallScene();

// The post-process chain in the frame loop's order (without its own overlays), with the screen
// framebuffer bound and the orthographic screen projection the frame loop sets.
void RunPostProcessChain();

}  // namespace tavtest
