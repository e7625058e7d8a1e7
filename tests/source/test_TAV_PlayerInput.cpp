// The action map: empty maps, range checks, and the column rules of GetState (first enabled
// positive column wins, negatives and disabled columns skipped, later readers not called),
// checked with readers that count their calls.
#include <gtest/gtest.h>

#include "TAV_PlayerInput.h"

namespace {

// Each reader reports the value stored for its column and counts its calls.
float g_values[4];
int g_calls[4];
template <int C>
void Reader(TAV_PlayerInputStateData* cell) {
  g_calls[C]++;
  cell->value = g_values[C];
  cell->x = 0.1f * (C + 1);
  cell->y = -0.1f * (C + 1);
  cell->angle = 10.0f * (C + 1);
}

void Reset(float a, float b, float c, float d) {
  g_values[0] = a;
  g_values[1] = b;
  g_values[2] = c;
  g_values[3] = d;
  for (int& n : g_calls) n = 0;
}

TEST(ActionMap, EmptyMapsAnswerZeroAndIgnoreSetters) {
  const int shapes[][2] = {{0, 3}, {32, 0}, {-1, 4}, {0, 0}};
  for (const auto& s : shapes) {
    TAV_PlayerInput map(s[0], s[1]);
    EXPECT_EQ(map.actions, 0);
    EXPECT_EQ(map.devices, 0);
    map.Assign(0, 0, Reader<0>);
    map.SetIndex(0, 0, 5);
    map.SetStateName(0, 0, "x");
    map.SetStateEnabled(0, true);
    EXPECT_EQ(map.GetIndex(0, 0), 0);
    EXPECT_EQ(map.GetState(0), 0.0f);
    EXPECT_EQ(map.GetStateName(0, 0), nullptr);
    EXPECT_FALSE(map.GetStateEnabled(0));
  }
}

TEST(ActionMap, ConstructionAndRangeChecks) {
  TAV_PlayerInput map(2, 3);
  ASSERT_EQ(map.actions, 2);
  ASSERT_EQ(map.devices, 3);
  for (int c = 0; c < 3; c++) EXPECT_TRUE(map.GetStateEnabled(c));
  for (int r = 0; r < 2; r++)
    for (int c = 0; c < 3; c++) {
      EXPECT_EQ(map.GetIndex(r, c), 0);
      EXPECT_EQ(map.states[r][c].callback, nullptr);
      EXPECT_EQ(map.states[r][c].name, nullptr);
      EXPECT_EQ(map.states[r][c].value, 0.0f);
    }
  const int bad[][2] = {{-1, 0}, {2, 0}, {0, -1}, {0, 3}};
  for (const auto& b : bad) {
    map.SetIndex(b[0], b[1], 9);
    map.Assign(b[0], b[1], Reader<0>);
    EXPECT_EQ(map.GetIndex(b[0], b[1]), 0);
  }
  map.SetIndex(1, 2, 77);
  EXPECT_EQ(map.GetIndex(1, 2), 77);
  EXPECT_EQ(map.GetState(-1), 0.0f);
  EXPECT_EQ(map.GetState(2), 0.0f);
  EXPECT_FALSE(map.GetStateEnabled(3));
  map.SetStateEnabled(-1, false);
  for (int c = 0; c < 3; c++) EXPECT_TRUE(map.GetStateEnabled(c));
}

struct ColumnCase {
  float values[4];
  bool enabled[4];
  float expected;
  int calls[4];  // how often each column's reader ran
};

TEST(ActionMap, ColumnRules) {
  const ColumnCase cases[] = {
      // first positive column wins; later readers are not called
      {{0.3f, 0.9f, 0, 0}, {true, true, true, true}, 0.3f, {1, 0, 0, 0}},
      {{0, 0.9f, 0.3f, 0}, {true, true, true, true}, 0.9f, {1, 1, 0, 0}},
      // negative is inactive: the next column is asked
      {{-0.5f, 0, 0.4f, 1}, {true, true, true, true}, 0.4f, {1, 1, 1, 0}},
      // a disabled column is never called, even with a reader and a binding
      {{0.7f, 0, 0, 0.2f}, {false, true, true, true}, 0.2f, {0, 1, 1, 1}},
      // nothing active: every enabled reader asked once, 0 returned
      {{0, -1, 0, 0}, {true, true, false, true}, 0.0f, {1, 1, 0, 1}},
  };
  for (const ColumnCase& c : cases) {
    TAV_PlayerInput map(1, 4);
    map.Assign(0, 0, Reader<0>);
    map.Assign(0, 1, Reader<1>);
    map.Assign(0, 2, Reader<2>);
    map.Assign(0, 3, Reader<3>);
    for (int col = 0; col < 4; col++) map.SetStateEnabled(col, c.enabled[col]);
    Reset(c.values[0], c.values[1], c.values[2], c.values[3]);
    EXPECT_FLOAT_EQ(map.GetState(0), c.expected);
    for (int col = 0; col < 4; col++) EXPECT_EQ(g_calls[col], c.calls[col]) << col;
  }
}

TEST(ActionMap, CellsWithoutReaderAreSkippedAndNothingIsCached) {
  TAV_PlayerInput map(3, 3);
  map.Assign(1, 2, Reader<2>);
  Reset(0, 0, 0.5f, 0);
  EXPECT_EQ(map.GetState(0), 0.0f);
  EXPECT_EQ(map.GetState(1), 0.5f);
  EXPECT_EQ(map.GetState(1), 0.5f);
  EXPECT_EQ(g_calls[2], 2);
  g_values[2] = 0;
  EXPECT_EQ(map.GetState(1), 0.0f);
}

TEST(ActionMap, FourArgumentStateHandsOutLastConsultedCell) {
  TAV_PlayerInput map(1, 4);
  map.Assign(0, 0, Reader<0>);
  map.Assign(0, 1, Reader<1>);
  map.Assign(0, 3, Reader<3>);
  float angle = -1, x = -1, y = -1;
  Reset(0, 0.6f, 0, 0);
  EXPECT_FLOAT_EQ(map.GetState(0, angle, x, y), 0.6f);
  EXPECT_FLOAT_EQ(angle, 20.0f);
  EXPECT_FLOAT_EQ(x, 0.2f);
  Reset(0, 0, 0, 0);
  EXPECT_EQ(map.GetState(0, angle, x, y), 0.0f);
  EXPECT_FLOAT_EQ(angle, 40.0f);  // the last enabled column with a reader
  EXPECT_FLOAT_EQ(y, -0.4f);
}

TEST(ActionMap, StateNames) {
  TAV_PlayerInput map(1, 1);
  EXPECT_EQ(map.GetStateName(0, 0), nullptr);
  map.SetStateName(0, 0, "Lift");
  EXPECT_STREQ(map.GetStateName(0, 0), "Lift");
  map.SetStateName(0, 0, "");
  EXPECT_STREQ(map.GetStateName(0, 0), "Lift");
  map.SetStateName(0, 0, nullptr);
  EXPECT_STREQ(map.GetStateName(0, 0), "Lift");
  map.SetStateName(0, 0, "Sink");
  EXPECT_STREQ(map.GetStateName(0, 0), "Sink");
  EXPECT_EQ(map.GetStateName(0, 1), nullptr);
}

}  // namespace
