// Music cues: the action track drawn for a mission, and the success and failure jingles. Plays
// the slots of the music table through the engine's sound module.
#pragma once

// The music slot (1..6) of the current action track; 0 until the first ChangeMusicAction.
extern int actionmusic;

void ChangeMusicAction();
void PlayMusicAction();
void StopMusicAction();
void PlayMusicSuccess();
void PlayMusicFailed();
