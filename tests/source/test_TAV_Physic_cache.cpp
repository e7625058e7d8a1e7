// Collision shape cache files: every kind of shape the layer builds survives a write and a read,
// the cached constructor builds and writes a missing file and loads it the next time, damaged or
// foreign files are refused and rebuilt, a shape loaded from a file writes back to one that loads
// the same, a large mesh written with a small size guess comes back whole, and the first of two
// shapes in a file is the one loaded. Headless.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <memory>
#include <string>
#include <vector>

#include <zlib.h>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "ms3d_fixture.h"
#include "physic_world.h"
#include "test_util.h"

namespace {

using tavtest::At;
using tavtest::PhysicWorld;

constexpr float kLo[3] = {0, 0, 0};
constexpr float kHi[3] = {2, 4, 6};

std::string Path(const std::string& name) { return tavtest::TempDir() + "/" + name; }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

void ExpectSameBounds(const btCollisionShape* a, const btCollisionShape* b, const char* what) {
  ASSERT_NE(a, nullptr) << what;
  ASSERT_NE(b, nullptr) << what;
  btVector3 alo, ahi, blo, bhi;
  a->getAabb(btTransform::getIdentity(), alo, ahi);
  b->getAabb(btTransform::getIdentity(), blo, bhi);
  for (int k = 0; k < 3; k++) {
    EXPECT_NEAR(alo[k], blo[k], 1e-4f) << what << " axis " << k;
    EXPECT_NEAR(ahi[k], bhi[k], 1e-4f) << what << " axis " << k;
  }
  EXPECT_EQ(a->getShapeType(), b->getShapeType()) << what;
}

// Bullet data with the layer's check trailer ("TAVc", data length, CRC-32), so that the checks
// behind the trailer see the bytes.
std::vector<uint8_t> Sealed(std::vector<uint8_t> data) {
  const uint32_t size = static_cast<uint32_t>(data.size());
  const uint32_t crc = static_cast<uint32_t>(crc32(0L, data.data(), size));
  for (char c : {'T', 'A', 'V', 'c'}) data.push_back(static_cast<uint8_t>(c));
  for (uint32_t v : {size, crc})
    for (int i = 0; i < 4; i++) data.push_back(static_cast<uint8_t>(v >> (8 * i)));
  return data;
}

// Bullet's own serialization of one shape, without the layer's trailer.
std::vector<uint8_t> Serialized(btCollisionShape* shape) {
  btDefaultSerializer serializer(0);
  serializer.startSerialization();
  shape->serializeSingleShape(&serializer);
  serializer.finishSerialization();
  return std::vector<uint8_t>(serializer.getBufferPointer(),
                              serializer.getBufferPointer() + serializer.getCurrentBufferSize());
}

// The file of a compound of two boxes whose second child names no shape (a null pointer).
std::vector<uint8_t> CompoundWithoutSecondChildShape() {
  btBoxShape first(btVector3(1, 1, 1)), second(btVector3(2, 2, 2));
  btCompoundShape compound(true);
  compound.addChildShape(btTransform::getIdentity(), &first);
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)), &second);
  std::vector<uint8_t> bytes = Serialized(&compound);
  // Chunks: code, length, the writer's address of the data (8 bytes here), structure, count.
  std::vector<size_t> shapes;
  for (size_t at = 12; at + 24 <= bytes.size();) {
    const uint32_t length = static_cast<uint32_t>(bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | bytes[at + 7] << 24);
    if (std::equal(bytes.begin() + at, bytes.begin() + at + 4, "SHAP")) shapes.push_back(at);
    at += 24 + length;
  }
  if (shapes.size() != 3) return {};
  // The last shape chunk is the second box; its address elsewhere is the child's pointer.
  const std::vector<uint8_t> address(bytes.begin() + shapes[2] + 8, bytes.begin() + shapes[2] + 16);
  for (auto it = std::search(bytes.begin(), bytes.end(), address.begin(), address.end()); it != bytes.end();
       it = std::search(it + 1, bytes.end(), address.begin(), address.end()))
    if (static_cast<size_t>(it - bytes.begin()) != shapes[2] + 8) std::fill(it, it + 8, 0);
  return bytes;
}

// A plane whose stored normal is written as given, not normalized.
class RawPlane : public btStaticPlaneShape {
 public:
  RawPlane(const btVector3& normal, btScalar constant) : btStaticPlaneShape(btVector3(0, 1, 0), constant) {
    m_planeNormal = normal;
  }
};

// One kind, margin, bounds and (for cylinders) half extents and axis; compounds child by child.
void ExpectSameShape(const btCollisionShape* a, const btCollisionShape* b, const std::string& what) {
  ExpectSameBounds(a, b, what.c_str());
  if (!a || !b || a->getShapeType() != b->getShapeType()) return;
  EXPECT_NEAR(a->getMargin(), b->getMargin(), 1e-6f) << what;
  if (a->getShapeType() == CYLINDER_SHAPE_PROXYTYPE) {
    const btCylinderShape* ca = static_cast<const btCylinderShape*>(a);
    const btCylinderShape* cb = static_cast<const btCylinderShape*>(b);
    EXPECT_EQ(ca->getUpAxis(), cb->getUpAxis()) << what;
    for (int k = 0; k < 3; k++)
      EXPECT_NEAR(ca->getHalfExtentsWithMargin()[k], cb->getHalfExtentsWithMargin()[k], 1e-5f) << what << " axis " << k;
  }
  if (a->isCompound()) {
    const btCompoundShape* ca = static_cast<const btCompoundShape*>(a);
    const btCompoundShape* cb = static_cast<const btCompoundShape*>(b);
    ASSERT_EQ(ca->getNumChildShapes(), cb->getNumChildShapes()) << what;
    for (int i = 0; i < ca->getNumChildShapes(); i++)
      ExpectSameShape(ca->getChildShape(i), cb->getChildShape(i), what + " child " + std::to_string(i));
  }
}

class ShapeCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ms3dtest::ResetSwitches();
    ASSERT_TRUE(tavtest::LoadModel(model_, tavtest::BoxModel(kLo, kHi), "box.ms3d"));
    const float lo2[3] = {0, 0, 0}, hi2[3] = {10, 1, 1};
    ASSERT_TRUE(tavtest::LoadModel(other_, tavtest::BoxModel(lo2, hi2), "long.ms3d"));
  }
  void TearDown() override {
    model_.Unload(1);
    other_.Unload(1);
    ms3dtest::ResetSwitches();
  }
  TAV_Ms3d_model model_, other_;
  PhysicWorld world_;
};

TEST_F(ShapeCacheTest, EveryLayerShapeSurvivesWriteAndRead) {
  for (int type : {TAV_PHYSIC_BOX, TAV_PHYSIC_SPHERE, TAV_PHYSIC_CAPSULE, TAV_PHYSIC_CONE,
                   TAV_PHYSIC_TRIANGLE, TAV_PHYSIC_CONVEXHULL, TAV_PHYSIC_COMPOUND}) {
    SCOPED_TRACE(type);
    std::vector<btTriangleMesh*> built, loaded;
    btCollisionShape* shape =
        TAV_PhysicBuilidCollisionShape(&model_, type, btTransform::getIdentity(), &built);
    ASSERT_NE(shape, nullptr);
    const std::string path = Path("kind" + std::to_string(type) + ".bullet");
    ASSERT_TRUE(TAV_PhysicSaveCollisionShape(shape, path.c_str(), 1 << 16));
    EXPECT_FALSE(Exists(path + ".tmp"));
    btCollisionShape* back = TAV_PhysicLoadCollisionShape(path.c_str(), &loaded);
    ExpectSameBounds(shape, back, "round trip");
    const bool meshShape = type == TAV_PHYSIC_TRIANGLE;
    EXPECT_EQ(loaded.size(), meshShape ? 1u : 0u);
    // Without a mesh list a mesh shape comes back owning its mesh (freed with the shape).
    btCollisionShape* bare = TAV_PhysicLoadCollisionShape(path.c_str());
    ExpectSameBounds(shape, bare, "without a mesh list");
    TAV_PhysicDeleteShape(bare);
    TAV_PhysicDeleteShape(back);
    TAV_PhysicDeleteShape(shape);
    for (btTriangleMesh* m : built) delete m;
    for (btTriangleMesh* m : loaded) delete m;
  }
}

// A shape loaded from a file that Bullet wrote (not the layer) goes round too: written back by the
// layer it loads again as the same shape. A scaled cylinder comes out of Bullet's reader with its
// two radial half extents apart, which no file carries: the loaded copy has the one radius the
// reader and the collision use.
TEST_F(ShapeCacheTest, LoadedShapesWrittenBackLoadTheSame) {
  btCylinderShapeX x(btVector3(2, 1, 1));
  x.setLocalScaling(btVector3(1, 0.5f, 2));
  btCylinderShape y(btVector3(1, 2, 1));
  y.setLocalScaling(btVector3(3, 1, 0.5f));
  btCylinderShapeZ z(btVector3(1, 1, 2));
  z.setLocalScaling(btVector3(0.5f, 3, 1));
  btCompoundShape compound(true);
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(1, 2, 3)), &x);
  btBoxShape box(btVector3(1, 2, 3));
  box.setLocalScaling(btVector3(2, 1, 0.5f));
  const struct {
    const char* name;
    btCollisionShape* shape;
  } cases[] = {{"x cylinder scaled", &x}, {"y cylinder scaled", &y}, {"z cylinder scaled", &z},
               {"compound of a scaled cylinder", &compound}, {"box scaled", &box}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("foreign.bullet"), again = Path("again.bullet");
    ASSERT_TRUE(tavtest::WriteFile(path, Sealed(Serialized(c.shape))));
    btCollisionShape* loaded = TAV_PhysicLoadCollisionShape(path.c_str());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->getShapeType(), c.shape->getShapeType());
    ASSERT_TRUE(TAV_PhysicSaveCollisionShape(loaded, again.c_str(), 0));
    btCollisionShape* back = TAV_PhysicLoadCollisionShape(again.c_str());
    ExpectSameShape(loaded, back, c.name);
    TAV_PhysicDeleteShape(back);
    TAV_PhysicDeleteShape(loaded);
  }
}

// Compounds nested three deep come back whole, and the object that holds them frees every level
// (the leak checker sees the rest).
TEST_F(ShapeCacheTest, NestedCompoundIsFreedAtEveryDepth) {
  btCompoundShape* inner = new btCompoundShape(true);
  inner->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)), new btSphereShape(1));
  btCompoundShape* middle = new btCompoundShape(true);
  middle->addChildShape(btTransform::getIdentity(), inner);
  middle->addChildShape(btTransform::getIdentity(), new btBoxShape(btVector3(1, 1, 1)));
  btCompoundShape* outer = new btCompoundShape(true);
  outer->addChildShape(btTransform::getIdentity(), middle);
  const std::string path = Path("nested.bullet");
  ASSERT_TRUE(TAV_PhysicSaveCollisionShape(outer, path.c_str(), 256));
  {
    TAV_PhysicRigid rigid(world_, &model_, path.c_str(), 1.0f, TAV_PHYSIC_BOX, At(0, 0, 0), 256);
    ASSERT_NE(rigid.shape, nullptr);
    ExpectSameBounds(outer, rigid.shape, "nested");
    ASSERT_TRUE(rigid.shape->isCompound());
    const btCollisionShape* m = static_cast<btCompoundShape*>(rigid.shape)->getChildShape(0);
    ASSERT_TRUE(m->isCompound());
    EXPECT_TRUE(static_cast<const btCompoundShape*>(m)->getChildShape(0)->isCompound());
  }
  TAV_PhysicDeleteShape(outer);
}

TEST_F(ShapeCacheTest, CylinderKeepsItsAxisAndRadius) {
  // Bullet keeps an x cylinder as length and one radius (the y half extent).
  btCylinderShapeX cylinder(btVector3(1, 2, 2));
  const std::string path = Path("cylinder.bullet");
  ASSERT_TRUE(TAV_PhysicSaveCollisionShape(&cylinder, path.c_str(), 64));
  btCollisionShape* back = TAV_PhysicLoadCollisionShape(path.c_str());
  ExpectSameBounds(&cylinder, back, "cylinder");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(static_cast<btCylinderShape*>(back)->getUpAxis(), 0);
  TAV_PhysicDeleteShape(back);
}

TEST_F(ShapeCacheTest, ConvexMeshIsNotCachedButStillBuilt) {
  const std::string path = Path("convex.bullet");
  for (int pass = 0; pass < 2; pass++) {
    TAV_PhysicRigid rigid(world_, &model_, path.c_str(), 1.0f, TAV_PHYSIC_CONVEX, At(0, 0, 0),
                          4096);
    ASSERT_NE(rigid.body, nullptr);
    EXPECT_EQ(rigid.shape->getShapeType(), CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE);
    EXPECT_FALSE(Exists(path));
  }
}

TEST_F(ShapeCacheTest, MissingFileIsBuiltAndWrittenThenLoaded) {
  const std::string path = Path("round.bullet");
  remove(path.c_str());
  {
    TAV_PhysicRigid first(world_, &model_, path.c_str(), 1.0f, TAV_PHYSIC_TRIANGLE, At(0, 0, 0),
                          4096);
    ASSERT_NE(first.body, nullptr);
    EXPECT_EQ(first.meshes.size(), 1u);
    EXPECT_TRUE(Exists(path));
  }
  // Given another model, the file's shape (2 x 4 x 6) wins: it was loaded, not built.
  TAV_PhysicRigid second(world_, &other_, path.c_str(), 0.0f, TAV_PHYSIC_TRIANGLE, At(0, 0, 0),
                         4096);
  ASSERT_NE(second.body, nullptr);
  ASSERT_EQ(second.shape->getShapeType(), TRIANGLE_MESH_SHAPE_PROXYTYPE);
  btVector3 lo, hi;
  second.shape->getAabb(btTransform::getIdentity(), lo, hi);
  EXPECT_NEAR(hi.x() - lo.x(), 2.0f, 0.2f);
  EXPECT_NEAR(hi.z() - lo.z(), 6.0f, 0.2f);
  EXPECT_EQ(second.meshes.size(), 1u);  // the loaded copy's mesh is owned like a built one
}

TEST_F(ShapeCacheTest, DamagedOrForeignFilesAreRebuiltAndRewritten) {
  // A good file of the long box to cut and bend.
  const std::string good = Path("good.bullet");
  {
    std::vector<btTriangleMesh*> meshes;
    btCollisionShape* s =
        TAV_PhysicBuilidCollisionShape(&other_, TAV_PHYSIC_CONVEXHULL, btTransform::getIdentity(),
                                       &meshes);
    ASSERT_TRUE(TAV_PhysicSaveCollisionShape(s, good.c_str(), 0));
    TAV_PhysicDeleteShape(s);
    for (btTriangleMesh* m : meshes) delete m;
  }
  const std::vector<uint8_t> sealed = tavtest::ReadFile(good);
  ASSERT_GT(sealed.size(), 100u);
  const std::vector<uint8_t> bytes(sealed.begin(), sealed.end() - 12);  // without the trailer
  ASSERT_EQ(Sealed(bytes), sealed);

  struct Case {
    const char* name;
    std::vector<uint8_t> data;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  cases.push_back({"short", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8)});
  cases.push_back({"header only", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 12)});
  cases.push_back({"truncated", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2)});
  cases.push_back({"no trailer", bytes});
  std::vector<uint8_t> flipped = sealed;
  flipped[sealed.size() / 2] ^= 0x10;
  cases.push_back({"damaged byte", flipped});
  std::vector<uint8_t> wrong = bytes;
  wrong[6] = 'd';  // double precision
  cases.push_back({"double precision", Sealed(wrong)});
  std::vector<uint8_t> endian = bytes;
  endian[8] = 'V';
  cases.push_back({"big endian", Sealed(endian)});
  std::vector<uint8_t> longChunk = bytes;
  longChunk[16] = 0xff, longChunk[17] = 0xff, longChunk[18] = 0xff, longChunk[19] = 0x7f;
  cases.push_back({"chunk length past the end", Sealed(longChunk)});
  // A changed type table (the last chunk's last byte) is not this build's.
  std::vector<uint8_t> table = bytes;
  table[table.size() - 1] ^= 0x01;
  cases.push_back({"foreign type table", Sealed(table)});
  cases.push_back({"text", std::vector<uint8_t>(200, 'x')});
  // Files that Bullet's reader takes but whose shape has no place in a world (or that stop the
  // reader itself).
  btConvexHullShape hull;
  for (int i = 0; i < 8; ++i) hull.addPoint(btVector3(10.0f * (i & 1), 10.0f * (i >> 1 & 1), 10.0f * (i >> 2 & 1)));
  hull.setLocalScaling(btVector3(1, std::nanf(""), 1));
  cases.push_back({"hull scaled by no number", Sealed(Serialized(&hull))});
  hull.setLocalScaling(btVector3(1e38f, 1, 1));
  cases.push_back({"hull scaled past the float range", Sealed(Serialized(&hull))});
  RawPlane plane(btVector3(1e30f, 0, 0), 2);
  cases.push_back({"plane normal too long to have a direction", Sealed(Serialized(&plane))});
  const std::vector<uint8_t> childless = CompoundWithoutSecondChildShape();
  ASSERT_FALSE(childless.empty());
  cases.push_back({"compound child without its shape", Sealed(childless)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("bad.bullet");
    ASSERT_TRUE(tavtest::WriteFile(path, c.data));
    EXPECT_EQ(TAV_PhysicLoadCollisionShape(path.c_str()), nullptr);
    {
      TAV_PhysicRigid rigid(world_, &model_, path.c_str(), 1.0f, TAV_PHYSIC_CONVEXHULL,
                            At(0, 0, 0), 256);
      ASSERT_NE(rigid.body, nullptr);
      btVector3 lo, hi;
      rigid.shape->getAabb(btTransform::getIdentity(), lo, hi);
      EXPECT_NEAR(hi.y() - lo.y(), 4.0f, 0.3f);  // built from the model
    }
    // Rewritten: the file now loads and holds the model's hull.
    btCollisionShape* back = TAV_PhysicLoadCollisionShape(path.c_str());
    ASSERT_NE(back, nullptr);
    btVector3 lo, hi;
    back->getAabb(btTransform::getIdentity(), lo, hi);
    EXPECT_NEAR(hi.z() - lo.z(), 6.0f, 0.3f);
    TAV_PhysicDeleteShape(back);
  }
}

// Offset of the first place where the 32-bit little-endian values follow each other, or -1.
long FindInts(const std::vector<uint8_t>& data, std::vector<int32_t> values) {
  std::vector<uint8_t> pattern;
  for (int32_t v : values)
    for (int i = 0; i < 4; i++) pattern.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
  auto it = std::search(data.begin(), data.end(), pattern.begin(), pattern.end());
  return it == data.end() ? -1 : static_cast<long>(it - data.begin());
}

void PutInt(std::vector<uint8_t>& data, long at, int32_t v) {
  for (int i = 0; i < 4; i++) data[static_cast<size_t>(at) + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// A sealed mesh file (good trailer and type table) whose chunks lie about their counts, structures,
// addresses or indices, or that carries a stored search tree, is refused before Bullet's reader
// sees it, and rebuilt.
TEST_F(ShapeCacheTest, LyingChunksAreRefusedBeforeTheReader) {
  const std::string good = Path("mesh_good.bullet");
  {
    std::vector<btTriangleMesh*> meshes;
    btCollisionShape* s = TAV_PhysicBuilidCollisionShape(&model_, TAV_PHYSIC_TRIANGLE, btTransform::getIdentity(), &meshes);
    ASSERT_TRUE(TAV_PhysicSaveCollisionShape(s, good.c_str(), 0));
    TAV_PhysicDeleteShape(s);
    for (btTriangleMesh* m : meshes) delete m;
  }
  const std::vector<uint8_t> sealed = tavtest::ReadFile(good);
  const std::vector<uint8_t> bytes(sealed.begin(), sealed.end() - 12);
  // The box's mesh part: 12 triangles over 36 corners; its indices run 0, 1, 2, ...
  const long part = FindInts(bytes, {12, 36});
  const long indices = FindInts(bytes, {0, 1, 2, 3, 4, 5});
  ASSERT_GT(part, 0);
  ASSERT_GT(indices, 0);
  const size_t first = 12, second = first + 24 + static_cast<size_t>(bytes[first + 4] | bytes[first + 5] << 8);
  struct Case {
    const char* name;
    long at;
    int32_t value;
  } cases[] = {
      {"two billion vertices", part + 4, 0x7fffffff},
      {"two billion triangles", part, 0x7fffffff},
      {"negative triangle count", part, -3},
      {"no triangles", part, 0},
      {"an index past the vertices", indices + 8, 5000},
      {"a chunk of two billion elements", static_cast<long>(first + 20), 0x7fffffff},
      {"a structure not in the table", static_cast<long>(first + 16), 9999},
      {"a chunk that moved (pointers to nowhere)", static_cast<long>(second + 8), 0x12345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bad = bytes;
    PutInt(bad, c.at, c.value);
    const std::string path = Path("lying.bullet");
    ASSERT_TRUE(tavtest::WriteFile(path, Sealed(bad)));
    std::vector<btTriangleMesh*> meshes;
    EXPECT_EQ(TAV_PhysicLoadCollisionShape(path.c_str(), &meshes), nullptr);
    EXPECT_TRUE(meshes.empty());
    TAV_PhysicRigid rigid(world_, &model_, path.c_str(), 0.0f, TAV_PHYSIC_TRIANGLE, At(0, 0, 0), 256);
    ASSERT_NE(rigid.body, nullptr);
    EXPECT_EQ(rigid.meshes.size(), 1u);
  }
  // The layer writes meshes without their search tree; a file with a stored one is refused (the
  // reader would walk it by the indices it holds).
  const std::string tree = "QBVH";
  EXPECT_EQ(std::search(bytes.begin(), bytes.end(), tree.begin(), tree.end()), bytes.end());
  {
    btTriangleMesh mesh(true, true);
    mesh.addTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 0, 1));
    btBvhTriangleMeshShape shape(&mesh, true, true);
    btDefaultSerializer serializer(0);
    serializer.startSerialization();
    shape.serializeSingleShape(&serializer);
    serializer.finishSerialization();
    const std::vector<uint8_t> file(serializer.getBufferPointer(),
                                    serializer.getBufferPointer() + serializer.getCurrentBufferSize());
    const std::string path = Path("stored_tree.bullet");
    ASSERT_TRUE(tavtest::WriteFile(path, Sealed(file)));
    std::vector<btTriangleMesh*> none;
    EXPECT_EQ(TAV_PhysicLoadCollisionShape(path.c_str(), &none), nullptr);
    EXPECT_TRUE(none.empty());
  }
  // The good file itself still loads.
  std::vector<btTriangleMesh*> meshes;
  btCollisionShape* back = TAV_PhysicLoadCollisionShape(good.c_str(), &meshes);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(meshes.size(), 1u);
  TAV_PhysicDeleteShape(back);
  for (btTriangleMesh* m : meshes) delete m;
}

TEST_F(ShapeCacheTest, LargeMeshWithSmallSizeGuessComesBackWhole) {
  TAV_Ms3d_model grid;
  ASSERT_TRUE(tavtest::LoadModel(grid, ms3dtest::Grid(20000, 0, 0), "grid.ms3d"));
  const std::string path = Path("large.bullet");
  int triangles = 0;
  {
    TAV_PhysicRigid built(world_, &grid, path.c_str(), 0.0f, TAV_PHYSIC_TRIANGLE, At(0, 0, 0),
                          1024);
    ASSERT_NE(built.body, nullptr);
    ASSERT_EQ(built.meshes.size(), 1u);
    triangles = built.meshes[0]->getNumTriangles();
    EXPECT_GE(triangles, 19000);
  }
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_GT(st.st_size, 1024 * 100);
  std::vector<btTriangleMesh*> meshes;
  btCollisionShape* back = TAV_PhysicLoadCollisionShape(path.c_str(), &meshes);
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(meshes.size(), 1u);
  EXPECT_EQ(meshes[0]->getNumTriangles(), triangles);
  TAV_PhysicDeleteShape(back);
  for (btTriangleMesh* m : meshes) delete m;
  grid.Unload(1);
}

TEST_F(ShapeCacheTest, FirstOfTwoShapesIsLoaded) {
  btBoxShape box(btVector3(1, 2, 3));
  btSphereShape sphere(5);
  btDefaultSerializer serializer(0);
  serializer.startSerialization();
  box.serializeSingleShape(&serializer);
  sphere.serializeSingleShape(&serializer);
  serializer.finishSerialization();
  const std::string path = Path("two.bullet");
  const std::vector<uint8_t> file(
      serializer.getBufferPointer(),
      serializer.getBufferPointer() + serializer.getCurrentBufferSize());
  // Without the layer's check trailer the file is refused; with it the first shape is read.
  ASSERT_TRUE(tavtest::WriteFile(path, file));
  EXPECT_EQ(TAV_PhysicLoadCollisionShape(path.c_str()), nullptr);
  ASSERT_TRUE(tavtest::WriteFile(path, Sealed(file)));
  btCollisionShape* back = TAV_PhysicLoadCollisionShape(path.c_str());
  ExpectSameBounds(&box, back, "two shapes");
  TAV_PhysicDeleteShape(back);
}

TEST_F(ShapeCacheTest, NullShapeOrUnwritablePathIsNotSaved) {
  btBoxShape box(btVector3(1, 1, 1));
  EXPECT_FALSE(TAV_PhysicSaveCollisionShape(nullptr, Path("null.bullet").c_str(), 1024));
  EXPECT_FALSE(Exists(Path("null.bullet")));
  EXPECT_FALSE(TAV_PhysicSaveCollisionShape(&box, Path("no/such/dir/x.bullet").c_str(), 1024));
  EXPECT_FALSE(TAV_PhysicSaveCollisionShape(&box, nullptr, 1024));
  EXPECT_EQ(TAV_PhysicLoadCollisionShape(Path("missing.bullet").c_str()), nullptr);
  EXPECT_EQ(TAV_PhysicLoadCollisionShape(nullptr), nullptr);
}

TEST_F(ShapeCacheTest, FlippedBytesNeverBreakTheLoader) {
  const std::string good = Path("flip_source.bullet");
  std::vector<btTriangleMesh*> meshes;
  btCollisionShape* s =
      TAV_PhysicBuilidCollisionShape(&model_, TAV_PHYSIC_TRIANGLE, btTransform::getIdentity(),
                                     &meshes);
  ASSERT_TRUE(TAV_PhysicSaveCollisionShape(s, good.c_str(), 0));
  TAV_PhysicDeleteShape(s);
  for (btTriangleMesh* m : meshes) delete m;
  const std::vector<uint8_t> bytes = tavtest::ReadFile(good);
  std::mt19937 gen(3103);
  std::uniform_int_distribution<size_t> at(12, bytes.size() - 1);
  const std::string path = Path("flipped.bullet");
  for (int n = 0; n < 300; n++) {
    std::vector<uint8_t> bad = bytes;
    bad[at(gen)] ^= static_cast<uint8_t>(1u << (n % 8));
    ASSERT_TRUE(tavtest::WriteFile(path, bad));
    std::vector<btTriangleMesh*> got;
    btCollisionShape* back = TAV_PhysicLoadCollisionShape(path.c_str(), &got);
    TAV_PhysicDeleteShape(back);
    for (btTriangleMesh* m : got) delete m;
  }
}

}  // namespace
