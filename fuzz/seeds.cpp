// Writes the starting corpora of the model, sound and archive fuzz targets into the folder given
// (one subfolder per target), from the test kits' own builders: MS3D models of every stock kind,
// their packed (G3d) exports plain and gzipped, WAVE files of several layouts, short Ogg tones and
// small zip archives (stored and deflated entries).
#include <minizip/zip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <string>
#include <vector>

#include "TAV_Ms3d_model.h"
#include "ms3d_builder.h"
#include "sound_kit.h"

namespace {

void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (FILE* f = fopen(path.c_str(), "wb")) {
    if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

std::vector<uint8_t> Get(const std::string& path) {
  std::vector<uint8_t> out;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    int c;
    while ((c = fgetc(f)) != EOF) out.push_back(uint8_t(c));
    fclose(f);
  }
  return out;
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

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  const std::string root = argv[1];
  for (const char* t : {"", "/ms3d", "/g3d", "/wav", "/ogg", "/zip"}) mkdir((root + t).c_str(), 0755);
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
  Zip(root + "/zip/stored.zip", 0);
  Zip(root + "/zip/deflated.zip", 6);
  (void)Get;
  return 0;
}
