// The options file ini.gam (golden bytes, checks of every field, failed writes), the language
// file lang.gam and the language codes, the language screen's choice against lang.ini, the
// credits file and the credits' scrolling, and the text table's sections.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "loading.h"
#include "menu.h"
#include "menu_page.h"
#include "menu_screen.h"
#include "physic.h"
#include "physic_controls.h"
#include "profiles.h"
#include "startup.h"
#include "tav.h"
#include "sound_kit.h"
#include "tav_sound_openal.h"
#include "test_util.h"

namespace {

// Little-endian bytes of the 74-byte file, built field by field.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& I(int32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return *this;
  }
  Bytes& F(float f) {
    int32_t v;
    memcpy(&v, &f, 4);
    return I(v);
  }
  Bytes& U8(uint8_t v) {
    b.push_back(v);
    return *this;
  }
};

// The compiled defaults, set before each test.
void DefaultOptions() {
  scwidth = 1024;
  scheight = 768;
  fullscreen = false;
  antialias = 0;
  anisotropy = true;
  showbloom = true;
  GFXDETAILS = 2;
  DRAWRANGE = 300;
  MAXTREESRANGE = 50;
  mousesens = 5;
  invertyaxis = false;
  maxlevels = 5;
  showmotionblur = true;
  soundvolume = 0.7f;
  musicvolume = 0.4f;
  texturedetails = 1;
  showdof = true;
  g_heli_control_easy = true;
  g_collective_throttle = 0;
  g_dead_zone = 0.1f;
  g_double_tap_collective = true;
  maxresolutions = 0;
  menures = 0;
}

// A well-formed file of non-default values.
Bytes Sample() {
  Bytes f;
  f.I(1280).I(720).I(1).I(2).I(0).I(1).I(1).I(200).I(7).I(1).I(6).I(0);
  f.F(0.5f).F(0.3f).I(2).I(0).I(0).U8(2).F(0.25f).U8(0);
  return f;
}

class OptionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    snprintf(szPathfolder, sizeof szPathfolder, "%s", tavtest::TempDir().c_str());
    TAV_CreateDirectory((tavtest::TempDir() + "/TUVO").c_str());
    ini_ = tavtest::TempDir() + "/TUVO/ini.gam";
    log_ = tavtest::TempDir() + "/TUVO/debug.txt";
    remove(ini_.c_str());
    remove(log_.c_str());
    DefaultOptions();
  }
  void TearDown() override { DefaultOptions(); }
  std::string Log() { return tavtest::ReadText(log_); }
  std::string ini_, log_;
};

TEST_F(OptionsTest, GoldenFileRoundTrips) {
  const Bytes golden = Sample();
  ASSERT_EQ(golden.b.size(), static_cast<size_t>(OPTIONS_FILE_SIZE));
  ASSERT_TRUE(tavtest::WriteFile(ini_, golden.b));
  LoadOptions();
  EXPECT_EQ(scwidth, 1280);
  EXPECT_EQ(scheight, 720);
  EXPECT_TRUE(fullscreen);
  EXPECT_EQ(antialias, 8);
  EXPECT_FALSE(anisotropy);
  EXPECT_EQ(GFXDETAILS, 1);
  EXPECT_EQ(DRAWRANGE, 200);
  EXPECT_EQ(MAXTREESRANGE, 100);
  EXPECT_EQ(mousesens, 7);
  EXPECT_TRUE(invertyaxis);
  EXPECT_EQ(maxlevels, 6);
  EXPECT_FALSE(showmotionblur);
  EXPECT_FLOAT_EQ(soundvolume, 0.5f);
  EXPECT_FLOAT_EQ(musicvolume, 0.3f);
  EXPECT_EQ(texturedetails, 2);
  EXPECT_FALSE(showdof);
  EXPECT_FALSE(g_heli_control_easy);
  EXPECT_EQ(g_collective_throttle, 2);
  EXPECT_FLOAT_EQ(g_dead_zone, 0.25f);
  EXPECT_FALSE(g_double_tap_collective);
  EXPECT_EQ(Log(), "");
  // Saved again with the running size as the listed mode, the bytes come back unchanged.
  resolutionsx[0] = 1280;
  resolutionsy[0] = 720;
  maxresolutions = 1;
  menures = 0;
  remove(ini_.c_str());
  SaveOptions();
  EXPECT_EQ(tavtest::ReadFile(ini_), golden.b);
}

TEST_F(OptionsTest, AntialiasCodesMapBeforeArithmetic) {
  struct Case {
    int32_t code;
    int antialias;
    int32_t written;
    bool logged;
  } cases[] = {{0, -1, 0, false}, {1, 0, 1, false}, {2, 8, 2, false},
               {3, 0, 1, true},   {-1, 0, 1, true}, {INT_MIN, 0, 1, true}, {INT_MAX, 0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    remove(log_.c_str());
    antialias = 77;
    Bytes f;
    f.I(1024).I(768).I(0).I(c.code);
    OptionsFromBytes(f.b.data(), f.b.size());
    EXPECT_EQ(antialias, c.antialias);
    EXPECT_EQ(Log().find("antialiasing code") != std::string::npos, c.logged);
    unsigned char out[OPTIONS_FILE_SIZE];
    OptionsToBytes(out, 1024, 768);
    int32_t written;
    memcpy(&written, out + 12, 4);
    EXPECT_EQ(written, c.written);
  }
}

// One field of a well-formed file replaced by a bad value: the option takes its default (or, for
// the window size, keeps the size chosen at start) and the log names it.
TEST_F(OptionsTest, MalformedFieldsFallBackWithALogLine) {
  const float nan = std::nanf("");
  struct Case {
    size_t offset;
    int32_t value;  // the bytes of an int or a float
    bool isFloat;
    float floatValue;
    const char* logged;
    std::function<bool()> check;
  };
  auto I = [](size_t o, int32_t v, const char* l, std::function<bool()> c) { return Case{o, v, false, 0, l, c}; };
  auto F = [](size_t o, float v, const char* l, std::function<bool()> c) { return Case{o, 0, true, v, l, c}; };
  const Case cases[] = {
      I(0, 100000, "window size", [] { return scwidth == 1024 && scheight == 768; }),
      I(4, -5, "window size", [] { return scwidth == 1024 && scheight == 768; }),
      I(24, 3, "detail level", [] { return GFXDETAILS == 2; }),
      I(24, INT_MIN, "detail level", [] { return GFXDETAILS == 2; }),
      I(28, 1 << 30, "draw range", [] { return DRAWRANGE == 300 && MAXTREESRANGE == 150; }),
      I(32, 11, "mouse sensitivity", [] { return mousesens == 5; }),
      I(40, 0, "maxlevels", [] { return maxlevels == 5; }),
      I(40, 1000000, "maxlevels", [] { return maxlevels == 5; }),
      F(48, nan, "sound volume", [] { return soundvolume == 0.7f; }),
      F(48, 1.5f, "sound volume", [] { return soundvolume == 0.7f; }),
      F(52, -0.1f, "music volume", [] { return musicvolume == 0.4f; }),
      F(52, INFINITY, "music volume", [] { return musicvolume == 0.4f; }),
      I(56, -1, "shadow quality", [] { return texturedetails == 1; }),
      F(69, nan, "dead zone", [] { return g_dead_zone == 0.1f; }),
      F(69, 2.0f, "dead zone", [] { return g_dead_zone == 0.1f; }),
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.logged) + " at " + std::to_string(c.offset));
    DefaultOptions();
    remove(log_.c_str());
    Bytes f = Sample();
    if (c.isFloat)
      memcpy(f.b.data() + c.offset, &c.floatValue, 4);
    else
      memcpy(f.b.data() + c.offset, &c.value, 4);
    EXPECT_EQ(OptionsFromBytes(f.b.data(), f.b.size()), 1);
    EXPECT_TRUE(c.check());
    EXPECT_NE(Log().find(c.logged), std::string::npos) << Log();
  }
  // The collective mode's byte.
  DefaultOptions();
  Bytes f = Sample();
  f.b[68] = 200;
  EXPECT_EQ(OptionsFromBytes(f.b.data(), f.b.size()), 1);
  EXPECT_EQ(g_collective_throttle, 0);
}

// The single shadow map follows the detail level read: 1024 texels at the lowest, else 2048; a
// missing file leaves it alone.
TEST_F(OptionsTest, ShadowMapSizeFollowsTheDetailLevel) {
  for (int detail : {0, 1, 2, 0}) {
    Bytes f = Sample();
    f.b[24] = static_cast<uint8_t>(detail);
    ASSERT_TRUE(tavtest::WriteFile(ini_, f.b));
    LoadOptions();
    EXPECT_EQ(FX_PCF_QUALITY, detail == 0 ? 1024 : 2048) << detail;
  }
  remove(ini_.c_str());
  GFXDETAILS = 2;
  LoadOptions();
  EXPECT_EQ(FX_PCF_QUALITY, 1024);
  FX_PCF_QUALITY = 2048;
}

TEST_F(OptionsTest, DrawRangeBetweenStepsIsKeptAndLeavesTheTreeRange) {
  MAXTREESRANGE = 50;
  Bytes f;
  f.I(1024).I(768).I(0).I(1).I(1).I(1).I(0).I(250);
  EXPECT_EQ(OptionsFromBytes(f.b.data(), f.b.size()), 0);
  EXPECT_EQ(DRAWRANGE, 250);
  EXPECT_EQ(MAXTREESRANGE, 50);
}

TEST_F(OptionsTest, ShortFilesLeaveTheMissingFieldsAlone) {
  // The first-start file: 16 fields.
  Bytes f = Sample();
  f.b.resize(OPTIONS_FIRST_START_SIZE);
  g_collective_throttle = 1;
  ASSERT_TRUE(tavtest::WriteFile(ini_, f.b));
  LoadOptions();
  EXPECT_FALSE(showdof);
  EXPECT_TRUE(g_heli_control_easy);
  EXPECT_EQ(g_collective_throttle, 1);
  EXPECT_FLOAT_EQ(g_dead_zone, 0.1f);
  EXPECT_TRUE(g_double_tap_collective);
  // A file cut inside the dead zone: neither it nor the byte after is taken from the cut bytes.
  DefaultOptions();
  f = Sample();
  f.b.resize(71);
  EXPECT_EQ(OptionsFromBytes(f.b.data(), f.b.size()), 0);
  EXPECT_EQ(g_collective_throttle, 2);
  EXPECT_FLOAT_EQ(g_dead_zone, 0.1f);
  EXPECT_TRUE(g_double_tap_collective);
  // Nothing at all.
  DefaultOptions();
  EXPECT_EQ(OptionsFromBytes(nullptr, 10), 0);
  EXPECT_EQ(scwidth, 1024);
}

TEST_F(OptionsTest, MissingFileAndFailedWrite) {
  LoadOptions();
  EXPECT_NE(Log().find("no ini.gam"), std::string::npos);
  EXPECT_EQ(GFXDETAILS, 2);
  SaveOptions();
  const std::vector<uint8_t> saved = tavtest::ReadFile(ini_);
  ASSERT_EQ(saved.size(), static_cast<size_t>(OPTIONS_FILE_SIZE));
  GFXDETAILS = 0;
  {
    tavtest::FileSizeLimit limit(30);
    SaveOptions();
  }
  EXPECT_EQ(tavtest::ReadFile(ini_), saved);
}

// A first start on a software renderer begins at the lowest detail with the optional effects off,
// in the first-start file too; a later start or a graphics chip keeps what the file says.
TEST_F(OptionsTest, FirstStartOnASoftwareRendererTakesTheLowestDetail) {
  struct Case {
    const char* renderer;
    bool first_start;
    bool lowered;
  };
  const Case cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true, true},
                        {"softpipe", true, true},
                        {"llvmpipe (LLVM 15.0.6, 256 bits)", false, false},
                        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true, false},
                        {nullptr, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.renderer ? c.renderer : "no renderer");
    DefaultOptions();
    remove(ini_.c_str());
    g_options_first_start = c.first_start;
    FirstStartOptionsForRenderer(c.renderer);
    EXPECT_EQ(GFXDETAILS, c.lowered ? 0 : 2);
    EXPECT_EQ(antialias, c.lowered ? -1 : 0);
    EXPECT_EQ(showbloom, !c.lowered);
    EXPECT_EQ(showdof, !c.lowered);
    EXPECT_EQ(showmotionblur, !c.lowered);
    EXPECT_EQ(tavtest::ReadFile(ini_).size(), c.lowered ? static_cast<size_t>(OPTIONS_FIRST_START_SIZE) : 0u);
    if (!c.lowered) continue;
    // The next start reads the lowered options back; raising them on the options page saves them.
    DefaultOptions();
    LoadOptions();
    EXPECT_EQ(GFXDETAILS, 0);
    EXPECT_EQ(antialias, -1);
    EXPECT_FALSE(showbloom || showdof || showmotionblur);
    EXPECT_EQ(scwidth, 1024);
  }
  g_options_first_start = false;
}

class LanguageTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    lang_ = tavtest::TempDir() + "/TUVO/lang.gam";
    remove(lang_.c_str());
    memcpy(saved_, g_localization_name, sizeof saved_);
    saved_max_ = g_localization_max;
    saved_id_ = g_localization_id;
    memset(g_localization_name, 0, sizeof g_localization_name);
    snprintf(g_localization_name[0].code, sizeof g_localization_name[0].code, "en");
    snprintf(g_localization_name[1].code, sizeof g_localization_name[1].code, "pl");
    g_localization_max = 3;  // the third listed language has no usable code
  }
  void TearDown() override {
    memcpy(g_localization_name, saved_, sizeof saved_);
    g_localization_max = saved_max_;
    g_localization_id = saved_id_;
    OptionsTest::TearDown();
  }
  std::string lang_;
  t_localization_name saved_[20];
  int saved_max_ = 0, saved_id_ = 0;
};

TEST_F(LanguageTest, OnlyListedLanguagesWithPlainCodesAreAccepted) {
  EXPECT_FALSE(LoadLanguage());
  EXPECT_NE(Log().find("no lang.gam"), std::string::npos);
  g_localization_id = 1;
  SaveLanguage();
  EXPECT_EQ(tavtest::ReadFile(lang_), (Bytes().I(1).b));
  g_localization_id = 0;
  EXPECT_TRUE(LoadLanguage());
  EXPECT_EQ(g_localization_id, 1);
  for (int32_t id : {2, 3, 19, 20, -1, INT_MIN}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(tavtest::WriteFile(lang_, Bytes().I(id).b));
    EXPECT_FALSE(LoadLanguage());
    EXPECT_EQ(g_localization_id, 1);
  }
  ASSERT_TRUE(tavtest::WriteFile(lang_, std::string("\x01\x00", 2)));
  EXPECT_FALSE(LoadLanguage());
  EXPECT_NE(Log().find("lang.gam names no installed language"), std::string::npos);
}

TEST(LanguageCode, PlainCodesOnly) {
  for (const char* good : {"en", "pl", "d", "x9"}) EXPECT_TRUE(PlainLanguageCode(good)) << good;
  for (const char* bad : {"", "..", "e/", "/", "abc", "e\n", "e "}) EXPECT_FALSE(PlainLanguageCode(bad)) << bad;
  EXPECT_FALSE(PlainLanguageCode(nullptr));
}

class TextTableTest : public OptionsTest {
 protected:
  static size_t Read(const std::string& body, size_t pos, size_t offset, int width) {
    return ReadTextSection(reinterpret_cast<const unsigned char*>(body.data()), body.size(), pos, offset, width);
  }
};

TEST_F(TextTableTest, SectionsEndAtTheFirstLineWithAHyphen) {
  std::string body;
  for (int i = 0; i < 7; ++i) body += "word" + std::to_string(i) + "\n";
  body += "-\nmenu zero\nmenu one-two\nafter\n-\n";
  size_t pos = Read(body, 0, offsetof(t_local_text, value), 40);
  EXPECT_STREQ(text[0].value, "word0\n");
  EXPECT_STREQ(text[6].value, "word6\n");
  EXPECT_STREQ(text[7].value, "-\n");
  // The hyphen inside a menu line ends the menu section there.
  pos = Read(body, pos, offsetof(t_local_text, menu), 400);
  EXPECT_STREQ(text[0].menu, "menu zero\n");
  EXPECT_STREQ(text[1].menu, "menu one-two\n");
  Read(body, pos, offsetof(t_local_text, stats), 100);
  EXPECT_STREQ(text[0].stats, "after\n");
  EXPECT_STREQ(text[1].stats, "-\n");
}

TEST_F(TextTableTest, LongLinesAreCutAndTheNextLineKeepsItsId) {
  const std::string fifty(50, 'v');
  std::string body = "a\r\n" + fifty + "\nb\n-\n";
  Read(body, 0, offsetof(t_local_text, value), 40);
  EXPECT_STREQ(text[0].value, "a\n");
  EXPECT_EQ(std::string(text[1].value), std::string(39, 'v'));
  EXPECT_STREQ(text[2].value, "b\n");
  EXPECT_STREQ(text[3].value, "-\n");
  EXPECT_NE(Log().find("text line 1 cut to its record"), std::string::npos);
  // A hyphen in the dropped part of a line still ends the section.
  body = std::string(45, 'x') + "-\nnext\n";
  size_t pos = Read(body, 0, offsetof(t_local_text, value), 40);
  EXPECT_EQ(body.substr(pos), "next\n");
}

TEST_F(TextTableTest, MissingIdsKeepWhatTheyHeldAndTheTableIsNeverPassed) {
  snprintf(text[5].ingame, sizeof text[5].ingame, "earlier\n");
  Read("one\ntwo", 0, offsetof(t_local_text, ingame), 400);  // no '-' and no last line feed
  EXPECT_STREQ(text[0].ingame, "one\n");
  EXPECT_STREQ(text[1].ingame, "two");
  EXPECT_STREQ(text[5].ingame, "earlier\n");
  // 1500 lines: the first 1000 fill the table, the rest of the section is skipped.
  std::string body;
  for (int i = 0; i < 1500; ++i) body += "t" + std::to_string(i) + "\n";
  body += "-\nnext\n";
  size_t pos = Read(body, 0, offsetof(t_local_text, tutorial), 400);
  EXPECT_STREQ(text[999].tutorial, "t999\n");
  EXPECT_EQ(body.substr(pos), "next\n");
  // Bytes 0 inside a line end the record's string there; nothing runs past it.
  body = std::string("ab\0cd\n-\n", 8);
  Read(body, 0, offsetof(t_local_text, key), 100);
  EXPECT_STREQ(text[0].key, "ab");
}

TEST_F(TextTableTest, LanguageFilesFillTheirFields) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string root = tavtest::MakeTempSubdir("lang_root");
  const std::string data = root + "localization/zz/data/";
  TAV_CreateDirectory((root + "localization").c_str());
  TAV_CreateDirectory((root + "localization/zz").c_str());
  TAV_CreateDirectory(data.c_str());
  ASSERT_TRUE(tavtest::WriteFile(data + "menu.gam", std::string("on\n-\nStart\n-\nFlight time\n-\nBriefing\n-\n")));
  ASSERT_TRUE(tavtest::WriteFile(data + "texts.gam", std::string("Hello\n-\n")));
  t_localization_name saved[20];
  memcpy(saved, g_localization_name, sizeof saved);
  const int savedId = g_localization_id, savedMax = g_localization_max;
  snprintf(g_localization_name[0].code, sizeof g_localization_name[0].code, "zz");
  g_localization_id = 0;
  g_localization_max = 1;
  snprintf(text[0].key, sizeof text[0].key, "kept\n");
  snprintf(text[0].tutorial, sizeof text[0].tutorial, "kept too\n");
  ASSERT_EQ(chdir(root.c_str()), 0);
  LoadLocal();
  LoadIngameText();
  LoadTutorialText();
  ASSERT_EQ(chdir(cwd), 0);
  memcpy(g_localization_name, saved, sizeof saved);
  g_localization_id = savedId;
  g_localization_max = savedMax;
  EXPECT_STREQ(text[0].value, "on\n");
  EXPECT_STREQ(text[0].menu, "Start\n");
  EXPECT_STREQ(text[0].stats, "Flight time\n");
  EXPECT_STREQ(text[0].monitor, "Briefing\n");
  EXPECT_STREQ(text[0].ingame, "Hello\n");
  EXPECT_STREQ(text[0].key, "kept\n");
  EXPECT_STREQ(text[0].tutorial, "kept too\n");
  EXPECT_NE(Log().find("no keys.gam"), std::string::npos);
  EXPECT_EQ(Log().find("no menu.gam"), std::string::npos);
}

// The language screen's row k chooses the k-th language lang.ini lists, whatever code it has,
// and that choice is what lang.gam keeps.
TEST_F(LanguageTest, RowKChoosesTheKthEntryOfLangIni) {
  const std::string dir = tavtest::MakeTempSubdir("langrows");
  const std::string loc = dir + "/localization";
  TAV_CreateDirectory(loc.c_str());
  ASSERT_TRUE(tavtest::WriteFile(loc + "/lang.ini", std::string("pl\nde\nen\nfr\n-\nPolski\nDeutsch\nEnglish\nFrancais\n-\n")));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(dir.c_str()), 0);
  LocalInit();
  ASSERT_EQ(chdir(cwd), 0);
  ASSERT_EQ(g_localization_max, 4);
  const char* codes[4] = {"pl", "de", "en", "fr"};
  const int W = 1280, H = 720;
  for (int k = 0; k < 4; k++) {
    SCOPED_TRACE(k);
    int mx = 0, my = 0;
    MenuRowPoint(k, W, H, 0.3f, mx, my);
    const int item = LanguageSelect(mx, my, W, H, g_localization_max);
    ASSERT_EQ(item, k);
    bool close = true;
    const int language = LanguageChoice(item, false, g_localization_max, close);
    EXPECT_EQ(language, k);
    EXPECT_FALSE(close);
    EXPECT_STREQ(g_localization_name[language].code, codes[k]);
    g_localization_id = language;
    SaveLanguage();
    g_localization_id = -1;
    EXPECT_TRUE(LoadLanguage());
    EXPECT_EQ(g_localization_id, k);
  }
}

TEST(LanguageScreen, BackRowEscAndNoRow) {
  const struct {
    int item;
    bool esc;
    int language;
    bool close;
  } cases[] = {
      {8, false, -1, true},  // the back row after eight languages
      {3, true, 3, true},    // Esc over a language switches and leaves
      {-1, true, -1, false}, // Esc off every row does nothing
      {-1, false, -1, false},
      {9, false, -1, false},
  };
  t_localization_name saved[20];
  memcpy(saved, g_localization_name, sizeof saved);
  for (int i = 0; i < 8; i++) snprintf(g_localization_name[i].code, sizeof g_localization_name[i].code, "l%d", i);
  for (const auto& c : cases) {
    bool close = !c.close;
    EXPECT_EQ(LanguageChoice(c.item, c.esc, 8, close), c.language) << c.item;
    EXPECT_EQ(close, c.close) << c.item;
  }
  memcpy(g_localization_name, saved, sizeof saved);
}

class CreditsTest : public OptionsTest {
 protected:
  void SetUp() override {
    OptionsTest::SetUp();
    saved_w_ = scwidth;
    saved_h_ = scheight;
    scwidth = 1280;
    scheight = 720;
  }
  void TearDown() override {
    scwidth = saved_w_;
    scheight = saved_h_;
    OptionsTest::TearDown();
  }
  int saved_w_ = 0, saved_h_ = 0;
};

TEST_F(CreditsTest, NamesComeFromTheCreditsFileInItsPlaces) {
  // From a folder without data/credits.txt: the names stay empty and that is logged.
  char here[4096];
  ASSERT_NE(getcwd(here, sizeof here), nullptr);
  ASSERT_EQ(chdir(tavtest::MakeTempSubdir("no-credits").c_str()), 0);
  CheckAuthors();
  ASSERT_EQ(chdir(here), 0);
  EXPECT_STREQ(danaa[27].text, "");
  EXPECT_STREQ(danaa[29].text, "Project Manager:");
  EXPECT_NE(Log().find("no credits file"), std::string::npos);
  EXPECT_EQ(LoadCreditsNames("data/credits.txt"), CREDITS_NAMES) << "the shipped file names every credited place";
  const std::string path = tavtest::MakeTempSubdir("credits") + "/credits.txt";
  std::string text;
  for (int i = 0; i < 20; i++) text += "Name " + std::to_string(i) + (i == 3 ? "\x01\x7f\r" : "\r") + "\n";
  text.replace(text.find("Name 5"), 6, std::string(300, 'x'));  // longer than a record
  ASSERT_TRUE(tavtest::WriteFile(path, text));
  EXPECT_EQ(LoadCreditsNames(path.c_str()), CREDITS_NAMES);
  const int places[CREDITS_NAMES] = {27, 30, 34, 35, 39, 40, 41, 42, 43, 44, 45, 49, 50, 54, 58, 59, 60, 61};
  for (int i = 0; i < CREDITS_NAMES; i++) {
    SCOPED_TRACE(i);
    if (i == 5) {
      EXPECT_EQ(strlen(danaa[places[i]].text), sizeof danaa[0].text - 1);
      continue;
    }
    EXPECT_EQ(std::string(danaa[places[i]].text), "Name " + std::to_string(i));
  }
  EXPECT_EQ(danaa[39].scale, 0.5f);  // the studio line
  EXPECT_EQ(danaa[29].scale, 0.6f);  // headings stay
  EXPECT_STREQ(danaa[31].text, "");
  // A short file fills the first places and says so.
  ASSERT_TRUE(tavtest::WriteFile(path, std::string("Only\n")));
  EXPECT_EQ(LoadCreditsNames(path.c_str()), 1);
  EXPECT_STREQ(danaa[27].text, "Only");
  EXPECT_NE(Log().find("fewer name lines"), std::string::npos);
}

// The credits rise from below, fade in under 0.35 and out over 0.8 of the height, and stop when
// the end-marked line reaches 0.35 of the height.
TEST_F(CreditsTest, ScrollStopsWithTheLastLineAtAThirdOfTheHeight) {
  CheckAuthors();
  danaa[24].picture = 1;  // the logo's texture slot (no textures here)
  t_credits_place place[CREDITS_RECORDS];
  CreditsPlace(0, scwidth, scheight, place);
  EXPECT_FLOAT_EQ(place[0].y, 0.8f * scheight);
  EXPECT_FLOAT_EQ(place[0].fade, 1.0f);
  EXPECT_LT(place[87].y, 0.35f * scheight);
  EXPECT_LT(place[87].fade, 1.0f);
  EXPECT_FALSE(CreditsEndInView(place));
  // Pictures take their share of the height.
  EXPECT_FLOAT_EQ(place[25].y, place[24].y - 0.15f * ((720.0f / 1280.0f) / 0.75f) * scheight);
  float time = 0;
  int frames = 0;
  for (; frames < 100000; frames++) {
    CreditsPlace(time, scwidth, scheight, place);
    if (CreditsEndInView(place)) break;
    time += 1.0f;
  }
  ASSERT_LT(frames, 100000);
  EXPECT_GE(place[87].y, 0.35f * scheight);
  EXPECT_LT(place[87].y, 0.35f * scheight + 1.0f);
  // Lines far above have faded out, lines just over 0.8 fade by 1% a pixel.
  EXPECT_LT(place[0].fade, 0.0f);
  for (int i = 0; i < CREDITS_RECORDS; i++) {
    if (place[i].y <= 0.8f * scheight || place[i].y >= 0.8f * scheight + 100) continue;
    EXPECT_NEAR(place[i].fade, 1 - 0.01f * (place[i].y - 0.8f * scheight), 1e-4f) << i;
  }
  // Reopening starts from the top again.
  CreditsPlace(0, scwidth, scheight, place);
  EXPECT_FALSE(CreditsEndInView(place));
}

// The credits' pictures are texture slots read when drawn: a language change that reloads the
// logo into its slot leaves them showing the new picture.
TEST_F(CreditsTest, PicturesAreTextureSlots) {
  CheckAuthors();
  EXPECT_EQ(danaa[24].picture, 8);
  EXPECT_EQ(danaa[80].picture, 37);
}

// On the null device: the pause menu opened and left ten times with the flight's sounds loaded
// keeps the pool as it was: the looping sounds play on in their own sources, the one-shots that
// had ended stay silent.
TEST(PauseMenuSounds, ResumingGoesOnWithThePausedSourcesOnly) {
  ASSERT_GT(TAV_InitSound(), 0);
  ASSERT_EQ(TAV_InitSoundSource(24), 24);
  tavtest::WavSpec w;
  w.frames = 22050;
  const std::string path = tavtest::MakeTempSubdir("pause") + "sound.wav";
  ASSERT_TRUE(tavtest::WriteFile(path, tavtest::MakeWav(w)));
  const int looping[] = {3, 17, 12, 0, 1, 4, 29}, one_shots[] = {22, 23, 2, 18, 13, 19};
  for (int i : looping) {
    sfx[i] = TAV_LoadSound(path.c_str());
    TAV_LoopSound(sfx[i], true);
    TAV_PlaySound(sfx[i]);
  }
  for (int i : one_shots) {
    sfx[i] = TAV_LoadSound(path.c_str());
    TAV_PlaySound(sfx[i]);
    TAV_StopSound(sfx[i]);  // as if it had played to its end
  }
  auto state_count = [](ALint want, TAV_Sound* only) {
    int n = 0;
    for (int k = 0; k < tav_sound_source_max; ++k) {
      ALint state = AL_INITIAL;
      if (tav_sound_source[k].id) alGetSourcei(tav_sound_source[k].id, AL_SOURCE_STATE, &state);
      if (state == want && (!only || tav_sound_source[k].sound == only)) n++;
    }
    return n;
  };
  ASSERT_EQ(state_count(AL_PLAYING, nullptr), 7);
  for (int round = 0; round < 10; ++round) {
    PauseFlightSounds();
    EXPECT_EQ(state_count(AL_PAUSED, nullptr), 7);
    ResumeFlightSounds();
  }
  EXPECT_EQ(state_count(AL_PLAYING, nullptr), 7);
  EXPECT_EQ(state_count(AL_PAUSED, nullptr), 0);
  for (int i : looping) EXPECT_EQ(state_count(AL_PLAYING, &sfx[i]), 1) << i;
  for (int i : one_shots) EXPECT_EQ(state_count(AL_PLAYING, &sfx[i]), 0) << i;
  for (int i : looping) TAV_FreeSound(sfx[i]);
  for (int i : one_shots) TAV_FreeSound(sfx[i]);
  TAV_CloseSound();
}

// On the null device: every sound the pause menu paused is stopped by the level start when the
// player leaves the flight through the hangar, so none holds a paused source and the next flight's
// resume plays only what that flight started (its silent engine, ambient, waves and rain loops).
TEST(PauseMenuSounds, LeavingThroughTheHangarKeepsNoPausedSound) {
  ASSERT_GT(TAV_InitSound(), 0);
  ASSERT_EQ(TAV_InitSoundSource(24), 24);
  tavtest::WavSpec w;
  w.frames = 22050;
  const std::string path = tavtest::MakeTempSubdir("hangar_leave") + "sound.wav";
  ASSERT_TRUE(tavtest::WriteFile(path, tavtest::MakeWav(w)));
  const int paused[] = {22, 23, 3, 17, 12, 2, 18, 13, 19, 0, 1, 4, 29};
  const int restarted[] = {3, 0, 1, 4};
  for (int i : paused) {
    sfx[i] = TAV_LoadSound(path.c_str());
    TAV_LoopSound(sfx[i], true);
    TAV_PlaySound(sfx[i]);
  }
  auto count = [](ALint want, TAV_Sound* only) {
    int n = 0;
    for (int k = 0; k < tav_sound_source_max; ++k) {
      ALint state = AL_INITIAL;
      if (tav_sound_source[k].id) alGetSourcei(tav_sound_source[k].id, AL_SOURCE_STATE, &state);
      if (state == want && tav_sound_source[k].sound == only) n++;
    }
    return n;
  };
  PauseFlightSounds();
  for (int i : paused) ASSERT_EQ(count(AL_PAUSED, &sfx[i]), 1) << i;
  g_level_start.sounds();  // the hangar chose a new flight
  ResumeFlightSounds();    // left later from the new flight's pause menu
  for (int i : paused) {
    const bool again = std::find(std::begin(restarted), std::end(restarted), i) != std::end(restarted);
    EXPECT_EQ(count(AL_PAUSED, &sfx[i]), 0) << i;
    EXPECT_EQ(count(AL_PLAYING, &sfx[i]), again ? 1 : 0) << i;
  }
  for (int i : paused) TAV_FreeSound(sfx[i]);
  TAV_CloseSound();
}

}  // namespace
