// Building models of the maps (houses, harbour, hospital, fire station, lighthouse, base with
// hangars, fuel tanks and masts, movable props), the hangar scene's models, tree models and the
// model lists naming them.
#pragma once

namespace content {

// Building model slots ("#b_model" lines of the global model list).
enum BuildingSlot {
  kHouse = 1,
  kHouseLarge = 2,
  kBlock = 3,
  kHospital = 4,
  kHelipad = 5,
  kFireStation = 6,
  kLighthouse = 7,
  kHangar = 8,
  kStartPad = 9,
  kFuelTank = 10,
  kMast = 11,
  kPier = 12,
  kWarehouse = 13,
  kCrate = 14,
  kBarrel = 15,
  kContainer = 16,
  kBucket = 17,
  kTower = 18,
  kChurch = 19,
  kHouseRuin = 20,  // a house in ruins, which missions show in place of a town house
  kBuildingSlots = 21
};

void MakeBuildings();
// The committed model lists (global list and the six map lists).
void WriteModelLists();

}  // namespace content
