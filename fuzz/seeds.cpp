// Writes the starting corpora of the model, sound and archive fuzz targets into the folder given
// (one subfolder per target), from the test kits' own builders: MS3D models of every stock kind,
// their packed (G3d) exports plain and gzipped, WAVE files of several layouts, short Ogg tones,
// small zip archives (stored and deflated entries), small TGA, BMP, PCX, IFF and SGI images, and
// the game's own files (language, options, statistics, key bindings, missions, walker programs,
// shape caches, a helicopter type, acz.bin, plane.ini, loading.txt).
#include <BulletCollision/CollisionShapes/btMultiSphereShape.h>
#include <BulletCollision/CollisionShapes/btStaticPlaneShape.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "TAV_Physic.h"
#include "ms3d_builder.h"
#include "sound_kit.h"
#include "tav_image.h"

namespace {

void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (FILE* f = fopen(path.c_str(), "wb")) {
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

// A walker program as the developer panel saves it: two points, one animation step.
void WalkerProgram(const std::string& root) {
  const std::string program =
      "#actor_index     5\n#actor_run      3\n#actor_walk     2\n#actor_y        0.000000\n"
      "#actor_raycast  1\n#actor_collision 1\n\n#point_max 2\n"
      "\n#rad     0 1.000000\n#idle    0 20\n#repeat  0 1\n#reverse 0 20\n#next    0 1\n"
      "#prev    0 1\n#posit   0 10.000000 0.000000 20.000000\n\n#point_anim_max 0 1\n"
      "\n#point_anim_data_loop  0 0 1\n#point_anim_data_delay 0 0 5000\n"
      "#point_anim_data_index 0 0 12\n"
      "\n#rad     1 0.500000\n#idle    1 0\n#repeat  1 0\n#reverse 1 0\n#next    1 0\n"
      "#prev    1 0\n#posit   1 30.000000 0.000000 20.000000\n\n#point_anim_max 1 0\n";
  Put(root + "/walker/program0.txt", std::vector<uint8_t>(program.begin(), program.end()));
}

void Zip(const std::string& path, int level) {
  zipFile z = zipOpen64(path.c_str(), 0);
  if (!z) return;
  const char* names[] = {"a.txt", "dir/b.bin"};
  for (int i = 0; i < 2; ++i) {
    std::string body = i == 0 ? "hello archive" : std::string(300, char('x' + i));
    if (zipOpenNewFileInZip64(z, names[i], nullptr, nullptr, 0, nullptr, 0, nullptr, level ? Z_DEFLATED : 0, level,
                              0) != ZIP_OK)
      break;
    zipWriteInFileInZip(z, body.data(), unsigned(body.size()));
    zipCloseFileInZip(z);
  }
  zipClose(z, nullptr);
}

void Bytes(FILE* f, std::initializer_list<int> bytes) {
  for (int b : bytes) fputc(b, f);
}
void Le16(FILE* f, unsigned v) { Bytes(f, {int(v & 255), int(v >> 8 & 255)}); }
void Le32(FILE* f, unsigned v) { Le16(f, v & 0xFFFF), Le16(f, v >> 16); }
void Be16(FILE* f, unsigned v) { Bytes(f, {int(v >> 8 & 255), int(v & 255)}); }
void Be32(FILE* f, unsigned v) { Be16(f, v >> 16), Be16(f, v & 0xFFFF); }

// Small images of each bitmap format: a header written here, the pixel data by the engine's own
// writers (a 5 x 3 picture with runs and single pixels).
void Bitmaps(const std::string& root) {
  const int w = 5, h = 3;
  std::vector<unsigned char> px(w * h * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i / 7 * 40 + (i % 3));
  auto open = [&](const std::string& name) { return fopen((root + "/" + name).c_str(), "wb"); };
  for (int rle = 0; rle < 2; ++rle) {
    if (FILE* f = open("tga/rgb" + std::to_string(rle) + ".tga")) {
      Bytes(f, {0, 0, rle ? 10 : 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, w, 0, h, 0, 32, 0x28});
      saveTGA32(f, px.data(), w, h, rle);
      fclose(f);
    }
    if (FILE* f = open("tga/map" + std::to_string(rle) + ".tga")) {
      Bytes(f, {0, 1, rle ? 9 : 1, 0, 0, 16, 0, 24, 0, 0, 0, 0, w, 0, h, 0, 8, 0});
      for (int i = 0; i < 48; ++i) fputc(i * 5, f);
      saveTGA8(f, px.data(), w, h, rle);
      fclose(f);
    }
    if (FILE* f = open("sgi/rgb" + std::to_string(rle) + ".sgi")) {
      Be16(f, 474), Bytes(f, {rle, 1}), Be16(f, 3), Be16(f, w), Be16(f, h), Be16(f, 3);
      for (int i = 12; i < 512; ++i) fputc(0, f);
      saveSGIRGB24(f, px.data(), w, h, rle);
      fclose(f);
    }
    if (FILE* f = open("iff/ilbm" + std::to_string(rle) + ".iff")) {
      fputs("FORM", f), Be32(f, 0), fputs("ILBMBMHD", f), Be32(f, 20);
      Be16(f, w), Be16(f, h), Be32(f, 0), Bytes(f, {4, 0, rle, 0}), Be16(f, 0), Bytes(f, {1, 1}), Be16(f, w), Be16(f, h);
      fputs("CMAP", f), Be32(f, 48);
      for (int i = 0; i < 48; ++i) fputc(i * 5, f);
      fputs("BODY", f), Be32(f, 0);
      std::vector<unsigned char> idx(px.begin(), px.begin() + w * h);
      for (unsigned char& v : idx) v &= 15;
      SaveIFFILBM1_8(f, idx.data(), w, h, 4, rle);
      fclose(f);
    }
  }
  if (FILE* f = open("bmp/rgb.bmp")) {
    const unsigned row = (w * 3 + 3) / 4 * 4;
    fputs("BM", f), Le32(f, 54 + row * h), Le32(f, 0), Le32(f, 54), Le32(f, 40), Le32(f, w), Le32(f, h);
    Le16(f, 1), Le16(f, 24);
    for (int i = 0; i < 6; ++i) Le32(f, 0);
    saveBMP24(f, px.data(), w, h);
    fclose(f);
  }
  if (FILE* f = open("bmp/rle8.bmp")) {
    fputs("BM", f), Le32(f, 0), Le32(f, 0), Le32(f, 54 + 1024), Le32(f, 40), Le32(f, w), Le32(f, h);
    Le16(f, 1), Le16(f, 8), Le32(f, 1);
    for (int i = 0; i < 5; ++i) Le32(f, 0);
    for (unsigned i = 0; i < 256; ++i) Le32(f, i * 0x010203u & 0xFFFFFF);
    saveBMP8(f, px.data(), w, h, true);
    fclose(f);
  }
  for (int planes : {1, 3}) {
    if (FILE* f = open("pcx/p" + std::to_string(planes) + ".pcx")) {
      Bytes(f, {10, 5, 1, 8}), Le16(f, 0), Le16(f, 0), Le16(f, w - 1), Le16(f, h - 1), Le16(f, 72), Le16(f, 72);
      for (int i = 0; i < 48; ++i) fputc(i, f);
      Bytes(f, {0, planes}), Le16(f, w + 1), Le16(f, 1);
      for (int i = 0; i < 58; ++i) fputc(0, f);
      if (planes == 3) {
        savePCX24(f, px.data(), w, h);
      } else {
        std::vector<unsigned char> table(768);
        for (size_t i = 0; i < table.size(); ++i) table[i] = static_cast<unsigned char>(i);
        savePCX8(f, px.data(), table.data(), w, h);
      }
      fclose(f);
    }
  }
}

void Text(const std::string& path, const std::string& text) { Put(path, std::vector<uint8_t>(text.begin(), text.end())); }

// A shape cache as the fuzz target takes it: the Bullet data without the check trailer.
void ShapeSeed(btCollisionShape* shape, const std::string& path) {
  if (!TAV_PhysicSaveCollisionShape(shape, path.c_str(), 0)) return;
  std::vector<uint8_t> bytes;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
    fclose(f);
  }
  if (bytes.size() > 12) bytes.resize(bytes.size() - 12);
  Put(path, bytes);
}

// The flight's own files: shape caches of every kind the layer keeps (box, hull, compound, mesh,
// capsule, cone, cylinder, spheres, plane, a nested compound); a helicopter type,
// an achievement file, an aircraft keyword file and a loading tips file.
void FlightFiles(const std::string& root) {
  btBoxShape box(btVector3(1, 2, 3));
  ShapeSeed(&box, root + "/shape_cache/box.bullet");
  btConvexHullShape hull;
  for (int i = 0; i < 8; ++i) hull.addPoint(btVector3(i & 1, i >> 1 & 1, i >> 2 & 1), i == 7);
  ShapeSeed(&hull, root + "/shape_cache/hull.bullet");
  btCompoundShape compound;
  btSphereShape sphere(1);
  compound.addChildShape(btTransform::getIdentity(), &box);
  compound.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 3, 0)), &sphere);
  ShapeSeed(&compound, root + "/shape_cache/compound.bullet");
  btTriangleMesh mesh(true, true);
  mesh.addTriangle(btVector3(0, 0, 0), btVector3(1, 0, 0), btVector3(0, 0, 1));
  mesh.addTriangle(btVector3(1, 0, 0), btVector3(1, 0, 1), btVector3(0, 0, 1));
  btBvhTriangleMeshShape triangles(&mesh, true, true);
  ShapeSeed(&triangles, root + "/shape_cache/mesh.bullet");
  btCapsuleShapeX capsule(0.5f, 2);
  ShapeSeed(&capsule, root + "/shape_cache/capsule.bullet");
  btConeShapeZ cone(1, 3);
  ShapeSeed(&cone, root + "/shape_cache/cone.bullet");
  btCylinderShapeX cylinder(btVector3(2, 1, 1));
  ShapeSeed(&cylinder, root + "/shape_cache/cylinder.bullet");
  const btVector3 centres[2] = {btVector3(0, 0, 0), btVector3(0, 2, 0)};
  const btScalar radii[2] = {1, 0.5f};
  btMultiSphereShape spheres(centres, radii, 2);
  ShapeSeed(&spheres, root + "/shape_cache/spheres.bullet");
  btStaticPlaneShape plane(btVector3(0, 1, 0), 2);
  ShapeSeed(&plane, root + "/shape_cache/plane.bullet");
  btCompoundShape nested;
  nested.addChildShape(btTransform(btQuaternion(btVector3(0, 1, 0), 0.5f), btVector3(1, 0, 0)), &compound);
  nested.addChildShape(btTransform::getIdentity(), &triangles);
  ShapeSeed(&nested, root + "/shape_cache/nested.bullet");

  std::string ini = "Heli One\n";
  const char* values[] = {"0",  "1.5", "2.5", "1200", "1.8", "0.3", "1.1",  "-6",  "1",   "4",   "12", "3", "7",
                          "2",  "1",   "2",   "0.1",  "0.2", "0.3", "3000", "3",   "12",  "2000", "250", "600", "4500"};
  for (int i = 0; i < 26; ++i) ini += "label " + std::to_string(i + 1) + "\n" + values[i] + "\n";
  Text(root + "/vehicle_ini/vehicle.ini", ini);

  unsigned char acz[85] = {};
  acz[3] = 7;  // a lazy-fox second count
  if (gzFile g = gzopen((root + "/acz/acz.bin").c_str(), "wb")) {
    gzwrite(g, acz, sizeof acz);
    gzclose(g);
  }

  Text(root + "/plane_ini/plane.ini",
       "#mass 900\n#collision BOX\n#fuel_max 50\n#speed_max 40\n#max_part 3\n"
       "#part_rot 0 1 2 3\n#part_pivot 1 0 1 0\n#part_joint 2 -1 5\n#part_control 1 1 1\n");
  Text(root + "/loading_txt/loading.txt", "0.1\n0.2\nFirst tip\n0.3\n0.4\nSecond tip\n-\n");
}

}  // namespace

// The game's own small files: a language file's sections, an options file, a statistics file and
// the two key-binding files, all well formed.
void GameFiles(const std::string& root) {
  for (const char* t : {"/texts", "/ini", "/stats", "/keys"}) mkdir((root + t).c_str(), 0755);
  const std::string menu = "on\noff\n-\nStart\nOptions\nQuit\n-\nFlight time\r\n-\nBriefing\n-\n";
  Put(root + "/texts/menu.gam", std::vector<uint8_t>(menu.begin(), menu.end()));
  auto i32 = [](std::vector<uint8_t>& b, int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(uint32_t(v) >> (8 * i)));
  };
  std::vector<uint8_t> ini;
  for (int32_t v : {1280, 720, 0, 1, 1, 1, 2, 300, 5, 0, 5, 1, 0x3F333333, 0x3ECCCCCD, 1, 1, 1}) i32(ini, v);
  ini.push_back(0);
  i32(ini, 0x3DCCCCCD);
  ini.push_back(1);
  Put(root + "/ini/ini.gam", ini);
  std::vector<uint8_t> stats;
  for (int32_t v : {3, 3600, 0x449A5000, 12, 4, 250, 0, 3, 2, 4, 5, 6, 0, 1}) i32(stats, v);
  Put(root + "/stats/stats.txt", stats);
  std::vector<uint8_t> keys(15, 0), add(15, 0);
  memcpy(keys.data(), "Keybinds v2.1", 13);
  memcpy(add.data(), "Keybinds v2.1", 13);
  i32(keys, 0);
  i32(add, 1);
  for (int a = 0; a < 32; ++a) {
    for (int c = 0; c < 3; ++c) i32(keys, a + c);
    i32(add, a % 2 ? 3 : 0);
    i32(add, a);
  }
  Put(root + "/keys/keys.txt", keys);
  Put(root + "/keys/keys_add.txt", add);
}

// A mission file using every kind of line: objects, a replacement, a forced fire, a ship, the
// weather and two parts with targets, people and fire cells.
void MissionFiles(const std::string& root) {
  mkdir((root + "/mission").c_str(), 0755);
  const std::string mission =
      "#part_max 2\n#object_max 1\n#object_create 0 #b_model 3 10 -1 10 90 0 0\n"
      "#object_replace_max 1\n#object_replace 0 2 5\n#force_pole_fire_max 1\n"
      "#force_pole_fire 0 4 5\n#ship_create 0 1 5 0 5 90 0 0 0 0 0.1 BOX\n#rain 0.5\n"
      "#set_part 0\n#type 3\n#text \"Hook the load\"\n#pole_fire_max 2\n#pole_fire_add 1 3 3\n"
      "#target_max 2\n#set_target 1\n#target_object_index 0\n#target_point 1 -1 2 30\n"
      "#target_actor_max 2\n#target_actor_assign 1 4 2 0 5 -1 6 1 1\n#target_actor_zombie 1 1\n"
      "#set_part 1\n#type 10\n#target_copy 0\n";
  Put(root + "/mission/m0.txt", std::vector<uint8_t>(mission.begin(), mission.end()));
  // The numbers the flight, the physics and the clocks take, a pickup and a drop-off with every
  // person flag, an explosion, buildings and objects on the fuzz world's box models.
  const std::string world =
      "#mission_time 60\n#reputation 25\n#wind_speed 2\n#timeofday 181\n#fire_time_step 30\n"
      "#object_max 2\n#object_create 0 #b_model 2 30 12 40 0 0 0\n#object_create 1 #m_model 7 5 0 5 0 0 0\n"
      "#ship_create 0 0 200 0 200 45 100 0 5 0 0.1 CONVEXHULL\n#force_pole_fire_max 2\n"
      "#force_pole_fire 0 3 3\n#force_pole_fire 1 4 3\n#part_max 2\n#set_part 0\n#type 2\n#actor 1\n"
      "#rope_len 14\n#point_time 12\n#target_actor_action 1\n#target_max 1\n#set_target 0\n"
      "#target_point 30 -1 40 20\n#event_explosion 30 12 40 5\n#target_actor_max 2\n"
      "#target_actor_assign 0 0 1 11 40 -1 50 1 0\n#target_actor_flare_help 0 1\n"
      "#target_actor_assign 1 1 2 6 45 -1 50 1 1\n#target_actor_zombie 1 1\n#target_actor_stop_move 1 1\n"
      "#set_part 1\n#type 1\n#actor 1\n#point_time 5\n#target_actor_action 2\n#actor_out_part_index 0\n"
      "#target_copy 0\n#target_max 1\n#set_target 0\n#target_point 300 -1 300 40\n"
      "#actor_target_point 330 -1 330 10\n";
  Put(root + "/mission/m1.txt", std::vector<uint8_t>(world.begin(), world.end()));
}

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string root = argv[1];
  for (const char* t : {"", "/ms3d", "/g3d", "/wav", "/ogg", "/zip", "/tga", "/bmp", "/pcx", "/iff", "/sgi",
                        "/walker", "/shape_cache", "/vehicle_ini", "/acz", "/plane_ini", "/loading_txt"})
    mkdir((root + t).c_str(), 0755);
  Bitmaps(root);
  WalkerProgram(root);
  const ms3dtest::Model models[] = {ms3dtest::OneTriangle(), ms3dtest::Quad(), ms3dtest::Cube(),
                                    ms3dtest::SkinnedChain(), ms3dtest::Everything()};
  int n = 0;
  for (const ms3dtest::Model& m : models) {
    const std::string ms3d = root + "/ms3d/m" + std::to_string(n) + ".ms3d";
    ms3dtest::Write(ms3d, m);
    TAV_Ms3d_model model;
    if (model.BaseLoad(ms3d.c_str(), false)) {
      const std::string g3d = root + "/g3d/m" + std::to_string(n) + ".g3d";
      model.Export_G3d(g3d.c_str());
      // The plain stream too, so mutations reach the records without the deflate layer.
      std::vector<uint8_t> plain;
      if (gzFile g = gzopen(g3d.c_str(), "rb")) {
        char buf[4096];
        int got;
        while ((got = gzread(g, buf, sizeof(buf))) > 0) plain.insert(plain.end(), buf, buf + got);
        gzclose(g);
      }
      Put(root + "/g3d/p" + std::to_string(n) + ".g3d", plain);
    }
    model.Unload(0);
    ++n;
  }
  tavtest::WavSpec specs[4];
  specs[1].channels = 2, specs[1].bits = 8;
  specs[2].chunks_before = {"LIST", "fact"}, specs[2].fmt_extra = 2;
  specs[3].format_tag = 3, specs[3].bits = 32;
  for (int i = 0; i < 4; ++i) Put(root + "/wav/w" + std::to_string(i) + ".wav", tavtest::MakeWav(specs[i]));
  Put(root + "/ogg/mono.ogg", tavtest::MakeOgg(1, 22050, 400));
  Put(root + "/ogg/stereo.ogg", tavtest::MakeOgg(2, 44100, 300));
  MissionFiles(root);
  Zip(root + "/zip/stored.zip", 0);
  Zip(root + "/zip/deflated.zip", 6);
  GameFiles(root);
  FlightFiles(root);
  return 0;
}
