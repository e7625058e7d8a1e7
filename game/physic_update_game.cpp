// The per-frame game update. (Being filled in.)
#include "physic_update.h"
#include "physic_controls.h"

void UpdateGame() {}
void UpdatePhysic(float) {}
void RenderFade() {}
float CamMovementX() { return 0.0f; }
float CamMovementY() { return 0.0f; }
void GameFadeRequest(int action, float speed, unsigned int texture) {
  g_game_fade_status = 1;
  g_game_fade_speed = speed;
  g_game_fade_action = action;
  g_game_fade_texture = texture;
}
void GameFadeRunAction(int, float) {}
void GameFadeClear() {}
void GameCrashUpdate() {}
void GameTreeContactUpdate() {}
void GameRotorWashUpdate() {}
void GameWreckSmokeUpdate() {}
void FlightControlKeys() {}
void FlightControlTilt(float) {}
void FlightControlEngineSwitch() {}
void FlightControlUpdate() {}
void FlightControlDamping(float) {}
void FlightLiftFactors(float, float, float, float& k_up, float& k_lift) { k_up = k_lift = 1.0f; }
void FlightControlClearLatches() {}
