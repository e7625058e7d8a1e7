// libFuzzer target of the collision shape cache reader. The input is the Bullet data; the target
// seals it with the layer's check trailer ("TAVc", length, CRC-32) so that mutations reach the
// layout and chunk checks and Bullet's importer behind them, then copies the shape out (mesh list
// form and the form whose mesh shapes own their mesh). A shape the reader accepts must have finite
// bounds and go round: written back by the layer's writer it loads again, as the same shape.
#include <zlib.h>

#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "TAV_Physic.h"
#include "fuzz_common.h"

namespace {

// Two NaNs count as equal, so a NaN field read back as NaN still passes; other values match within
// 1e-5 of the larger magnitude, never less than 1e-5 absolute. Example: 1000 and 1000.005 differ
// by 0.005 under a limit of 0.01, so equal; 0.5 and 0.500011 differ by 0.000011 over 1e-5, so not.
bool Same(btScalar a, btScalar b) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  return a == b || std::fabs(a - b) <= 1e-5f * std::fmax(1.0f, std::fmax(std::fabs(a), std::fabs(b)));
}

// Used only on the first load's bounds, which must hold no infinity or NaN.
bool Finite(const btVector3& v) { return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z()); }

bool Same(const btVector3& a, const btVector3& b) {
  return Same(a.x(), b.x()) && Same(a.y(), b.y()) && Same(a.z(), b.z());
}

// The basis is compared row by row and then the origin, each through the tolerant vector check.
bool Same(const btTransform& a, const btTransform& b) {
  for (int r = 0; r < 3; r++)
    if (!Same(a.getBasis()[r], b.getBasis()[r])) return false;
  return Same(a.getOrigin(), b.getOrigin());
}

// Sums the face counts of every sub-part, unlocking each part before the next one is locked.
int Triangles(const btStridingMeshInterface* m) {
  int n = 0;
  for (int part = 0; part < m->getNumSubParts(); part++) {
    const unsigned char *verts = nullptr, *index = nullptr;
    int numVerts = 0, numFaces = 0, vertStride = 0, indexStride = 0;
    PHY_ScalarType vertType, indexType;
    // Only numFaces is read; the vertex and index pointers are fetched just because the call fills
    // them all.
    m->getLockedReadOnlyVertexIndexBase(&verts, numVerts, vertType, vertStride, &index, indexStride,
                                        numFaces, indexType, part);
    n += numFaces;
    m->unLockReadOnlyVertexBase(part);
  }
  return n;
}

// The two shapes are of one kind with the same values, bounds and children.
bool Same(const btCollisionShape* a, const btCollisionShape* b) {
  // Kind, margin, scaling and bounds at the identity pose are checked for every shape before the
  // kind-specific checks.
  if (a->getShapeType() != b->getShapeType() || !Same(a->getMargin(), b->getMargin())) return false;
  if (!Same(a->getLocalScaling(), b->getLocalScaling())) return false;
  btVector3 alo, ahi, blo, bhi;
  a->getAabb(btTransform::getIdentity(), alo, ahi);
  b->getAabb(btTransform::getIdentity(), blo, bhi);
  if (!Same(alo, blo) || !Same(ahi, bhi)) return false;
  switch (a->getShapeType()) {
    case COMPOUND_SHAPE_PROXYTYPE: {
      const btCompoundShape* ca = static_cast<const btCompoundShape*>(a);
      const btCompoundShape* cb = static_cast<const btCompoundShape*>(b);
      // Children are compared in order, transform first and then shape by recursion, so a reload
      // that reorders children counts as another shape.
      if (ca->getNumChildShapes() != cb->getNumChildShapes()) return false;
      for (int i = 0; i < ca->getNumChildShapes(); i++)
        if (!Same(ca->getChildTransform(i), cb->getChildTransform(i)) ||
            !Same(ca->getChildShape(i), cb->getChildShape(i)))
          return false;
      return true;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const btConvexHullShape* ha = static_cast<const btConvexHullShape*>(a);
      const btConvexHullShape* hb = static_cast<const btConvexHullShape*>(b);
      // Points are compared unscaled because the scaling was already matched above.
      if (ha->getNumPoints() != hb->getNumPoints()) return false;
      for (int i = 0; i < ha->getNumPoints(); i++)
        if (!Same(ha->getUnscaledPoints()[i], hb->getUnscaledPoints()[i])) return false;
      return true;
    }
    case MULTI_SPHERE_SHAPE_PROXYTYPE: {
      const btMultiSphereShape* ma = static_cast<const btMultiSphereShape*>(a);
      const btMultiSphereShape* mb = static_cast<const btMultiSphereShape*>(b);
      if (ma->getSphereCount() != mb->getSphereCount()) return false;
      for (int i = 0; i < ma->getSphereCount(); i++)
        if (!Same(ma->getSpherePosition(i), mb->getSpherePosition(i)) ||
            !Same(ma->getSphereRadius(i), mb->getSphereRadius(i)))
          return false;
      return true;
    }
    case STATIC_PLANE_PROXYTYPE: {
      const btStaticPlaneShape* pa = static_cast<const btStaticPlaneShape*>(a);
      const btStaticPlaneShape* pb = static_cast<const btStaticPlaneShape*>(b);
      return Same(pa->getPlaneNormal(), pb->getPlaneNormal()) &&
             Same(pa->getPlaneConstant(), pb->getPlaneConstant());
    }
    // Triangle meshes are matched only by their total face count, not by their vertex values.
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
      return Triangles(static_cast<const btTriangleMeshShape*>(a)->getMeshInterface()) ==
             Triangles(static_cast<const btTriangleMeshShape*>(b)->getMeshInterface());
    // Other convex kinds are matched by their implicit dimensions; any other kind passes on the
    // common checks alone.
    default:
      if (a->isConvex())
        return Same(static_cast<const btConvexInternalShape*>(a)->getImplicitShapeDimensions(),
                    static_cast<const btConvexInternalShape*>(b)->getImplicitShapeDimensions());
      return true;
  }
}

// Aborting makes the fuzzer keep the input as a crash, with the reason on stderr.
void Fail(const char* what) {
  fprintf(stderr, "shape cache round trip: %s\n", what);
  abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The trailer follows the input: the four tag bytes, then the length and the CRC-32, each low
  // byte first. Example: a 5-byte input gets length bytes 05 00 00 00.
  std::vector<uint8_t> sealed(data, data + size);
  const uint32_t length = static_cast<uint32_t>(size);
  // The CRC covers the raw input only, not the tag or the length.
  const uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data, static_cast<uInt>(size)));
  for (char c : {'T', 'A', 'V', 'c'}) sealed.push_back(static_cast<uint8_t>(c));
  for (uint32_t v : {length, crc})
    for (int i = 0; i < 4; i++) sealed.push_back(static_cast<uint8_t>(v >> (8 * i)));
  fuzz::WithFile(sealed.data(), sealed.size(), ".bullet", [](const char* path) {
    // The loader hands back here the triangle meshes it makes for the shape; they are deleted
    // after it.
    std::vector<btTriangleMesh*> meshes;
    btCollisionShape* shape = TAV_PhysicLoadCollisionShape(path, &meshes);
    if (shape) {
      btVector3 lo, hi;
      shape->getAabb(btTransform::getIdentity(), lo, hi);
      if (!Finite(lo) || !Finite(hi)) Fail("a loaded shape has bounds out of range");
      const std::string again = std::string(path) + ".again";
      if (!TAV_PhysicSaveCollisionShape(shape, again.c_str(), 0)) Fail("a loaded shape is not written");
      std::vector<btTriangleMesh*> meshesAgain;
      btCollisionShape* back = TAV_PhysicLoadCollisionShape(again.c_str(), &meshesAgain);
      if (!back) Fail("a written shape does not load again");
      // Besides equal shapes, both loads must hand back the same number of meshes.
      if (!Same(shape, back) || meshes.size() != meshesAgain.size()) Fail("a written shape loads as another");
      // The reloaded shape, its meshes and the second file go first; the first shape is still
      // needed until the comparison is done.
      TAV_PhysicDeleteShape(back);
      for (btTriangleMesh* m : meshesAgain) delete m;
      remove(again.c_str());
    }
    TAV_PhysicDeleteShape(shape);
    for (btTriangleMesh* m : meshes) delete m;
    // The same file is loaded again in the form without a mesh list, and what it gives is deleted
    // at once.
    TAV_PhysicDeleteShape(TAV_PhysicLoadCollisionShape(path));
  });
  return 0;
}
