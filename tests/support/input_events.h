// Device events pushed onto SDL's queue for the next event pump, as the window system would
// deliver them: key presses and releases, typed text and mouse buttons. Window 0 means any.
#pragma once

#include <cstdint>

namespace tavtest {

void PushKey(bool down, int scancode, int sym, uint16_t mod = 0, uint32_t window = 0);
// The same, stamped at `ms` of the caller's clock instead of SDL's (see TAV_SetPumpClock).
void PushKeyAt(uint32_t ms, bool down, int scancode, int sym, uint16_t mod = 0, uint32_t window = 0);
void PushText(const char* utf8, uint32_t window = 0);
void PushButton(bool down, int button, uint32_t window = 0);

}  // namespace tavtest
