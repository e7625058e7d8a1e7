// The particle pool: first free slot, nothing at or below the sea, a full pool, reset.
#include <gtest/gtest.h>

#include "flares.h"

namespace {

TEST(FlarePool, AddsToTheFirstFreeSlot) {
  ResetFlares();
  AddFlare(3, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10);
  EXPECT_EQ(flare_count, 1);
  EXPECT_TRUE(flare[0].active);
  EXPECT_EQ(flare[0].kind, 3);
  EXPECT_EQ(flare[0].y, 2.0f);
  EXPECT_EQ(flare[0].wind, 10.0f);
  flare[0].active = 0;
  AddFlare(4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
  EXPECT_EQ(flare[0].kind, 4);
}

TEST(FlarePool, NothingAtOrBelowTheSea) {
  ResetFlares();
  AddFlare(1, 0, 0.0f, 0, 1, 1, 0, 0, 0, 0, 0);
  AddFlare(1, 0, -5.0f, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(flare_count, 0);
}

TEST(FlarePool, FullPoolTakesNoMore) {
  ResetFlares();
  for (int i = 0; i < MAX_FLARES + 10; i++) AddFlare(1, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0);
  EXPECT_EQ(flare_count, MAX_FLARES);
  ResetFlares();
  EXPECT_EQ(flare_count, 0);
  for (const auto& f : flare) EXPECT_FALSE(f.active);
}

}  // namespace
