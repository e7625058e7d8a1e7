// Collision shape cache files: one shape written with Bullet's serializer and read back with its
// world importer, and the TAV_PhysicRigid constructor that loads a model's shape from such a file
// or builds it and writes the file. A cache file is untrusted: its size and chunk layout are
// checked before Bullet reads it, and the shape is copied out of the importer into plain shapes
// (meshes into the caller's list) so that everything the importer made is freed at once.
// Leans on Bullet (serializer, BulletWorldImporter, BulletFileLoader) and the layer's builders.
#include "TAV_Physic.h"

#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <BulletFileLoader/bDNA.h>
#include <BulletWorldImporter/btBulletWorldImporter.h>
#include <LinearMath/btSerializer.h>

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"

namespace {

// Bigger files are not shape caches of this game (the largest model meshes are a few MB).
constexpr long kMaxCacheFileSize = 256L * 1024L * 1024L;
constexpr int kHeaderLength = 12;
// Counts a copied shape may have; beyond them the file is taken as damaged.
constexpr int kMaxPoints = 1 << 22;
constexpr int kMaxChildren = 1 << 16;

bool Finite(const btVector3& v) {
  return std::isfinite(v.x()) && std::isfinite(v.y()) && std::isfinite(v.z());
}

bool Finite(const btTransform& t) {
  const btMatrix3x3& b = t.getBasis();
  return Finite(b[0]) && Finite(b[1]) && Finite(b[2]) && Finite(t.getOrigin());
}

// A shape whose values are each in range can still reach no bounds (a scaling that is no number,
// or one that carries its points past the float range); such a shape has no place in a world.
bool FiniteBounds(const btCollisionShape* shape) {
  btVector3 lo, hi;
  shape->getAabb(btTransform::getIdentity(), lo, hi);
  return Finite(lo) && Finite(hi);
}

// Every file this layer writes ends with a trailer: "TAVc", the length of the Bullet data before
// it and their CRC-32 (little-endian 32-bit words). Bullet's reader follows the file's own
// lengths, counts and indices without checks, so damaged bytes are caught here first.
constexpr char kTrailerMagic[4] = {'T', 'A', 'V', 'c'};
constexpr size_t kTrailerLength = 12;

uint32_t Crc(const unsigned char* data, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (size > 0) {
    const uInt step = size > (1u << 30) ? (1u << 30) : static_cast<uInt>(size);
    crc = crc32(crc, data, step);
    data += step;
    size -= step;
  }
  return static_cast<uint32_t>(crc);
}

void Put32(unsigned char* out, uint32_t v) {
  for (int i = 0; i < 4; i++) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint32_t Get32(const unsigned char* in) {
  return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
         static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
}

// Strips a valid trailer; false (data untouched) when it is missing or does not match.
bool CheckTrailer(std::string& data, const char* path) {
  const char* why = nullptr;
  if (data.size() < kTrailerLength + kHeaderLength) {
    why = "too short";
  } else {
    const unsigned char* t =
        reinterpret_cast<const unsigned char*>(data.data()) + data.size() - kTrailerLength;
    const size_t body = data.size() - kTrailerLength;
    if (memcmp(t, kTrailerMagic, 4) != 0)
      why = "no check trailer";
    else if (Get32(t + 4) != body)
      why = "length does not match";
    else if (Get32(t + 8) != Crc(reinterpret_cast<const unsigned char*>(data.data()), body))
      why = "damaged (check sum)";
  }
  if (why) {
    fprintf(stderr, "Physic: shape cache %s: %s\n", path, why);
    return false;
  }
  data.resize(data.size() - kTrailerLength);
  return true;
}

bool ReadFile(const char* path, std::string& data) {
  FILE* f = fopen(path, "rb");
  if (!f) return false;
  bool ok = fseek(f, 0, SEEK_END) == 0;
  long size = ok ? ftell(f) : -1;
  if (size < kHeaderLength || size > kMaxCacheFileSize || fseek(f, 0, SEEK_SET) != 0) {
    fclose(f);
    if (size >= 0) fprintf(stderr, "Physic: shape cache %s: bad size %ld\n", path, size);
    return false;
  }
  data.resize(static_cast<size_t>(size));
  ok = fread(&data[0], 1, data.size(), f) == data.size();
  fclose(f);
  if (!ok) fprintf(stderr, "Physic: shape cache %s: read error\n", path);
  return ok;
}

uint32_t Read32(const std::string& data, size_t at) {
  uint32_t v = 0;
  memcpy(&v, data.data() + at, sizeof(v));
  return v;
}

// ---- Chunk contents, checked against this build's own type table ----
//
// Bullet's reader copies each chunk by the element count and type index it carries, follows every
// pointer it meets by the address it names, and then builds shapes by the counts inside the
// structures. So before it sees a file: every chunk is one of the kinds this layer writes, holds
// whole elements of a structure of the type table, every pointer names the start of a chunk of the
// right structure with enough elements for the count beside it (or is null), shape records carry
// the shape kind their structure is for, mesh indices stay inside their vertex list and compounds
// nest only a few levels deep.

struct Chunk {
  uint32_t code;
  uint64_t address;  // the writer's address of the data: what pointers in other chunks name
  int type;          // structure index in the type table
  int count;
  size_t at;         // offset of the data in the file
};

// A field of a structure: where it lies, whether it is a pointer, and the structure it is (for an
// embedded structure; -1 otherwise).
struct Field {
  std::string name;  // without '*' and array brackets
  bool pointer;
  int offset, size, nested;
};

class TypeTable {
 public:
  TypeTable() {
    const int size = btDefaultSerializer::getMemoryDnaSizeInBytes();
    bytes_.assign(btDefaultSerializer::getMemoryDna(), btDefaultSerializer::getMemoryDna() + size);
    dna_.init(&bytes_[0], size, false);
    fields_.resize(static_cast<size_t>(dna_.getNumStructs()));
    for (int i = 0; i < dna_.getNumStructs(); i++) {
      const short* st = dna_.getStruct(i);
      names_.push_back(dna_.getType(st[0]));
      sizes_.push_back(dna_.getLength(st[0]));
      int offset = 0;
      for (int f = 0; f < st[1]; f++) {
        const short type = st[2 + 2 * f], name = st[3 + 2 * f];
        std::string n = dna_.getName(name);
        Field field;
        field.pointer = !n.empty() && n[0] == '*';
        n.erase(0, n.find_first_not_of('*'));
        n = n.substr(0, n.find('['));
        field.name = n;
        field.offset = offset;
        field.size = dna_.getElementSize(type, name);
        field.nested = field.pointer ? -1 : dna_.getReverseType(type);
        fields_[static_cast<size_t>(i)].push_back(field);
        offset += field.size;
      }
    }
  }
  int Count() const { return static_cast<int>(names_.size()); }
  const std::string& Name(int i) const { return names_[static_cast<size_t>(i)]; }
  int Size(int i) const { return sizes_[static_cast<size_t>(i)]; }
  const std::vector<Field>& Fields(int i) const { return fields_[static_cast<size_t>(i)]; }
  const Field* Find(int i, const char* name) const {
    for (const Field& f : Fields(i))
      if (f.name == name) return &f;
    return nullptr;
  }

 private:
  std::vector<char> bytes_;
  bParse::bDNA dna_;
  std::vector<std::string> names_;
  std::vector<int> sizes_;
  std::vector<std::vector<Field>> fields_;
};

const TypeTable& Types() {
  static const TypeTable table;
  return table;
}

// Where a pointer field may point: the structure, and the field of the same record that counts
// its elements (null: one) times a factor. A pointer field not listed must be null; a listed one
// may be, unless it is required.
struct PointerRule {
  const char* owner;
  const char* field;
  const char* target;  // null: any shape record
  const char* count;
  int factor;
  bool required;
};
const PointerRule kPointerRules[] = {
    {"btCompoundShapeData", "m_childShapePtr", "btCompoundShapeChildData", "m_numChildShapes", 1, false},
    // Bullet's reader converts every child's shape without looking whether there is one.
    {"btCompoundShapeChildData", "m_childShape", nullptr, nullptr, 1, true},
    {"btConvexHullShapeData", "m_unscaledPointsFloatPtr", "btVector3FloatData", "m_numUnscaledPoints", 1, false},
    {"btMultiSphereShapeData", "m_localPositionArrayPtr", "btPositionAndRadius", "m_localPositionArraySize", 1, false},
    {"btStridingMeshInterfaceData", "m_meshPartsPtr", "btMeshPartData", "m_numMeshParts", 1, false},
    {"btMeshPartData", "m_vertices3f", "btVector3FloatData", "m_numVertices", 1, false},
    {"btMeshPartData", "m_indices32", "btIntIndexData", "m_numTriangles", 3, false},
    {"btMeshPartData", "m_3indices16", "btShortIntIndexTripletData", "m_numTriangles", 1, false},
    {"btMeshPartData", "m_3indices8", "btCharIndexTripletData", "m_numTriangles", 1, false},
    {"btMeshPartData", "m_indices16", "btShortIntIndexData", "m_numTriangles", 3, false},
};

// The shape kinds a cache file may hold and the structure Bullet writes each with.
struct ShapeRecord {
  int kind;
  const char* type;
};
const ShapeRecord kShapeRecords[] = {
    {BOX_SHAPE_PROXYTYPE, "btConvexInternalShapeData"},
    {SPHERE_SHAPE_PROXYTYPE, "btConvexInternalShapeData"},
    {CAPSULE_SHAPE_PROXYTYPE, "btCapsuleShapeData"},
    {CONE_SHAPE_PROXYTYPE, "btConeShapeData"},
    {CYLINDER_SHAPE_PROXYTYPE, "btCylinderShapeData"},
    {CONVEX_HULL_SHAPE_PROXYTYPE, "btConvexHullShapeData"},
    {MULTI_SPHERE_SHAPE_PROXYTYPE, "btMultiSphereShapeData"},
    {STATIC_PLANE_PROXYTYPE, "btStaticPlaneShapeData"},
    {COMPOUND_SHAPE_PROXYTYPE, "btCompoundShapeData"},
    {TRIANGLE_MESH_SHAPE_PROXYTYPE, "btTriangleMeshShapeData"},
};

// Structures a chunk may hold besides shape records.
const char* const kArrayTypes[] = {
    "btCompoundShapeChildData", "btVector3FloatData",         "btPositionAndRadius",    "btMeshPartData",
    "btIntIndexData",           "btShortIntIndexTripletData", "btCharIndexTripletData", "btShortIntIndexData",
};

class ChunkCheck {
 public:
  ChunkCheck(const std::string& data, bool wide) : data_(data), wide_(wide), t_(Types()) {}

  // Null when the file may go to Bullet's reader, else why not.
  const char* Run() {
    const size_t header = wide_ ? 24 : 20;
    for (size_t at = kHeaderLength; at + 4 <= data_.size();) {
      const uint32_t code = Read32(data_, at);
      if (code == BT_MAKE_ID('E', 'N', 'D', 'B')) break;
      Chunk c;
      c.code = code;
      const uint32_t length = Read32(data_, at + 4);
      c.address = wide_ ? (static_cast<uint64_t>(Read32(data_, at + 12)) << 32) | Read32(data_, at + 8)
                        : Read32(data_, at + 8);
      c.type = static_cast<int32_t>(Read32(data_, at + header - 8));
      c.count = static_cast<int32_t>(Read32(data_, at + header - 4));
      c.at = at + header;
      at += header + length;  // the layout walk has already kept every length inside the file
      if (code == BT_DNA_CODE) continue;
      // No search tree: Bullet's reader would walk a stored one by its own indices, so the
      // layer writes meshes without it and the reader builds a new one.
      if (code != BT_SHAPE_CODE && code != BT_ARRAY_CODE) return "a chunk of a kind not kept in shape caches";
      if (c.type < 0 || c.type >= t_.Count()) return "a chunk names no structure of the type table";
      if (c.count <= 0 || static_cast<uint64_t>(c.count) * static_cast<uint64_t>(t_.Size(c.type)) != length)
        return "a chunk's element count does not match its length";
      if (c.address == 0) return "a chunk without an address";
      for (const Chunk& o : chunks_)
        if (o.address == c.address) return "two chunks with one address";
      if (!Allowed(c)) return "a chunk of a structure not kept in shape caches";
      chunks_.push_back(c);
    }
    for (const Chunk& c : chunks_)
      for (int e = 0; e < c.count; e++) {
        const char* why = Record(c.type, c.at + static_cast<size_t>(e) * t_.Size(c.type));
        if (why) return why;
      }
    for (const Chunk& c : chunks_)
      if (c.code == BT_SHAPE_CODE && !Shallow(c, 0)) return "compounds nested too deep or in a loop";
    return nullptr;
  }

 private:
  bool Allowed(const Chunk& c) const {
    const std::string& name = t_.Name(c.type);
    if (c.code == BT_SHAPE_CODE) {
      const Field* kind = t_.Find(t_.Count() > 0 ? CollisionRecord() : 0, "m_shapeType");
      if (!kind || c.count != 1) return false;
      const int k = static_cast<int32_t>(Read32(data_, c.at + static_cast<size_t>(kind->offset)));
      for (const ShapeRecord& r : kShapeRecords)
        if (r.kind == k && name == r.type) return true;
      return false;
    }
    for (const char* a : kArrayTypes)
      if (name == a) return true;
    return false;
  }

  int CollisionRecord() const {
    for (int i = 0; i < t_.Count(); i++)
      if (t_.Name(i) == "btCollisionShapeData") return i;
    return 0;
  }

  const Chunk* At(uint64_t address) const {
    for (const Chunk& c : chunks_)
      if (c.address == address) return &c;
    return nullptr;
  }

  uint64_t Pointer(size_t at) const {
    return wide_ ? (static_cast<uint64_t>(Read32(data_, at + 4)) << 32) | Read32(data_, at) : Read32(data_, at);
  }

  int Int(int type, size_t at, const char* field) const {
    const Field* f = t_.Find(type, field);
    return f ? static_cast<int32_t>(Read32(data_, at + static_cast<size_t>(f->offset))) : -1;
  }

  // One record of structure `type` at `at`, with the records embedded in it.
  const char* Record(int type, size_t at, int depth = 0) {
    if (depth > 8) return "structures nested too deep";
    for (const Field& f : t_.Fields(type)) {
      const size_t here = at + static_cast<size_t>(f.offset);
      if (f.nested >= 0) {
        if (const char* why = Record(f.nested, here, depth + 1)) return why;
        continue;
      }
      if (!f.pointer) continue;
      const int pointers = f.size / (wide_ ? 8 : 4);
      for (int k = 0; k < pointers; k++) {
        const uint64_t p = Pointer(here + static_cast<size_t>(k) * (wide_ ? 8 : 4));
        const PointerRule* rule = nullptr;
        for (const PointerRule& r : kPointerRules)
          if (t_.Name(type) == r.owner && f.name == r.field) rule = &r;
        if (p == 0) {
          if (rule && rule->required && k == 0) return "a required pointer is null";
          continue;
        }
        if (!rule || k > 0) return "a pointer where none belongs";
        const Chunk* target = At(p);
        if (!target) return "a pointer to no chunk";
        if (rule->target ? t_.Name(target->type) != rule->target : target->code != BT_SHAPE_CODE)
          return "a pointer to a chunk of the wrong structure";
        int64_t need = 1;
        if (rule->count) need = static_cast<int64_t>(Int(type, at, rule->count)) * rule->factor;
        if (need < 0 || need > target->count) return "a count beyond the chunk it names";
      }
    }
    // Counts without their arrays, and mesh indices outside their vertex list.
    const std::string& name = t_.Name(type);
    for (const PointerRule& r : kPointerRules) {
      if (name != r.owner || !r.count) continue;
      const Field* f = t_.Find(type, r.field);
      const int n = Int(type, at, r.count);
      if (n < 0) return "a negative count";
      if (name != "btMeshPartData" && n > 0 && f && Pointer(at + static_cast<size_t>(f->offset)) == 0)
        return "a count without its array";
    }
    if (name == "btStridingMeshInterfaceData") {
      const Field* scaling = t_.Find(type, "m_scaling");
      if (!scaling || !Sane(at + static_cast<size_t>(scaling->offset), 3, 1e6f)) return "a mesh scaling out of range";
      // Bullet's reader builds a search tree over the triangles; with none at all it writes
      // through an empty node array.
      const Field* parts = t_.Find(type, "m_meshPartsPtr");
      const Chunk* list = parts ? At(Pointer(at + static_cast<size_t>(parts->offset))) : nullptr;
      int64_t triangles = 0;
      for (int i = 0; list && i < Int(type, at, "m_numMeshParts") && i < list->count; i++)
        triangles += std::max(0, Int(list->type, list->at + static_cast<size_t>(i) * t_.Size(list->type), "m_numTriangles"));
      if (triangles == 0) return "a mesh without triangles";
    }
    if (name == "btMeshPartData") return MeshPart(type, at);
    return nullptr;
  }

  // n floats at `at`, finite and within +-limit (the search tree Bullet builds quantizes them).
  bool Sane(size_t at, int n, float limit) const {
    for (int i = 0; i < n; i++) {
      float v;
      const uint32_t bits = Read32(data_, at + static_cast<size_t>(i) * 4);
      memcpy(&v, &bits, sizeof v);
      if (!(v >= -limit && v <= limit)) return false;
    }
    return true;
  }

  const char* MeshPart(int type, size_t at) const {
    const int vertices = Int(type, at, "m_numVertices"), triangles = Int(type, at, "m_numTriangles");
    auto array = [&](const char* field) -> const Chunk* {
      const Field* f = t_.Find(type, field);
      return f ? At(Pointer(at + static_cast<size_t>(f->offset))) : nullptr;
    };
    const Chunk* points = array("m_vertices3f");
    if (vertices > 0 && !points) return "mesh vertices missing";
    for (int v = 0; v < vertices; v++)
      if (!Sane(points->at + static_cast<size_t>(v) * t_.Size(points->type), 3, 1e9f))
        return "a mesh vertex out of range";
    if (triangles == 0) return nullptr;
    struct Kind {
      const char* field;
      int per;    // indices per element
      int width;  // bytes per index
    } kinds[] = {{"m_indices32", 1, 4}, {"m_3indices16", 3, 2}, {"m_3indices8", 3, 1}, {"m_indices16", 1, 2}};
    // Every index array present is read by Bullet's builder, whichever it keeps.
    bool found = false;
    for (const Kind& k : kinds) {
      const Chunk* c = array(k.field);
      if (!c) continue;
      found = true;
      const size_t size = static_cast<size_t>(t_.Size(c->type));
      const int elements = k.per == 1 ? triangles * 3 : triangles;
      for (int e = 0; e < elements; e++)
        for (int i = 0; i < k.per; i++) {
          const size_t p = c->at + static_cast<size_t>(e) * size + static_cast<size_t>(i * k.width);
          uint32_t v = 0;
          if (k.width == 4)
            v = Read32(data_, p);
          else if (k.width == 2)
            v = static_cast<uint8_t>(data_[p]) | static_cast<uint32_t>(static_cast<uint8_t>(data_[p + 1])) << 8;
          else
            v = static_cast<uint8_t>(data_[p]);
          if (static_cast<int64_t>(static_cast<int32_t>(v)) >= vertices || static_cast<int32_t>(v) < 0)
            return "a mesh index outside its vertex list";
        }
    }
    return found ? nullptr : "mesh indices missing";
  }

  // A shape's compound children, at most eight levels below it (a loop never ends).
  bool Shallow(const Chunk& c, int depth) const {
    if (depth > 8) return false;
    if (t_.Name(c.type) != "btCompoundShapeData") return true;
    const Field* f = t_.Find(c.type, "m_childShapePtr");
    const Chunk* children = f ? At(Pointer(c.at + static_cast<size_t>(f->offset))) : nullptr;
    if (!children) return true;
    const Field* child = t_.Find(children->type, "m_childShape");
    if (!child) return false;
    for (int i = 0; i < children->count; i++) {
      const Chunk* s = At(Pointer(children->at + static_cast<size_t>(i) * t_.Size(children->type) +
                                  static_cast<size_t>(child->offset)));
      if (s && !Shallow(*s, depth + 1)) return false;
    }
    return true;
  }

  const std::string& data_;
  const bool wide_;
  const TypeTable& t_;
  std::vector<Chunk> chunks_;
};

// The header of this build ("BULLETf" single precision, pointer size, little endian, a three
// digit version) and a chunk list that stays inside the file, holds the type table and at least
// one shape. Bullet's own reader trusts every length it meets, so this walk goes first.
bool CheckLayout(const std::string& data, const char* path) {
  const char* why = nullptr;
  const char* h = data.data();
  const bool wide = h[7] == '-';
  if (memcmp(h, "BULLETf", 7) != 0) {
    why = "not a single-precision Bullet file";
  } else if ((h[7] != '-' && h[7] != '_') || h[8] != 'v') {
    why = "foreign pointer size or byte order";
  } else if (!isdigit(static_cast<unsigned char>(h[9])) ||
             !isdigit(static_cast<unsigned char>(h[10])) ||
             !isdigit(static_cast<unsigned char>(h[11]))) {
    why = "bad version";
  } else if (wide != (sizeof(void*) == 8)) {
    why = "written by a build of another pointer size";
  }
  if (!why) {
    const size_t chunkHeader = wide ? 24 : 20;
    size_t at = kHeaderLength;
    bool dna = false, shape = false;
    while (!why && at < data.size()) {
      if (data.size() - at < 4) {
        why = "truncated chunk";
        break;
      }
      const uint32_t code = Read32(data, at);
      if (code == BT_MAKE_ID('E', 'N', 'D', 'B')) break;
      if (data.size() - at < chunkHeader) {
        why = "truncated chunk";
        break;
      }
      const int32_t length = static_cast<int32_t>(Read32(data, at + 4));
      const int32_t count = static_cast<int32_t>(Read32(data, at + chunkHeader - 4));
      if (length < 0 || count < 0 || static_cast<size_t>(length) > data.size() - at - chunkHeader)
        why = "chunk runs past the end";
      if (!why && code == BT_DNA_CODE) {
        // Bullet trusts the type table blindly; only this build's own table is accepted (every
        // file this layer writes carries exactly it).
        const int own = btDefaultSerializer::getMemoryDnaSizeInBytes();
        if (length != own ||
            memcmp(data.data() + at + chunkHeader, btDefaultSerializer::getMemoryDna(),
                   static_cast<size_t>(own)) != 0)
          why = "foreign type table";
        dna = true;
      }
      if (code == BT_SHAPE_CODE) shape = true;
      at += chunkHeader + static_cast<size_t>(length);
    }
    if (!why && !dna) why = "no type table";
    if (!why && !shape) why = "no shape";
    if (!why) why = ChunkCheck(data, wide).Run();
  }
  if (why) fprintf(stderr, "Physic: shape cache %s: %s\n", path, why);
  return why == nullptr;
}

btCollisionShape* Copy(const btCollisionShape* src, std::vector<btTriangleMesh*>* meshes,
                       int depth);

// Mesh shapes handed out without a mesh list own their mesh: deleting the shape frees it.
class OwningBvhMeshShape : public btBvhTriangleMeshShape {
 public:
  explicit OwningBvhMeshShape(btTriangleMesh* mesh) : btBvhTriangleMeshShape(mesh, true, true), mesh_(mesh) {}
  ~OwningBvhMeshShape() override { delete mesh_; }

 private:
  btTriangleMesh* mesh_;
};

class OwningConvexMeshShape : public btConvexTriangleMeshShape {
 public:
  explicit OwningConvexMeshShape(btTriangleMesh* mesh) : btConvexTriangleMeshShape(mesh, true), mesh_(mesh) {}
  ~OwningConvexMeshShape() override { delete mesh_; }

 private:
  btTriangleMesh* mesh_;
};

// A plain mesh of the source's triangles (32-bit indices), indices and vertices checked.
btTriangleMesh* CopyMesh(const btStridingMeshInterface* in) {
  std::unique_ptr<btTriangleMesh> mesh(new btTriangleMesh(true, true));
  for (int part = 0; part < in->getNumSubParts(); part++) {
    const unsigned char* verts = nullptr;
    const unsigned char* index = nullptr;
    int numVerts = 0, numFaces = 0, vertStride = 0, indexStride = 0;
    PHY_ScalarType vertType = PHY_FLOAT, indexType = PHY_INTEGER;
    in->getLockedReadOnlyVertexIndexBase(&verts, numVerts, vertType, vertStride, &index,
                                         indexStride, numFaces, indexType, part);
    bool ok = verts && index && numVerts > 0 && numFaces >= 0 && numFaces <= kMaxPoints &&
              numVerts <= kMaxPoints &&
              (vertType == PHY_FLOAT || vertType == PHY_DOUBLE);
    for (int f = 0; ok && f < numFaces; f++) {
      const unsigned char* row = index + static_cast<size_t>(f) * indexStride;
      int idx[3];
      for (int k = 0; k < 3; k++) {
        if (indexType == PHY_INTEGER)
          idx[k] = reinterpret_cast<const int*>(row)[k];
        else if (indexType == PHY_SHORT)
          idx[k] = reinterpret_cast<const unsigned short*>(row)[k];
        else if (indexType == PHY_UCHAR)
          idx[k] = row[k];
        else
          idx[k] = -1;
        if (idx[k] < 0 || idx[k] >= numVerts) ok = false;
      }
      if (!ok) break;
      btVector3 p[3];
      for (int k = 0; k < 3; k++) {
        const unsigned char* v = verts + static_cast<size_t>(idx[k]) * vertStride;
        if (vertType == PHY_FLOAT) {
          const float* q = reinterpret_cast<const float*>(v);
          p[k].setValue(q[0], q[1], q[2]);
        } else {
          const double* q = reinterpret_cast<const double*>(v);
          p[k].setValue(static_cast<btScalar>(q[0]), static_cast<btScalar>(q[1]),
                        static_cast<btScalar>(q[2]));
        }
        p[k] *= in->getScaling();
        if (!Finite(p[k])) ok = false;
      }
      if (ok) mesh->addTriangle(p[0], p[1], p[2]);
    }
    in->unLockReadOnlyVertexBase(part);
    if (!ok) return nullptr;
  }
  if (mesh->getNumTriangles() == 0) return nullptr;
  return mesh.release();
}

btCollisionShape* CopyCompound(const btCompoundShape* src, std::vector<btTriangleMesh*>* meshes,
                               int depth) {
  if (src->getNumChildShapes() > kMaxChildren) return nullptr;
  std::unique_ptr<btCompoundShape> out(new btCompoundShape(true));
  std::vector<btTriangleMesh*> own;
  bool ok = true;  // an empty compound is a shape too (a model whose groups all carry "#cf")
  for (int i = 0; ok && i < src->getNumChildShapes(); i++) {
    const btTransform& t = src->getChildTransform(i);
    btCollisionShape* child =
        Finite(t) ? Copy(src->getChildShape(i), meshes ? &own : nullptr, depth + 1) : nullptr;
    if (!child) {
      ok = false;
      break;
    }
    out->addChildShape(t, child);
  }
  if (!ok) {
    TAV_PhysicDeleteShape(out.release());
    for (btTriangleMesh* m : own) delete m;
    return nullptr;
  }
  if (meshes) meshes->insert(meshes->end(), own.begin(), own.end());
  return out.release();
}

// A new shape equal to src built from plain Bullet classes, or null for a kind the layer does not
// keep or a value out of range.
btCollisionShape* Copy(const btCollisionShape* src, std::vector<btTriangleMesh*>* meshes,
                       int depth) {
  if (!src || depth > 8) return nullptr;
  const btScalar margin = src->getMargin();
  if (!std::isfinite(margin) || margin < 0) return nullptr;
  btCollisionShape* out = nullptr;
  switch (src->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btBoxShape* s = static_cast<const btBoxShape*>(src);
      const btVector3 half = s->getHalfExtentsWithMargin();
      if (!Finite(half)) return nullptr;
      btBoxShape* b = new btBoxShape(half);
      b->setMargin(margin);
      out = b;
      break;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar r = static_cast<const btSphereShape*>(src)->getRadius();
      if (!std::isfinite(r)) return nullptr;
      out = new btSphereShape(r);
      break;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const btCapsuleShape* s = static_cast<const btCapsuleShape*>(src);
      const btScalar r = s->getRadius(), h = s->getHalfHeight() * 2;
      if (!std::isfinite(r) || !std::isfinite(h)) return nullptr;
      if (s->getUpAxis() == 0)
        out = new btCapsuleShapeX(r, h);
      else if (s->getUpAxis() == 2)
        out = new btCapsuleShapeZ(r, h);
      else
        out = new btCapsuleShape(r, h);
      break;
    }
    case CONE_SHAPE_PROXYTYPE: {
      const btConeShape* s = static_cast<const btConeShape*>(src);
      const btScalar r = s->getRadius(), h = s->getHeight();
      if (!std::isfinite(r) || !std::isfinite(h)) return nullptr;
      if (s->getConeUpIndex() == 0)
        out = new btConeShapeX(r, h);
      else if (s->getConeUpIndex() == 2)
        out = new btConeShapeZ(r, h);
      else
        out = new btConeShape(r, h);
      out->setMargin(margin);
      break;
    }
    case CYLINDER_SHAPE_PROXYTYPE: {
      const btCylinderShape* s = static_cast<const btCylinderShape*>(src);
      btVector3 half = s->getHalfExtentsWithMargin();
      if (!Finite(half)) return nullptr;
      // A cylinder has one radius: Bullet's collision and its reader take it from the first
      // radial axis (y of an x cylinder, else x). A file with a scaling can leave the other radial
      // half extent apart; the copy is the cylinder that its own file reads back as.
      const int radial = s->getUpAxis() == 0 ? 1 : 0;
      half[3 - s->getUpAxis() - radial] = half[radial];
      if (s->getUpAxis() == 0)
        out = new btCylinderShapeX(half);
      else if (s->getUpAxis() == 2)
        out = new btCylinderShapeZ(half);
      else
        out = new btCylinderShape(half);
      out->setMargin(margin);
      break;
    }
    case CONVEX_HULL_SHAPE_PROXYTYPE: {
      const btConvexHullShape* s = static_cast<const btConvexHullShape*>(src);
      const int n = s->getNumPoints();
      if (n <= 0 || n > kMaxPoints) return nullptr;
      for (int i = 0; i < n; i++)
        if (!Finite(s->getUnscaledPoints()[i])) return nullptr;
      btConvexHullShape* h = new btConvexHullShape(
          reinterpret_cast<const btScalar*>(s->getUnscaledPoints()), n, sizeof(btVector3));
      h->setLocalScaling(s->getLocalScaling());
      h->setMargin(margin);
      out = h;
      break;
    }
    case MULTI_SPHERE_SHAPE_PROXYTYPE: {
      const btMultiSphereShape* s = static_cast<const btMultiSphereShape*>(src);
      const int n = s->getSphereCount();
      if (n <= 0 || n > kMaxChildren) return nullptr;
      btAlignedObjectArray<btVector3> pos;
      btAlignedObjectArray<btScalar> rad;
      for (int i = 0; i < n; i++) {
        if (!Finite(s->getSpherePosition(i)) || !std::isfinite(s->getSphereRadius(i)))
          return nullptr;
        pos.push_back(s->getSpherePosition(i));
        rad.push_back(s->getSphereRadius(i));
      }
      out = new btMultiSphereShape(&pos[0], &rad[0], n);
      break;
    }
    case STATIC_PLANE_PROXYTYPE: {
      const btStaticPlaneShape* s = static_cast<const btStaticPlaneShape*>(src);
      if (!Finite(s->getPlaneNormal()) || !std::isfinite(s->getPlaneConstant())) return nullptr;
      // A plane needs a direction: a stored normal too long or too short to normalize in floats
      // leaves none (zero, or no number), and a copy of it would not read back.
      std::unique_ptr<btStaticPlaneShape> plane(new btStaticPlaneShape(s->getPlaneNormal(), s->getPlaneConstant()));
      const btVector3& n = plane->getPlaneNormal();
      if (!Finite(n) || std::fabs(n.length() - 1) > 1e-3f) return nullptr;
      out = plane.release();
      break;
    }
    case COMPOUND_SHAPE_PROXYTYPE:
      return CopyCompound(static_cast<const btCompoundShape*>(src), meshes, depth);
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
    case CONVEX_TRIANGLEMESH_SHAPE_PROXYTYPE: {
      const btStridingMeshInterface* in =
          src->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE
              ? static_cast<const btTriangleMeshShape*>(src)->getMeshInterface()
              : static_cast<const btConvexTriangleMeshShape*>(src)->getMeshInterface();
      btTriangleMesh* mesh = in ? CopyMesh(in) : nullptr;
      if (!mesh) return nullptr;
      const bool bvh = src->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
      if (meshes) {
        meshes->push_back(mesh);
        out = bvh ? static_cast<btCollisionShape*>(new btBvhTriangleMeshShape(mesh, true, true))
                  : new btConvexTriangleMeshShape(mesh, true);
      } else {
        out = bvh ? static_cast<btCollisionShape*>(new OwningBvhMeshShape(mesh))
                  : new OwningConvexMeshShape(mesh);
      }
      out->setMargin(margin);
      break;
    }
    default:
      return nullptr;
  }
  return out;
}

// Whether Bullet's importer gives this kind of shape back (it has no convex triangle mesh, for
// one); a file it cannot read would only be rebuilt on every load.
bool Readable(const btCollisionShape* s, int depth) {
  if (!s || depth > 8) return false;
  switch (s->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE:
    case SPHERE_SHAPE_PROXYTYPE:
    case CAPSULE_SHAPE_PROXYTYPE:
    case CONE_SHAPE_PROXYTYPE:
    case CYLINDER_SHAPE_PROXYTYPE:
    case CONVEX_HULL_SHAPE_PROXYTYPE:
    case MULTI_SPHERE_SHAPE_PROXYTYPE:
    case STATIC_PLANE_PROXYTYPE:
    case TRIANGLE_MESH_SHAPE_PROXYTYPE:
      return true;
    case COMPOUND_SHAPE_PROXYTYPE: {
      const btCompoundShape* c = static_cast<const btCompoundShape*>(s);
      for (int i = 0; i < c->getNumChildShapes(); i++)
        if (!Readable(c->getChildShape(i), depth + 1)) return false;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

btCollisionShape* TAV_PhysicLoadCollisionShape(char const* path,
                                               std::vector<btTriangleMesh*>* meshes) {
  if (!path || !*path) return nullptr;
  std::string data;
  if (!ReadFile(path, data) || !CheckTrailer(data, path) || !CheckLayout(data, path))
    return nullptr;
  btBulletWorldImporter importer(nullptr);
  btCollisionShape* out = nullptr;
  // Bullet parses in place and may patch the buffer, so it gets its own writable copy.
  if (importer.loadFileFromMemory(&data[0], static_cast<int>(data.size())) &&
      importer.getNumCollisionShapes() > 0) {
    btCollisionShape* shape = importer.getCollisionShapeByIndex(0);
    const char* name = importer.getNameForPointer(shape);
    if (name) {
      btCollisionShape* named = importer.getCollisionShapeByName(name);
      if (named) shape = named;
    }
    std::vector<btTriangleMesh*> own;
    out = Copy(shape, meshes ? &own : nullptr, 0);
    if (out && !FiniteBounds(out)) {
      TAV_PhysicDeleteShape(out);
      out = nullptr;
    }
    if (out && meshes)
      meshes->insert(meshes->end(), own.begin(), own.end());
    else
      for (btTriangleMesh* m : own) delete m;
  }
  // Shapes, meshes, index and vertex arrays, hulls and names the importer made.
  importer.deleteAllData();
  if (!out) fprintf(stderr, "Physic: shape cache %s holds no usable shape\n", path);
  return out;
}

btCollisionShape* TAV_PhysicLoadCollisionShape(char const* path) {
  return TAV_PhysicLoadCollisionShape(path, nullptr);
}

bool TAV_PhysicSaveCollisionShape(btCollisionShape* shape, char const* path, int bufferSize) {
  if (!shape || !path || !*path) return false;
  (void)bufferSize;
  if (!Readable(shape, 0)) {
    fprintf(stderr, "Physic: shape kind %d is not kept in a cache file (%s)\n",
            shape->getShapeType(), path);
    return false;
  }
  // A fixed buffer of the caller's size would be overrun by a mesh larger than the guess; size 0
  // makes the serializer collect its chunks and join them at the end, whatever the shape's size.
  btDefaultSerializer serializer(0);
  // A mesh goes without its search tree and triangle info (the reader builds them anew and
  // refuses stored ones: walking them trusts their indices).
  serializer.setSerializationFlags(BT_SERIALIZE_NO_BVH | BT_SERIALIZE_NO_TRIANGLEINFOMAP);
  serializer.startSerialization();
  shape->serializeSingleShape(&serializer);
  serializer.finishSerialization();
  const int size = serializer.getCurrentBufferSize();
  const unsigned char* buffer = serializer.getBufferPointer();
  if (size <= 0 || !buffer) return false;

  // Written beside the target and renamed over it, so a crash leaves the old file or none.
  const std::string temp = std::string(path) + ".tmp";
  FILE* f = fopen(temp.c_str(), "wb");
  if (!f) {
    fprintf(stderr, "Physic: cannot write shape cache %s\n", path);
    return false;
  }
  unsigned char trailer[kTrailerLength];
  memcpy(trailer, kTrailerMagic, 4);
  Put32(trailer + 4, static_cast<uint32_t>(size));
  Put32(trailer + 8, Crc(buffer, static_cast<size_t>(size)));
  bool ok = fwrite(buffer, 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
  ok = fwrite(trailer, 1, kTrailerLength, f) == kTrailerLength && ok;
  ok = fflush(f) == 0 && ok;
  ok = fclose(f) == 0 && ok;
  if (ok) ok = rename(temp.c_str(), path) == 0;
  if (!ok) {
    remove(temp.c_str());
    fprintf(stderr, "Physic: cannot write shape cache %s\n", path);
  }
  return ok;
}

TAV_PhysicRigid::TAV_PhysicRigid(btDynamicsWorld* world_, TAV_Ms3d_model* model,
                                 char const* path, float mass, int type, dMatrix matrix,
                                 int bufferSize)
    : world(world_) {
  const bool named = path && *path;
  if (named) {
    shape = TAV_PhysicLoadCollisionShape(path, &meshes);
    struct stat st;
    if (!shape && stat(path, &st) == 0)
      fprintf(stderr, "Physic: shape cache %s is unusable, rebuilt from the model\n", path);
  }
  if (!shape) {
    shape = TAV_PhysicBuilidCollisionShape(model, type, btTransform::getIdentity(), &meshes);
    if (shape && named) TAV_PhysicSaveCollisionShape(shape, path, bufferSize);
  }
  char buf[300];
  snprintf(buf, sizeof(buf), "shape code %d of %s", type,
           model && model->file_path ? model->file_path : "a model");
  Finish(model, mass, matrix, buf);
}
