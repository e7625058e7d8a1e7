// Voronoi shatter of an oriented box into convex rigid pieces (mass from volume and density) and
// the reduction of a convex hull to its clearly extreme points. The pieces are kept here so that
// their bodies, motion states and shapes can be freed before the world goes.
// Leans on Bullet's btConvexHullComputer and convex-hull shapes.
#include "TAV_Physic.h"

#include <LinearMath/btConvexHullComputer.h>
#include <LinearMath/btQuaternion.h>

#include <algorithm>
#include <cmath>
#include <vector>

// Seed that pointCmp measures from. The shatter loop sets it before each sort, so pointCmp orders
// points by distance to the current seed.
btVector3 curVoronoiPoint(0, 0, 0);

// Nearest first, by squared distance to curVoronoiPoint. For example, with the seed at (0,0,0),
// (1,1,0) with 2 sorts before (3,0,0) with 9.
bool pointCmp(const btVector3& a, const btVector3& b) {
  return (a - curVoronoiPoint).length2() < (b - curVoronoiPoint).length2();
}

namespace {

// Records which world each body went into, so TAV_PhysicVoronoiFree takes out only the pieces of
// the world it is given.
struct Piece {
  btDynamicsWorld* world;
  btRigidBody* body;
};

// Every body the shatter made, in creation order. Each body, its motion state and its shape are
// held here until TAV_PhysicVoronoiFree deletes them.
std::vector<Piece> s_pieces;

// Seeds closer than this are one seed: their bisector plane would have no normal.
constexpr btScalar kSameSeed2 = btScalar(1e-12);

// A plane is a normal in xyz and an offset in w. A point is inside when n·p + w ≤ 1e-6 for every
// plane; the small slack keeps corners that lie exactly on a plane.
bool InsideAll(const btAlignedObjectArray<btVector3>& planes, const btVector3& p) {
  for (int i = 0; i < planes.size(); i++)
    if (planes[i].dot(p) + planes[i].w() > btScalar(0.000001)) return false;
  return true;
}

}  // namespace

// Intersects every triple of planes and keeps the points inside all of them. It also records each
// plane that helped make a kept corner. Both outputs are cleared first, and the work grows with
// the cube of the plane count.
void TAV_PhysicGetVerticesInsidePlanes(const btAlignedObjectArray<btVector3>& planes,
                                       btAlignedObjectArray<btVector3>& verticesOut,
                                       std::set<unsigned int>& planeIndicesOut) {
  verticesOut.resize(0);
  planeIndicesOut.clear();
  const int n = planes.size();
  for (int i = 0; i < n; i++) {
    const btVector3& n1 = planes[i];
    for (int j = i + 1; j < n; j++) {
      const btVector3& n2 = planes[j];
      const btVector3 n1n2 = n1.cross(n2);
      // Near-parallel pairs (squared cross length ≤ 1e-4) give no single corner, so every k for
      // this j is skipped.
      if (n1n2.length2() <= btScalar(0.0001)) continue;
      for (int k = j + 1; k < n; k++) {
        const btVector3& n3 = planes[k];
        const btVector3 n2n3 = n2.cross(n3);
        const btVector3 n3n1 = n3.cross(n1);
        if (n2n3.length2() <= btScalar(0.0001) || n3n1.length2() <= btScalar(0.0001)) continue;
        const btScalar q = n1.dot(n2n3);
        // q is the triple product n1·(n2×n3). Near zero, the three planes do not meet in one
        // point.
        if (std::fabs(q) <= btScalar(0.0001)) continue;
        // Solves n·p = -w for all three planes. For example, normals x, y, z with w = -1, -2, -3
        // give q = 1 and p = (1,2,3).
        btVector3 p = (n2n3 * n1.w() + n3n1 * n2.w() + n1n2 * n3.w()) * (btScalar(-1) / q);
        if (!InsideAll(planes, p)) continue;
        verticesOut.push_back(p);
        planeIndicesOut.insert(static_cast<unsigned>(i));
        planeIndicesOut.insert(static_cast<unsigned>(j));
        planeIndicesOut.insert(static_cast<unsigned>(k));
      }
    }
  }
}

// For each distinct seed, cuts a cell out of the box with bisector planes toward nearer seeds,
// then hulls its corners. The cell's volume and centroid turn it into a rigid body added to world
// and kept in s_pieces.
void TAV_PhysicVoronoiBBShatter(btDynamicsWorld* world,
                                const btAlignedObjectArray<btVector3>& points,
                                const btVector3& bbmin, const btVector3& bbmax,
                                const btQuaternion& bbq, const btVector3& bbt, float matDensity) {
  if (!world) return;
  const btQuaternion inverse = bbq.inverse();
  const btVector3 axisX = quatRotate(bbq, btVector3(1, 0, 0));
  const btVector3 axisY = quatRotate(bbq, btVector3(0, 1, 0));
  const btVector3 axisZ = quatRotate(bbq, btVector3(0, 0, 1));
  btAlignedObjectArray<btVector3> sorted;
  btAlignedObjectArray<btVector3> planes;
  btAlignedObjectArray<btVector3> corners;
  std::set<unsigned int> used;
  for (int s = 0; s < points.size(); s++) {
    const btVector3 c = points[s];
    // A seed that repeats an earlier one would build the same cell twice.
    bool repeated = false;
    for (int e = 0; e < s && !repeated; e++) repeated = (points[e] - c).length2() <= kSameSeed2;
    if (repeated) continue;
    curVoronoiPoint = c;
    // The box planes are written relative to the seed. For example, p·axisX ≤ bbmax.x - icp.x, so
    // every corner is an offset from c, and that is why the body starts at c + centre.
    const btVector3 icp = quatRotate(inverse, c - bbt);
    const btVector3 rbb = icp - bbmax;
    const btVector3 nrbb = bbmin - icp;
    planes.resize(0);
    planes.push_back(btVector3(axisX.x(), axisX.y(), axisX.z()));
    planes[0].setW(rbb.x());
    planes.push_back(btVector3(axisY.x(), axisY.y(), axisY.z()));
    planes[1].setW(rbb.y());
    planes.push_back(btVector3(axisZ.x(), axisZ.y(), axisZ.z()));
    planes[2].setW(rbb.z());
    planes.push_back(-axisX);
    planes[3].setW(nrbb.x());
    planes.push_back(-axisY);
    planes[4].setW(nrbb.y());
    planes.push_back(-axisZ);
    planes[5].setW(nrbb.z());
    // A bisector lies len/2 from the seed, so no seed farther than twice the farthest box extent
    // can cut the cell.
    btScalar maxDistance = 2 * std::max(rbb.length(), nrbb.length());

    sorted = points;
    // Needs curVoronoiPoint set just above, otherwise the order would belong to the previous seed.
    sorted.quickSort(pointCmp);
    bool empty = false;
    int bisectors = 0;
    corners.resize(0);
    // Starts at 1 because the nearest sorted point is the seed itself.
    for (int k = 1; k < sorted.size(); k++) {
      btVector3 n = sorted[k] - c;
      const btScalar len2 = n.length2();
      if (len2 <= kSameSeed2) continue;  // the seed itself again
      const btScalar len = btSqrt(len2);
      if (len > maxDistance) break;
      btVector3 plane = n / len;
      // Keeps points nearer this seed than the other. For example, a seed 4 units along x gives n
      // = (1,0,0), w = -2, so x ≤ 2 in seed space.
      plane.setW(-len / 2);
      planes.push_back(plane);
      bisectors++;
      TAV_PhysicGetVerticesInsidePlanes(planes, corners, used);
      if (corners.size() == 0) {
        empty = true;
        break;
      }
      // Planes that bound no corner are dropped, which keeps the triple loop of the next call
      // small.
      if (static_cast<int>(used.size()) < planes.size()) {
        btAlignedObjectArray<btVector3> kept;
        for (unsigned int index : used) kept.push_back(planes[static_cast<int>(index)]);
        planes = kept;
      }
      // Shrinks the cut-off to twice the farthest corner. Because the seeds are sorted, the first
      // one past it ends the loop.
      maxDistance = 0;
      for (int v = 0; v < corners.size(); v++)
        maxDistance = std::max(maxDistance, corners[v].length());
      maxDistance *= 2;
    }
    // One seed alone (or with only copies of itself) builds no cell.
    if (empty || bisectors == 0 || corners.size() < 4) continue;

    btConvexHullComputer hull;
    hull.compute(&corners[0].getX(), sizeof(btVector3), corners.size(), 0, 0);
    btScalar volume = 0;
    btVector3 centre(0, 0, 0);
    // Fans each hull face from its first vertex. Each t = p·(q×r) is six times the signed volume
    // of a tetrahedron with the seed, so Σt = 6V and the centroid is Σt(p+q+r) / (4Σt).
    for (int f = 0; f < hull.faces.size(); f++) {
      const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
      const btConvexHullComputer::Edge* edge = first->getNextEdgeOfFace();
      const btVector3& p = hull.vertices[first->getSourceVertex()];
      for (;;) {
        const btConvexHullComputer::Edge* next = edge->getNextEdgeOfFace();
        if (next == first) break;
        const btVector3& q = hull.vertices[edge->getSourceVertex()];
        const btVector3& r = hull.vertices[next->getSourceVertex()];
        const btScalar t = p.dot(q.cross(r));
        volume += t;
        centre += t * (p + q + r);
        edge = next;
      }
    }
    if (!(volume > 0) || !std::isfinite(volume)) continue;  // flat cell: no body
    centre /= 4 * volume;
    volume /= 6;
    btAlignedObjectArray<btVector3> vertices;
    // The vertices are recentred on the centroid, so the body's origin is its centre of mass.
    for (int v = 0; v < hull.vertices.size(); v++) vertices.push_back(hull.vertices[v] - centre);
    btConvexHullShape* shape = new btConvexHullShape(&vertices[0].getX(), vertices.size(),
                                                     sizeof(btVector3));
    // No margin, so the shape collides at the cell's own faces.
    shape->setMargin(0);
    btTransform start;
    start.setIdentity();
    start.setOrigin(c + centre);
    // A density of 0 gives mass 0, which Bullet treats as a static body.
    const btScalar mass = volume * matDensity;
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    btDefaultMotionState* state = new btDefaultMotionState(start);
    btRigidBody::btRigidBodyConstructionInfo info(mass, state, shape, inertia);
    btRigidBody* body = new btRigidBody(info);
    world->addRigidBody(body);
    s_pieces.push_back({world, body});
  }
}

int TAV_PhysicVoronoiNumPieces() { return static_cast<int>(s_pieces.size()); }

// Returns nullptr out of range. Indices shift after TAV_PhysicVoronoiFree erases entries.
btRigidBody* TAV_PhysicVoronoiPiece(int i) {
  return i >= 0 && i < static_cast<int>(s_pieces.size()) ? s_pieces[i].body : nullptr;
}

void TAV_PhysicVoronoiFree(btDynamicsWorld* world) {
  // Walks backward so that each erase shifts only entries already visited.
  for (size_t i = s_pieces.size(); i-- > 0;) {
    if (s_pieces[i].world != world) continue;
    btRigidBody* body = s_pieces[i].body;
    if (world) {
      // If removeConstraint leaves the same reference at index 0, it is dropped by hand, so the
      // loop always moves on.
      while (body->getNumConstraintRefs() > 0) {
        btTypedConstraint* c = body->getConstraintRef(0);
        world->removeConstraint(c);
        if (body->getNumConstraintRefs() > 0 && body->getConstraintRef(0) == c)
          body->removeConstraintRef(c);
      }
      world->removeRigidBody(body);
    }
    // The motion state and shape are read from the body, so they must be deleted before the body.
    delete body->getMotionState();
    delete body->getCollisionShape();
    delete body;
    s_pieces.erase(s_pieces.begin() + static_cast<long>(i));
  }
}

// Samples resolution² directions on each of three cube faces. A point is marked when it alone is
// extreme along d or -d by more than tolerance. Returns a new hull of the marked points, or
// nullptr when the input has ≤ 3 points, resolution ≤ 0, or fewer than four points are marked.
btConvexHullShape* TAV_OptimizeConvexShape(btConvexHullShape* hull, int resolution,
                                           float tolerance) {
  if (!hull || hull->getNumPoints() <= 3 || resolution <= 0) return nullptr;
  const int n = hull->getNumPoints();
  const btVector3* pts = hull->getUnscaledPoints();
  std::vector<char> marked(static_cast<size_t>(n), 0);
  for (int face = 0; face < 3; face++) {
    for (int row = 0; row < resolution; row++) {
      for (int column = 0; column < resolution; column++) {
        // Cell centres in (-1,1). For example, resolution 2 gives -0.5 and 0.5.
        const btScalar a = (column + btScalar(0.5)) / resolution * 2 - 1;
        const btScalar b = (row + btScalar(0.5)) / resolution * 2 - 1;
        // Faces x=1, y=1 and z=1 only; their opposites are covered by the minimum.
        btVector3 d = face == 0 ? btVector3(1, b, a) : face == 1 ? btVector3(b, 1, a)
                                                                 : btVector3(b, a, 1);
        d.normalize();
        // The extreme points and the runners-up among the others.
        int maxI = 0, minI = 0;
        for (int i = 1; i < n; i++) {
          const btScalar p = d.dot(pts[i]);
          if (p > d.dot(pts[maxI])) maxI = i;
          if (p < d.dot(pts[minI])) minI = i;
        }
        btScalar otherMax = -BT_LARGE_FLOAT, otherMin = BT_LARGE_FLOAT;
        for (int i = 0; i < n; i++) {
          const btScalar p = d.dot(pts[i]);
          if (i != maxI) otherMax = std::max(otherMax, p);
          if (i != minI) otherMin = std::min(otherMin, p);
        }
        // Ties within tolerance mark neither point.
        if (d.dot(pts[maxI]) > otherMax + tolerance) marked[static_cast<size_t>(maxI)] = 1;
        if (d.dot(pts[minI]) < otherMin - tolerance) marked[static_cast<size_t>(minI)] = 1;
      }
    }
  }
  int kept = 0;
  for (char m : marked) kept += m;
  if (kept < 4) return nullptr;
  btConvexHullShape* out = new btConvexHullShape();
  for (int i = 0; i < n; i++)
    if (marked[static_cast<size_t>(i)]) out->addPoint(pts[i], false);
  out->recalcLocalAabb();
  return out;
}
