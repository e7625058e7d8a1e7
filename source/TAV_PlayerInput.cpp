// The action map: rows of actions by columns of devices, each cell a bound code and its reader.
// Leans on nothing but the C library.
#include "TAV_PlayerInput.h"

#include <cstdlib>
#include <cstring>
#include <new>

// Counts below one leave an empty object: actions and devices stay 0 and both pointers stay null,
// so Valid fails and every accessor returns its default.
TAV_PlayerInput::TAV_PlayerInput(int action_count, int device_count)
    : actions(0), devices(0), enabled(nullptr), states(nullptr) {
  if (action_count < 1 || device_count < 1) return;
  enabled = new (std::nothrow) bool[(size_t)device_count];
  states = new (std::nothrow) TAV_PlayerInputStateData*[(size_t)action_count];
  // If either allocation fails, both are freed (delete[] of null does nothing) and the object is
  // left empty, the same as with bad counts.
  if (!enabled || !states) {
    delete[] enabled;
    delete[] states;
    enabled = nullptr;
    states = nullptr;
    return;
  }
  for (int c = 0; c < device_count; c++) enabled[c] = true;
  for (int r = 0; r < action_count; r++) {
    states[r] = new (std::nothrow) TAV_PlayerInputStateData[(size_t)device_count];
    if (!states[r]) {
      // A failed row frees the rows already made, so a partial table is never kept.
      for (int k = 0; k < r; k++) delete[] states[k];
      delete[] states;
      delete[] enabled;
      states = nullptr;
      enabled = nullptr;
      return;
    }
    // Zeroing gives each cell no name, no reader, code 0 and zero readings.
    memset(states[r], 0, sizeof(TAV_PlayerInputStateData) * (size_t)device_count);
  }
  // The counts are set only after every allocation has succeeded, because Valid and the destructor
  // loop over them.
  actions = action_count;
  devices = device_count;
}

TAV_PlayerInput::~TAV_PlayerInput() {
  if (states) {
    for (int r = 0; r < actions; r++) {
      for (int c = 0; c < devices; c++) {
        // Names come from malloc in SetStateName, so they are released with free.
        free(states[r][c].name);
        states[r][c].name = nullptr;
        states[r][c].callback = nullptr;
      }
      delete[] states[r];
    }
    delete[] states;
  }
  delete[] enabled;
  states = nullptr;
  enabled = nullptr;
  actions = 0;
  devices = 0;
}

bool TAV_PlayerInput::Valid(int row, int col) const {
  return states && row >= 0 && row < actions && col >= 0 && col < devices;
}

void TAV_PlayerInput::Assign(int row, int col, TAV_PlayerInputReader reader) {
  if (Valid(row, col)) states[row][col].callback = reader;
}

int TAV_PlayerInput::GetIndex(int row, int col) {
  return Valid(row, col) ? states[row][col].index : 0;
}

void TAV_PlayerInput::SetIndex(int row, int col, int code) {
  if (Valid(row, col)) states[row][col].index = code;
}

float TAV_PlayerInput::GetState(int row) {
  if (!states || row < 0 || row >= actions || devices <= 0) return 0.0f;
  // Columns are tried in order. A cell is read only when it has a reader and its column is
  // enabled, and the first positive value wins. Example: column 0 reads 0 and column 1 reads 0.7,
  // so the result is 0.7 and column 2 is never read, keeping its old values.
  for (int c = 0; c < devices; c++) {
    TAV_PlayerInputStateData* cell = &states[row][c];
    if (!cell->callback || !enabled[c]) continue;
    cell->callback(cell);
    if (cell->value > 0.0f) return cell->value;
  }
  return 0.0f;
}

float TAV_PlayerInput::GetState(int row, float& angle, float& x, float& y) {
  if (!states || row < 0 || row >= actions || devices <= 0) return 0.0f;
  for (int c = 0; c < devices; c++) {
    TAV_PlayerInputStateData* cell = &states[row][c];
    if (!cell->callback || !enabled[c]) continue;
    cell->callback(cell);
    // Each consulted cell overwrites the outputs, so they end with the winning cell's values, or
    // the last consulted cell's when none is positive. They stay untouched when no cell is
    // consulted.
    angle = cell->angle;
    x = cell->x;
    y = cell->y;
    if (cell->value > 0.0f) return cell->value;
  }
  return 0.0f;
}

const char* TAV_PlayerInput::GetStateName(int row, int col) {
  return Valid(row, col) ? states[row][col].name : nullptr;
}

void TAV_PlayerInput::SetStateName(int row, int col, const char* text) {
  // Null or empty text keeps the old name. The copy is made before the old name is freed, so a
  // failed malloc keeps it too.
  if (!Valid(row, col) || !text || !text[0]) return;
  const size_t n = strlen(text);
  char* copy = (char*)malloc(n + 1);
  if (!copy) return;
  memcpy(copy, text, n + 1);
  free(states[row][col].name);
  states[row][col].name = copy;
}

bool TAV_PlayerInput::GetStateEnabled(int col) {
  // Out-of-range columns and an empty object read as disabled.
  return enabled && col >= 0 && col < devices ? enabled[col] : false;
}

void TAV_PlayerInput::SetStateEnabled(int col, bool on) {
  if (enabled && col >= 0 && col < devices) enabled[col] = on;
}
