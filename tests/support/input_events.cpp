// Device events for the event-pump tests; leans on SDL's event queue.
#include "input_events.h"

#include <SDL.h>

#include <cstdio>

namespace tavtest {

namespace {

// Builds the key event that both push functions share. Zero-initialising it leaves every field not
// set here at 0, including the timestamp and the repeat flag. The scancode and sym are cast
// through without any range check.
SDL_Event KeyEvent(bool down, int scancode, int sym, uint16_t mod, uint32_t window) {
  SDL_Event e = {};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = window;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = static_cast<SDL_Scancode>(scancode);
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

}  // namespace

void PushKey(bool down, int scancode, int sym, uint16_t mod, uint32_t window) {
  SDL_Event e = KeyEvent(down, scancode, sym, mod, window);
  // SDL_PushEvent stamps the event with SDL's clock. Its result is ignored, so if the queue is
  // full or a filter rejects the event, it is dropped silently.
  SDL_PushEvent(&e);
}

void PushKeyAt(uint32_t ms, bool down, int scancode, int sym, uint16_t mod, uint32_t window) {
  SDL_Event e = KeyEvent(down, scancode, sym, mod, window);
  e.key.timestamp = ms;
  // Added straight to the queue: SDL_PushEvent would stamp it with SDL's own clock.
  SDL_PeepEvents(&e, 1, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
}

void PushText(const char* utf8, uint32_t window) {
  SDL_Event e = {};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = window;
  // snprintf cuts text that is longer than the event's fixed buffer and always terminates it. The
  // cut is by bytes, so a multi-byte UTF-8 character can be split.
  snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
  SDL_PushEvent(&e);
}

void PushButton(bool down, int button, uint32_t window) {
  SDL_Event e = {};
  e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  e.button.windowID = window;
  e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // A button number above 255 wraps when cast to Uint8.
  e.button.button = static_cast<Uint8>(button);
  SDL_PushEvent(&e);
}

}  // namespace tavtest
