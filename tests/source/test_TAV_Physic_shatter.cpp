// Voronoi shatter and hull reduction: the corners of a region bounded by planes, seeds splitting
// a box (plain, turned and moved) into pieces whose masses add up to volume x density, one seed
// and repeated seeds, freeing the pieces, and the extreme points a reduced hull keeps. Headless.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TAV_Physic.h"
#include "physic_world.h"

namespace {

using tavtest::PhysicWorld;

// Copies a brace list into the aligned array that TAV_PhysicVoronoiBBShatter takes, so a test can
// write its seeds inline.
btAlignedObjectArray<btVector3> Seeds(std::initializer_list<btVector3> list) {
  btAlignedObjectArray<btVector3> out;
  for (const btVector3& p : list) out.push_back(p);
  return out;
}

// Adds up the masses of the pieces of the last shatter by inverting each inverse mass. A piece
// with inverse mass zero counts as zero instead of dividing by zero. It reads the library's own
// piece list, so call it between a shatter and TAV_PhysicVoronoiFree.
float MassSum() {
  float sum = 0;
  for (int i = 0; i < TAV_PhysicVoronoiNumPieces(); i++) {
    btRigidBody* body = TAV_PhysicVoronoiPiece(i);
    sum += body->getInvMass() > 0 ? 1.0f / body->getInvMass() : 0.0f;
  }
  return sum;
}

TEST(VoronoiShatter, CubePlanesGiveEightCorners) {
  btAlignedObjectArray<btVector3> planes;
  const btVector3 normals[6] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  for (const btVector3& n : normals) {
    btVector3 p = n;
    p.setW(-1);  // |x| <= 1 along each axis
    planes.push_back(p);
  }
  btAlignedObjectArray<btVector3> corners;
  // The set starts with a stray 99 and ends with six entries, so the call replaces its contents
  // rather than adding to them.
  std::set<unsigned int> used = {99};
  TAV_PhysicGetVerticesInsidePlanes(planes, corners, used);
  ASSERT_EQ(corners.size(), 8);
  EXPECT_EQ(used.size(), 6u);
  for (int i = 0; i < corners.size(); i++)
    for (int k = 0; k < 3; k++) EXPECT_NEAR(std::fabs(corners[i][k]), 1.0f, 1e-5f);
  // A plane cutting everything away leaves no corner.
  btVector3 away(1, 0, 0);
  // Read as n·p + w <= 0 like the cube planes, this asks x <= -5 while the -x plane asks x >= -1,
  // so no point satisfies both. Corners and the set must both come back emptied, not left holding
  // the first call's results.
  away.setW(5);
  planes.push_back(away);
  TAV_PhysicGetVerticesInsidePlanes(planes, corners, used);
  EXPECT_EQ(corners.size(), 0);
  EXPECT_TRUE(used.empty());
}

// lo and hi bound the box in its own frame. rotation and then move place it in the world. seeds
// are box-local and are converted before the call. pieces is the expected count once duplicate
// seeds merge.
struct ShatterCase {
  const char* name;
  btVector3 lo, hi;
  btQuaternion rotation;
  btVector3 move;
  std::vector<btVector3> seeds;  // box-local
  int pieces;
};

TEST(VoronoiShatter, SeedsSplitBoxesIntoPiecesOfTheirVolume) {
  const float density = 3.0f;
  const ShatterCase cases[] = {
      {"two seeds in a unit box", {0, 0, 0}, {1, 1, 1}, btQuaternion::getIdentity(), {0, 0, 0},
       {{0.25f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}}, 2},
      {"repeated seed counts once", {0, 0, 0}, {1, 1, 1}, btQuaternion::getIdentity(), {0, 0, 0},
       {{0.25f, 0.5f, 0.5f}, {0.25f, 0.5f, 0.5f}, {0.75f, 0.5f, 0.5f}}, 2},
      {"four seeds, turned and moved box", {-1, -2, -3}, {1, 2, 3},
       btQuaternion(btVector3(0, 1, 0), 0.7f), {10, 5, -4},
       {{-0.5f, -1, -1}, {0.5f, 1, 1}, {0.3f, -1.2f, 2}, {-0.6f, 1.5f, -2}}, 4},
  };
  for (const ShatterCase& c : cases) {
    SCOPED_TRACE(c.name);
    PhysicWorld world;
    btAlignedObjectArray<btVector3> seeds;
    // Seeds go through the same rotation and move as the box, so the shatter gets world seeds
    // while lo and hi stay local.
    for (const btVector3& s : c.seeds) seeds.push_back(quatRotate(c.rotation, s) + c.move);
    TAV_PhysicVoronoiBBShatter(world.world(), seeds, c.lo, c.hi, c.rotation, c.move, density);
    ASSERT_EQ(TAV_PhysicVoronoiNumPieces(), c.pieces);
    EXPECT_EQ(world.world()->getNumCollisionObjects(), c.pieces);
    const btVector3 size = c.hi - c.lo;
    // The unit box at density 3 gives mass 3. The turned box, 2 x 4 x 6 = 48, gives 144. The
    // tolerance is relative, a thousandth of the sum.
    EXPECT_NEAR(MassSum(), size.x() * size.y() * size.z() * density, 1e-3f * MassSum());
    for (int i = 0; i < TAV_PhysicVoronoiNumPieces(); i++) {
      btRigidBody* body = TAV_PhysicVoronoiPiece(i);
      ASSERT_EQ(body->getCollisionShape()->getShapeType(), CONVEX_HULL_SHAPE_PROXYTYPE);
      // Each piece sits inside the box.
      const btVector3 local =
          quatRotate(c.rotation.inverse(), body->getWorldTransform().getOrigin() - c.move);
      // The piece origin is taken back into box space by undoing move and then rotation. Each axis
      // must lie strictly between lo and hi.
      for (int k = 0; k < 3; k++) {
        EXPECT_GT(local[k], c.lo[k]);
        EXPECT_LT(local[k], c.hi[k]);
      }
    }
    // Freeing must take the pieces out of the world and empty the list, or the next case would
    // start with leftover pieces.
    TAV_PhysicVoronoiFree(world.world());
    EXPECT_EQ(TAV_PhysicVoronoiNumPieces(), 0);
    EXPECT_EQ(world.world()->getNumCollisionObjects(), 0);
  }
}

TEST(VoronoiShatter, TwoSeedsCutAlongTheirBisector) {
  PhysicWorld world;
  TAV_PhysicVoronoiBBShatter(world.world(), Seeds({{0.2f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}}),
                             btVector3(0, 0, 0), btVector3(1, 1, 1), btQuaternion::getIdentity(),
                             btVector3(0, 0, 0), 1.0f);
  ASSERT_EQ(TAV_PhysicVoronoiNumPieces(), 2);
  // The bisector is x = 0.4: pieces of 0.4 and 0.6.
  const float m0 = 1.0f / TAV_PhysicVoronoiPiece(0)->getInvMass();
  const float m1 = 1.0f / TAV_PhysicVoronoiPiece(1)->getInvMass();
  EXPECT_NEAR(m0, 0.4f, 1e-4f);
  EXPECT_NEAR(m1, 0.6f, 1e-4f);
  // Each origin is the centroid of its slab: 0.2 for 0..0.4 and 0.7 for 0.4..1. For the second
  // piece this is not its seed at 0.6.
  EXPECT_NEAR(TAV_PhysicVoronoiPiece(0)->getWorldTransform().getOrigin().x(), 0.2f, 1e-4f);
  EXPECT_NEAR(TAV_PhysicVoronoiPiece(1)->getWorldTransform().getOrigin().x(), 0.7f, 1e-4f);
  // The pieces fall like ordinary bodies.
  for (int i = 0; i < 30; i++) world.Frame();
  // The first piece starts at y 0.5, the middle of the box. After 30 frames of the world's gravity
  // it is below 0.4.
  EXPECT_LT(TAV_PhysicVoronoiPiece(0)->getWorldTransform().getOrigin().y(), 0.4f);
  TAV_PhysicVoronoiFree(world.world());
}

TEST(VoronoiShatter, OneSeedOrNoWorldMakesNothing) {
  PhysicWorld world;
  TAV_PhysicVoronoiBBShatter(world.world(), Seeds({{0.5f, 0.5f, 0.5f}}), btVector3(0, 0, 0),
                             btVector3(1, 1, 1), btQuaternion::getIdentity(), btVector3(0, 0, 0),
                             1.0f);
  EXPECT_EQ(TAV_PhysicVoronoiNumPieces(), 0);
  // The same seed twice is still one seed.
  TAV_PhysicVoronoiBBShatter(world.world(), Seeds({{0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f}}),
                             btVector3(0, 0, 0), btVector3(1, 1, 1), btQuaternion::getIdentity(),
                             btVector3(0, 0, 0), 1.0f);
  EXPECT_EQ(TAV_PhysicVoronoiNumPieces(), 0);
  // Two distinct seeds make a valid split, but with no world the call must make no pieces at all.
  TAV_PhysicVoronoiBBShatter(nullptr, Seeds({{0.2f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}}),
                             btVector3(0, 0, 0), btVector3(1, 1, 1), btQuaternion::getIdentity(),
                             btVector3(0, 0, 0), 1.0f);
  EXPECT_EQ(TAV_PhysicVoronoiNumPieces(), 0);
  EXPECT_EQ(world.world()->getNumCollisionObjects(), 0);
}

TEST(OptimizeConvexShape, KeepsTheCornersAndDropsInnerPoints) {
  btConvexHullShape hull;
  for (int i = 0; i < 8; i++)
    hull.addPoint(btVector3(i & 1 ? 1 : -1, i & 2 ? 1 : -1, i & 4 ? 1 : -1), false);
  hull.addPoint(btVector3(0, 0, 0), false);
  hull.addPoint(btVector3(0.2f, -0.3f, 0.1f), false);
  hull.recalcLocalAabb();
  // Eight cube corners plus two inner points. The result belongs to the caller and is deleted by
  // the unique_ptr.
  std::unique_ptr<btConvexHullShape> out(TAV_OptimizeConvexShape(&hull, 2, 0.0f));
  ASSERT_NE(out, nullptr);
  ASSERT_EQ(out->getNumPoints(), 8);
  for (int i = 0; i < 8; i++)  // input order kept
    EXPECT_EQ(out->getUnscaledPoints()[i], hull.getUnscaledPoints()[i]);
  // Ten points remain, so the reduced hull is a new shape and the inner points were not removed
  // from the input.
  EXPECT_EQ(hull.getNumPoints(), 10);  // the input is left alone
}

TEST(OptimizeConvexShape, TooFewPointsGiveNothing) {
  btConvexHullShape three;
  three.addPoint(btVector3(0, 0, 0), false);
  three.addPoint(btVector3(1, 0, 0), false);
  three.addPoint(btVector3(0, 1, 0), false);
  // Three points span no volume, so no hull comes back.
  EXPECT_EQ(TAV_OptimizeConvexShape(&three, 4, 0.0f), nullptr);
  // Four points of which a large tolerance keeps none clearly extreme.
  three.addPoint(btVector3(0, 0, 1), false);
  EXPECT_EQ(TAV_OptimizeConvexShape(&three, 4, 10.0f), nullptr);
  EXPECT_EQ(TAV_OptimizeConvexShape(nullptr, 4, 0.0f), nullptr);
}

}  // namespace
