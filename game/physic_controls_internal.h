// Helpers shared by the flight-control blocks and the per-frame update: action values, the
// press latch and the power factor W. Internal to the flight update.
#pragma once

// Value 0..1 of an action of the action map (0 without a map).
float FlightAction(int action);
// A press is the rising edge of a value: true once when value > 0 and the latch is clear; the
// latch clears in a frame whose value is 0.
bool FlightPressed(bool& latch, float value);
// W = power_factor / mass * 0.22 of the flown type (0 for a type without mass).
float FlightPowerW();
