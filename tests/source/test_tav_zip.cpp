// Tests of the zip reader on archives the test writes itself with minizip's writer: lookups,
// extraction to memory and to a file, and damaged entries (CRC, sizes, truncation).
#include <gtest/gtest.h>

#include <minizip/zip.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "tav_sys.h"
#include "tav_zip.h"
#include "test_util.h"

namespace {

// Describes one archive member for WriteZip. With raw set, the data goes in as already compressed
// and the headers carry claimed_size and claimed_crc, so a test can build entries whose headers
// lie.
struct Entry {
  std::string name;
  std::string data;
  // Also chooses the level in WriteZip: level 0 for stored, zlib's default level otherwise.
  int method = Z_DEFLATED;  // 0 for stored
  // For raw entries: what the archive claims, whatever the data really is.
  bool raw = false;
  // Read only when raw is true, and passed unchanged to zipCloseFileInZipRaw.
  unsigned long claimed_size = 0;
  unsigned long claimed_crc = 0;
};

// Creates a new archive at path and writes the entries in order. A failing step clears ok but the
// loop goes on, so zipClose still runs; the result is true only if every minizip call returned
// ZIP_OK.
bool WriteZip(const std::string& path, const std::vector<Entry>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zf) return false;
  bool ok = true;
  for (const Entry& e : entries) {
    zip_fileinfo zi;
    // A zeroed zip_fileinfo leaves the entry's time and attribute fields at zero.
    memset(&zi, 0, sizeof zi);
    int level = e.method == 0 ? 0 : Z_DEFAULT_COMPRESSION;
    // The last argument, raw, tells minizip the bytes are already compressed, so it neither
    // deflates them nor computes their CRC.
    ok &= zipOpenNewFileInZip2(zf, e.name.c_str(), &zi, nullptr, 0, nullptr, 0, nullptr, e.method,
                               level, e.raw ? 1 : 0) == ZIP_OK;
    ok &= zipWriteInFileInZip(zf, e.data.data(), unsigned(e.data.size())) == ZIP_OK;
    // The raw close writes the size and CRC the entry claims, not measured ones; the plain close
    // uses what minizip counted.
    if (e.raw)
      ok &= zipCloseFileInZipRaw(zf, e.claimed_size, e.claimed_crc) == ZIP_OK;
    else
      ok &= zipCloseFileInZip(zf) == ZIP_OK;
  }
  ok &= zipClose(zf, nullptr) == ZIP_OK;
  return ok;
}

unsigned long Crc(const std::string& s) {
  // crc32(0L, Z_NULL, 0) yields zlib's initial CRC value, so this is the plain CRC-32 of the
  // string, the value an honest zip header holds.
  return crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(s.data()), uInt(s.size()));
}

std::string Text(int n) {
  std::string s;
  // Letter i is 'A' + (7*i mod 26): i=0 gives A, i=1 H, i=2 O, i=3 V, i=4 C. Because 7 and 26
  // share no factor, the text repeats every 26 letters and compresses well.
  for (int i = 0; i < n; ++i) s += char('A' + (i * 7) % 26);
  return s;
}

class Zip : public ::testing::Test {
 protected:
  // Paths are built as dir_ + name with no separator added in this file.
  void SetUp() override { dir_ = tavtest::MakeTempSubdir("zip"); }
  // Closing here means a test that stops on a failed assertion leaves no archive open for the next
  // test.
  void TearDown() override { TAV_ZipCloseArchive(); }
  std::string dir_;
};

}  // namespace

TEST_F(Zip, LooksUpAndExtracts) {
  const std::string big = Text(300000);
  const std::string path = dir_ + "pack.zip";
  // Covers a deflated entry, a stored one, an empty one and a 300000-byte one.
  ASSERT_TRUE(WriteZip(path, {{"data/a.txt", "hello zip", Z_DEFLATED},
                              {"stored.bin", "raw bytes", 0},
                              {"empty.txt", "", Z_DEFLATED},
                              {"gfx/big.txt", big, Z_DEFLATED}}));
  ASSERT_TRUE(TAV_ZipOpenArchive(path.c_str()));
  EXPECT_TRUE(tav_zip_archive_open);

  EXPECT_TRUE(TAV_ZipExistFile("data/a.txt"));
  EXPECT_TRUE(TAV_ZipExistFile("stored.bin"));
  EXPECT_FALSE(TAV_ZipExistFile("DATA/A.TXT"));  // exact names only
  EXPECT_FALSE(TAV_ZipExistFile("missing"));
  EXPECT_FALSE(TAV_ZipExistFile(nullptr));

  struct Case {
    const char* name;
    std::string data;
  } cases[] = {{"data/a.txt", "hello zip"}, {"stored.bin", "raw bytes"}, {"empty.txt", ""},
               {"gfx/big.txt", big}};
  for (const Case& c : cases) {
    // Preset to a value no case expects, so the check proves extraction overwrote it.
    size_t size = 12345;
    unsigned char* block = TAV_ZipExtractFileToMem(c.name, &size);
    ASSERT_NE(block, nullptr) << c.name;
    EXPECT_EQ(size, c.data.size()) << c.name;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), c.data) << c.name;
    // The block reads as an in-memory file.
    TAV_MemResource res = {block, size, 0};
    std::string again(size, '\0');
    // Reading size items of one byte from position 0 must yield all size bytes.
    EXPECT_EQ(TAV_MRead(&again[0], 1, size, &res), size);
    EXPECT_EQ(again, c.data);
    TAV_ZipFreeMem(block);
  }
  // A failed lookup must reset the size to 0, not leave the 7.
  size_t size = 7;
  EXPECT_EQ(TAV_ZipExtractFileToMem("missing", &size), nullptr);
  EXPECT_EQ(size, 0u);

  const std::string out = dir_ + "big.out";
  EXPECT_TRUE(TAV_ZipExtractFileToFile("gfx/big.txt", out.c_str()));
  EXPECT_EQ(tavtest::ReadText(out), big);
  EXPECT_FALSE(TAV_ZipExtractFileToFile("missing", (dir_ + "missing.out").c_str()));
  EXPECT_FALSE(TAV_ExistFile((dir_ + "missing.out").c_str()));
  // The target's directories do not exist, so the output file cannot be created.
  EXPECT_FALSE(TAV_ZipExtractFileToFile("data/a.txt", (dir_ + "no/such/dir").c_str()));

  TAV_ZipCloseArchive();
  EXPECT_FALSE(tav_zip_archive_open);
  // After closing, lookups and extraction both fail.
  EXPECT_FALSE(TAV_ZipExistFile("data/a.txt"));
  EXPECT_EQ(TAV_ZipExtractFileToMem("data/a.txt", &size), nullptr);
}

TEST_F(Zip, OneArchiveAtATime) {
  ASSERT_TRUE(WriteZip(dir_ + "one.zip", {{"one", "1"}}));
  ASSERT_TRUE(WriteZip(dir_ + "two.zip", {{"two", "2"}}));
  ASSERT_TRUE(TAV_ZipOpenArchive((dir_ + "one.zip").c_str()));
  // Opening a second archive replaces the first, so only "two" is found.
  ASSERT_TRUE(TAV_ZipOpenArchive((dir_ + "two.zip").c_str()));
  EXPECT_FALSE(TAV_ZipExistFile("one"));
  EXPECT_TRUE(TAV_ZipExistFile("two"));
  // A failed open leaves nothing open.
  EXPECT_FALSE(TAV_ZipOpenArchive((dir_ + "missing.zip").c_str()));
  EXPECT_FALSE(tav_zip_archive_open);
  EXPECT_FALSE(TAV_ZipExistFile("two"));
  // A null path is refused.
  EXPECT_FALSE(TAV_ZipOpenArchive(nullptr));
}

TEST_F(Zip, RejectsNonArchivesAndTruncation) {
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "text.zip", std::string("this is no archive")));
  EXPECT_FALSE(TAV_ZipOpenArchive((dir_ + "text.zip").c_str()));
  ASSERT_TRUE(tavtest::WriteFile(dir_ + "nothing.zip", std::string()));
  EXPECT_FALSE(TAV_ZipOpenArchive((dir_ + "nothing.zip").c_str()));

  const std::string full = dir_ + "full.zip";
  // Entry "a" is stored, so its bytes lie verbatim in the file; "b" is deflated.
  ASSERT_TRUE(WriteZip(full, {{"a", Text(5000), 0}, {"b", Text(3000)}}));
  std::vector<uint8_t> bytes = tavtest::ReadFile(full);
  // Every shorter prefix either fails to open or fails to extract; none crashes.
  for (size_t cut = 0; cut < bytes.size(); cut += 97) {
    const std::string part = dir_ + "part.zip";
    ASSERT_TRUE(tavtest::WriteFile(part, bytes.data(), cut));
    if (!TAV_ZipOpenArchive(part.c_str())) continue;
    size_t size = 0;
    unsigned char* block = TAV_ZipExtractFileToMem("a", &size);
    // An extraction that succeeds on a prefix must still give all 5000 bytes.
    if (block) {
      EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), Text(5000));
    }
    TAV_ZipFreeMem(block);
    TAV_ZipCloseArchive();
  }
}

TEST_F(Zip, ChecksTheCrc) {
  const std::string payload = "0123456789abcdefghij-stored-payload";
  const std::string path = dir_ + "crc.zip";
  // Stored, so the payload appears verbatim in the file and find can locate it.
  ASSERT_TRUE(WriteZip(path, {{"stored.bin", payload, 0}}));
  std::vector<uint8_t> bytes = tavtest::ReadFile(path);
  std::string all(bytes.begin(), bytes.end());
  size_t at = all.find(payload);
  ASSERT_NE(at, std::string::npos);
  // XOR with 0x20 turns the '5' at offset 5 into 0x15, so the data no longer matches the stored
  // CRC.
  bytes[at + 5] ^= 0x20;  // one changed byte inside the stored data
  ASSERT_TRUE(tavtest::WriteFile(path, bytes));

  ASSERT_TRUE(TAV_ZipOpenArchive(path.c_str()));
  // The entry is still listed; only extraction checks the CRC.
  EXPECT_TRUE(TAV_ZipExistFile("stored.bin"));
  size_t size = 99;
  EXPECT_EQ(TAV_ZipExtractFileToMem("stored.bin", &size), nullptr);
  EXPECT_EQ(size, 0u);
  const std::string out = dir_ + "crc.out";
  EXPECT_FALSE(TAV_ZipExtractFileToFile("stored.bin", out.c_str()));
  EXPECT_FALSE(TAV_ExistFile(out.c_str()));  // no half-written file is left
}

TEST_F(Zip, ClaimedSizesMustMatch) {
  const std::string data = Text(100);
  const std::string path = dir_ + "sizes.zip";
  // Each raw entry is stored with its true CRC but a false or oversized length.
  Entry longer{"longer", data, 0, true, 200, Crc(data)};      // claims more than it holds
  Entry shorter{"shorter", data, 0, true, 50, Crc(data)};     // claims less than it holds
  // 0xF0000000 is 4026531840 bytes, about 3.75 GiB.
  Entry huge{"huge", data, 0, true, 0xF0000000ul, Crc(data)};  // beyond the extraction cap
  Entry right{"right", data, 0, true, 100, Crc(data)};
  ASSERT_TRUE(WriteZip(path, {longer, shorter, huge, right}));
  ASSERT_TRUE(TAV_ZipOpenArchive(path.c_str()));
  for (const char* name : {"longer", "shorter", "huge"}) {
    size_t size = 0;
    EXPECT_EQ(TAV_ZipExtractFileToMem(name, &size), nullptr) << name;
    EXPECT_FALSE(TAV_ZipExtractFileToFile(name, (dir_ + name).c_str())) << name;
    // A refused extraction leaves no output file behind.
    EXPECT_FALSE(TAV_ExistFile((dir_ + name).c_str())) << name;
  }
  size_t size = 0;
  unsigned char* block = TAV_ZipExtractFileToMem("right", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), data);
  TAV_ZipFreeMem(block);
}

// An entry may not claim more than its data can inflate to, and a claim within that bound is not
// allocated before the data arrives: a tiny archive cannot make the reader take hundreds of MiB.
TEST_F(Zip, ClaimedSizeIsBoundedByTheData) {
  const std::string data = Text(100);
  // compressBound gives a buffer large enough for compress2; packed_size then shrinks to the real
  // stream length.
  uLongf packed_size = compressBound(uLong(data.size()));
  std::vector<uint8_t> packed(packed_size);
  ASSERT_EQ(compress2(packed.data(), &packed_size, reinterpret_cast<const Bytef*>(data.data()),
                      uLong(data.size()), Z_BEST_COMPRESSION),
            Z_OK);
  // Raw deflate data: the zlib wrapper's two header bytes and four check bytes come off.
  std::string raw(reinterpret_cast<char*>(packed.data()) + 2, packed_size - 6);
  const std::string path = dir_ + "claims.zip";
  // 496 << 20 is 520093696 bytes, 496 MiB, claimed for 100 bytes of text.
  Entry huge{"huge", raw, Z_DEFLATED, true, 496ul << 20, Crc(data)};
  // 40000 is 400 times the real 100 bytes.
  Entry within{"within", raw, Z_DEFLATED, true, 40000, Crc(data)};  // possible ratio, false size
  Entry right{"right", raw, Z_DEFLATED, true, 100, Crc(data)};
  ASSERT_TRUE(WriteZip(path, {huge, within, right}));
  ASSERT_TRUE(TAV_ZipOpenArchive(path.c_str()));
  for (const char* name : {"huge", "within"}) {
    SCOPED_TRACE(name);
    size_t size = 0;
    bool measured = false;
    size_t largest = tavtest::LargestAllocation(
        [&] { EXPECT_EQ(TAV_ZipExtractFileToMem(name, &size), nullptr); }, &measured);
    if (measured) {
      // 2 << 20 is 2 MiB, far below the 496 MiB claim.
      EXPECT_LT(largest, size_t(2) << 20);
    }
    EXPECT_FALSE(TAV_ZipExtractFileToFile(name, (dir_ + name).c_str()));
  }
  size_t size = 0;
  // The honest entry in the same archive still extracts to its 100 bytes.
  unsigned char* block = TAV_ZipExtractFileToMem("right", &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(block), size), data);
  TAV_ZipFreeMem(block);
}
