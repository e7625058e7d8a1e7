// The action map: a table of actions (rows) by input devices (columns). Each cell holds the input
// code bound on that device and a reader that measures it; an action's value is the first
// positive answer of the enabled columns in column order. Knows nothing of particular devices.
#pragma once

struct TAV_PlayerInputStateData;
typedef void (*TAV_PlayerInputReader)(TAV_PlayerInputStateData* cell);

struct TAV_PlayerInputStateData {
  char* name;            // optional owned label, null when none
  float x;               // written by readers of two-axis inputs (-1..1)
  float y;
  float angle;           // degrees, written by readers of two-axis inputs
  float value;           // last measured strength; > 0 means active
  int index;             // the bound input code, 0 = nothing bound
  TAV_PlayerInputReader callback;  // null = never consulted
};

class TAV_PlayerInput {
 public:
  int actions;
  int devices;
  bool* enabled;
  TAV_PlayerInputStateData** states;

  TAV_PlayerInput(int actions, int devices);
  ~TAV_PlayerInput();
  TAV_PlayerInput(const TAV_PlayerInput&) = delete;
  TAV_PlayerInput& operator=(const TAV_PlayerInput&) = delete;

  void Assign(int row, int col, TAV_PlayerInputReader reader);
  int GetIndex(int row, int col);
  void SetIndex(int row, int col, int code);
  float GetState(int row);
  float GetState(int row, float& angle, float& x, float& y);
  const char* GetStateName(int row, int col);
  void SetStateName(int row, int col, const char* text);
  bool GetStateEnabled(int col);
  void SetStateEnabled(int col, bool on);

 private:
  bool Valid(int row, int col) const;
};
