// Page logic of the menu-style screens driven without drawing: item numbers, hover over the tilted
// panel's rows (also where the panel shows their labels and arrows), zones, the main page's actions
// and map choice, and the profile screen's typing, choice and deletion.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "input_events.h"
#include "menu_input.h"
#include "menu_page.h"
#include "menu_screen.h"
#include "tav.h"

namespace {

constexpr int W = 1280, H = 720;

MenuInput At(int row, float f = 0.3f) {
  MenuInput in;
  MenuRowPoint(row, W, H, f, in.mx, in.my);
  return in;
}

TEST(MenuPage, ItemNumbersFollowTheRowTables) {
  const int main_rows[10] = {2, 3, 4, 6, 8, 9, 10, 11, 13, 15};
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(MenuRowOfItem(MENU_PAGE_MAIN, i), main_rows[i]);
    EXPECT_EQ(MenuItemOfRow(MENU_PAGE_MAIN, main_rows[i]), i);
  }
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_MAIN, 5), -1);
  EXPECT_EQ(MenuRowOfItem(MENU_PAGE_MAIN, 10), -1);
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_OPTIONS, 15), 14);
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_KEYS3, 14), 6);
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_CONTROLLER, 16), 5);
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_PROFILES, 13), 10);
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_COUNT, 0), -1);
  EXPECT_EQ(MenuItemOfRow(MENU_PAGE_MAIN, 20), -1);
}

TEST(MenuPage, EveryRowPointHoversItsOwnRowAtSeveralScreenSizes) {
  const int sizes[3][2] = {{1280, 720}, {1024, 768}, {1920, 1080}};
  for (const auto& s : sizes)
    for (int r = 0; r < MENU_ROWS; r++)
      for (float f : {0.05f, 0.5f, 0.95f}) {
        int mx, my;
        MenuRowPoint(r, s[0], s[1], f, mx, my);
        EXPECT_EQ(MenuHoverRow(mx, my, s[0], s[1], true), r) << s[0] << " row " << r << " f " << f;
      }
  EXPECT_EQ(MenuHoverRow(10, 300, W, H, true), -1);    // left of the panel
  EXPECT_EQ(MenuHoverRow(1000, 300, W, H, true), -1);  // right of it
}

TEST(MenuPage, ZonesSplitTheValueBox) {
  const struct {
    int x;
    MenuZone zone;
  } cases[] = {{100, MENU_ZONE_LABEL}, {774, MENU_ZONE_LABEL},  {775, MENU_ZONE_LEFT},
               {836, MENU_ZONE_LEFT},  {837, MENU_ZONE_RIGHT}, {893, MENU_ZONE_RIGHT},
               {894, MENU_ZONE_OUTSIDE}};
  for (const auto& c : cases) EXPECT_EQ(MenuZoneOf(c.x, W), c.zone) << c.x;
}

// Where a point of the menu picture (fractions of its width and height, y up) shows on the screen
// once the menu lays the picture on its tilted panel: a 65-degree perspective, the panel 11 units
// ahead and 1 to the left, turned 15 degrees about the vertical, 12 units high and as wide as the
// picture's aspect. Window pixels, y down.
void PanelToWindow(float fx, float fy, int w, int h, float& x, float& y) {
  const double aspect = static_cast<double>(w) / h, turn = 15.0 * M_PI / 180.0;
  const double px = 5.625 * aspect * (2.0 * fx - 1.0), py = 6.0 * (2.0 * fy - 1.0);
  const double ex = px * cos(turn) - 1.0, ez = -px * sin(turn) - 11.0;
  const double f = 1.0 / tan(32.5 * M_PI / 180.0);
  x = static_cast<float>(0.5 * w * (1.0 + ex / -ez * f / aspect));
  y = static_cast<float>(0.5 * h * (1.0 - py / -ez * f));
}

// The arrows drawn at the end of each value row's bar, and its label, are hit as that row and that
// zone wherever the tilted panel shows them, at several screen shapes: the perspective draws a
// row's arrows level with the label of the row above it, but they act on their own row.
TEST(MenuPage, DrawnArrowsAndLabelsAreHitOnTheirOwnRow) {
  const int sizes[4][2] = {{1280, 720}, {1920, 1080}, {1280, 800}, {1024, 768}};
  const struct {
    float fx;  // across the menu picture: the label, the left and the right half of the value box
    MenuZone zone;
  } parts[] = {{0.3f, MENU_ZONE_LABEL}, {0.7375f, MENU_ZONE_LEFT}, {0.8125f, MENU_ZONE_RIGHT}};
  for (const auto& s : sizes)
    for (int r = 0; r < MENU_ROWS; r++) {
      if (g_menu_rows[MENU_PAGE_OPTIONS][r] != MENU_ROW_VALUE) continue;
      for (const auto& part : parts) {
        float x, y;
        PanelToWindow(part.fx, 0.868f - 0.05f * r, s[0], s[1], x, y);  // the middle of the bar
        const int mx = static_cast<int>(x), my = static_cast<int>(y);
        SCOPED_TRACE(std::to_string(s[0]) + "x" + std::to_string(s[1]) + " row " + std::to_string(r));
        EXPECT_EQ(MenuHoverRow(mx, my, s[0], s[1], true), r) << "at " << part.fx;
        EXPECT_EQ(MenuZoneOf(mx, s[0]), part.zone) << "at " << part.fx;
      }
    }
}

TEST(MenuPage, MainPageHidesRowsByModeAndActsOnEnterClickAndArrows) {
  // Start menu: no resume row; pause menu: no map row.
  MenuInput r2 = At(2), r6 = At(6);
  EXPECT_EQ(MenuMainSelect(r2.mx, r2.my, W, H, false), -1);
  EXPECT_EQ(MenuMainSelect(r2.mx, r2.my, W, H, true), 0);
  EXPECT_EQ(MenuMainSelect(r6.mx, r6.my, W, H, false), 3);
  EXPECT_EQ(MenuMainSelect(r6.mx, r6.my, W, H, true), -1);
  // An action row is not selectable past the label; a value row is.
  MenuInput r3 = At(3, 0.97f), r8 = At(8, 0.97f);
  EXPECT_EQ(MenuMainSelect(r3.mx, r3.my, W, H, false), -1);
  EXPECT_EQ(MenuMainSelect(r8.mx, r8.my, W, H, false), 4);

  const struct {
    int item;
    bool enter, click, left, right, esc, pause;
    int mx;
    MenuAction want;
  } cases[] = {
      {1, true, false, false, false, false, false, 300, MENU_ACT_HANGAR},
      {1, false, true, false, false, false, false, 300, MENU_ACT_HANGAR},
      {0, true, false, false, false, false, true, 300, MENU_ACT_RESUME},
      {-1, false, false, false, false, true, true, 300, MENU_ACT_RESUME},
      {-1, false, false, false, false, true, false, 300, MENU_ACT_NONE},
      {2, true, false, false, false, false, false, 300, MENU_ACT_OPTIONS},
      {3, false, false, true, false, false, false, 300, MENU_ACT_MAP_LEFT},
      {3, false, true, false, false, false, false, 850, MENU_ACT_MAP_RIGHT},
      {3, true, false, false, false, false, false, 300, MENU_ACT_NONE},
      {4, false, true, false, false, false, false, 800, MENU_ACT_STEER_LEFT},
      {5, true, false, false, false, false, false, 300, MENU_ACT_KEYS},
      {6, true, false, false, false, false, false, 300, MENU_ACT_PROFILES},
      {7, true, false, false, false, false, false, 300, MENU_ACT_LANGUAGE},
      {8, true, false, false, false, false, false, 300, MENU_ACT_CREDITS},
      {9, true, false, false, false, false, false, 300, MENU_ACT_QUIT},
      {9, false, true, false, false, false, false, 1000, MENU_ACT_NONE},  // click past 974
      {9, false, false, false, false, false, false, 300, MENU_ACT_NONE},
  };
  for (const auto& c : cases) {
    MenuInput in;
    in.mx = c.mx;
    in.enter = c.enter, in.click = c.click, in.left = c.left, in.right = c.right, in.esc = c.esc;
    EXPECT_EQ(MenuMainAction(c.item, in, c.pause, W), c.want) << "item " << c.item;
  }
}

TEST(MenuPage, MapChoiceStaysWithinOneAndTheCampaignLimit) {
  const struct {
    int level, dir, progress;
    bool dev;
    int want;
    bool changed;
  } cases[] = {{1, -1, 3, false, 1, false}, {2, -1, 3, false, 1, true}, {2, 1, 3, false, 3, true},
               {3, 1, 3, false, 3, false},  {3, 1, 3, true, 4, true},   {5, 1, 3, true, 5, false}};
  for (const auto& c : cases) {
    bool changed;
    EXPECT_EQ(MenuMapStep(c.level, c.dir, c.progress, c.dev, 5, changed), c.want);
    EXPECT_EQ(changed, c.changed);
  }
}

struct ProfileFixture : ::testing::Test {
  char names[10][20];
  ProfileScreen s;
  void SetUp() override {
    for (auto& n : names) strcpy(n, "!EMPTY!_");
    strcpy(names[0], "Ann");
  }
  ProfileResult Do(MenuInput in, int& slot) {
    int item = ProfileSelect(in.mx, in.my, W, H, names);
    return ProfileInput(s, in, item, W, names, slot);
  }
};

TEST_F(ProfileFixture, TypingKeepsTenPrintableCharactersAndEnterCreates) {
  const struct {
    const char* typed;
    const char* name;
    bool done;
  } cases[] = {{"abcdefghijk", "abcdefghij", false}, {"\b", "", false},        {"ab\bc", "ac", false},
               {"\r", "", false},                    {"Bo\r", "Bo", true},      {"a\tb\x1b", "ab", false},
               {"x\x01y", "xy", false}};
  for (const auto& c : cases) {
    char name[PROFILE_NAME_MAX + 1] = {};
    EXPECT_EQ(ProfileTypeChars(name, c.typed), c.done) << c.typed;
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(ProfileFixture, ChooseCreateAndDeleteThroughTheScreenStates) {
  int slot;
  // A free slot: typing starts in it; the name comes from the typed characters.
  MenuInput in = At(3);
  in.enter = true;
  EXPECT_EQ(Do(in, slot), PROFILE_NOTHING);
  EXPECT_EQ(s.mode, PROFILE_TYPING);
  EXPECT_EQ(s.row_slot, 1);
  MenuInput t;
  strcpy(t.typed, "Pilot\r");
  EXPECT_EQ(Do(t, slot), PROFILE_CREATED);
  EXPECT_EQ(slot, 1);
  EXPECT_STREQ(s.name, "Pilot");
  EXPECT_EQ(s.mode, PROFILE_BROWSE);

  // Esc ends typing without creating.
  in = At(4);
  in.click = true;
  Do(in, slot);
  MenuInput esc;
  esc.esc = true;
  EXPECT_EQ(Do(esc, slot), PROFILE_NOTHING);
  EXPECT_EQ(s.mode, PROFILE_BROWSE);

  // A used slot's delete box asks first, by Enter too; the left half cancels, the right deletes.
  MenuInput del = At(2, 0.9f);
  del.enter = true;
  EXPECT_EQ(Do(del, slot), PROFILE_NOTHING);
  EXPECT_EQ(s.mode, PROFILE_CONFIRM);
  MenuInput cancel = At(2, 0.9f);
  cancel.click = true;
  EXPECT_EQ(Do(cancel, slot), PROFILE_NOTHING);
  EXPECT_EQ(s.mode, PROFILE_BROWSE);
  del.enter = false, del.click = true;
  Do(del, slot);
  MenuInput yes = At(2, 0.97f);
  yes.click = true;
  EXPECT_EQ(Do(yes, slot), PROFILE_DELETED);
  EXPECT_EQ(slot, 0);

  // The name chooses; the quit row quits; Esc while browsing does nothing.
  MenuInput choose = At(2);
  choose.enter = true;
  EXPECT_EQ(Do(choose, slot), PROFILE_CHOSEN);
  MenuInput quit = At(13);
  quit.click = true;
  EXPECT_EQ(Do(quit, slot), PROFILE_QUIT);
  EXPECT_EQ(Do(esc, slot), PROFILE_NOTHING);
}

TEST_F(ProfileFixture, AFreeSlotPastItsNameSelectsNothing) {
  MenuInput in = At(5, 0.9f);
  EXPECT_EQ(ProfileSelect(in.mx, in.my, W, H, names), -1);
  in = At(2, 0.9f);
  EXPECT_EQ(ProfileSelect(in.mx, in.my, W, H, names), 0);
}

TEST(LanguagePage, LanguagesOnTheirRowsAndBackOnRow15) {
  const struct {
    int row, languages, want;
  } cases[] = {{0, 8, 0}, {7, 8, 7}, {8, 8, -1}, {15, 8, 8}, {14, 20, 14}, {15, 20, 15}, {15, 0, 0}};
  for (const auto& c : cases) {
    MenuInput in = At(c.row);
    EXPECT_EQ(LanguageSelect(in.mx, in.my, W, H, c.languages), c.want) << c.row;
  }
  MenuInput past = At(0, 0.95f);
  EXPECT_EQ(LanguageSelect(past.mx, past.my, W, H, 8), -1);
}

TEST(ProfilePage, NamesTakeEveryCharacterButTabAndEsc) {
  for (int c : {9, 27}) EXPECT_FALSE(TAV_IsSupportedAscii(c)) << c;
  for (int c : {8, 13, 32, int('a'), 255}) EXPECT_TRUE(TAV_IsSupportedAscii(c)) << c;
}

// The screens' input from the devices: a click, Enter, Esc or an arrow key pressed and let go
// within one frame (as at a few frames a second) acts once, as a held one does once per press.
TEST(ScreenInput, QuickPressesWithinOneFrameAreSeen) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  ASSERT_EQ(getenv("ROTORVIGIL_MENU_SCRIPT"), nullptr);
  TAV_WIN_STATUS = true;
  MenuInput in;
  MenuPollInput(in);
  MenuInputHoldButtons();
  tavtest::PushButton(true, SDL_BUTTON_LEFT);
  tavtest::PushButton(false, SDL_BUTTON_LEFT);
  MenuPollInput(in);
  EXPECT_TRUE(in.click);
  EXPECT_FALSE(in.lheld);
  MenuPollInput(in);
  EXPECT_FALSE(in.click);
  // Held over several frames: one click.
  tavtest::PushButton(true, SDL_BUTTON_LEFT);
  MenuPollInput(in);
  EXPECT_TRUE(in.click);
  MenuPollInput(in);
  EXPECT_FALSE(in.click);
  EXPECT_TRUE(in.lheld);
  tavtest::PushButton(false, SDL_BUTTON_LEFT);
  MenuPollInput(in);
  EXPECT_FALSE(in.click);
  const struct {
    SDL_Scancode sc;
    SDL_Keycode sym;
    bool MenuInput::*flag;
  } keys[] = {{SDL_SCANCODE_RETURN, SDLK_RETURN, &MenuInput::enter},
              {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, &MenuInput::esc},
              {SDL_SCANCODE_LEFT, SDLK_LEFT, &MenuInput::left},
              {SDL_SCANCODE_RIGHT, SDLK_RIGHT, &MenuInput::right}};
  for (const auto& k : keys) {
    tavtest::PushKey(true, k.sc, k.sym);
    tavtest::PushKey(false, k.sc, k.sym);
    MenuPollInput(in);
    EXPECT_TRUE(in.*k.flag) << k.sym;
    MenuPollInput(in);
    EXPECT_FALSE(in.*k.flag) << k.sym;
  }
  TAV_WIN_STATUS = false;
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

// A name typed within one frame (a quick typist at a few frames a second) reaches the screen in
// the order typed, with its repeated letters, and a Backspace or Enter in the same frame acts
// where it was typed: "Anna" stays "Anna" (not "Ana" in the letters' code order), "Bob" with a
// Backspace after the second b is "Bo", and Enter after the name creates it whole.
TEST(ScreenInput, ANameTypedWithinOneFrameKeepsItsOrder) {
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  TAV_WIN_STATUS = true;
  MenuInput in;
  MenuPollInput(in);
  // A key pressed and let go.
  auto key = [](SDL_Scancode sc, SDL_Keycode sym) {
    tavtest::PushKey(true, sc, sym);
    tavtest::PushKey(false, sc, sym);
  };
  for (const char* c : {"A", "n", "n", "a"}) tavtest::PushText(c);
  MenuPollInput(in);
  EXPECT_STREQ(in.typed, "Anna");
  MenuPollInput(in);
  EXPECT_STREQ(in.typed, "");

  char name[PROFILE_NAME_MAX + 1] = {};
  for (const char* c : {"B", "o", "b"}) tavtest::PushText(c);
  key(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE);
  MenuPollInput(in);
  EXPECT_FALSE(ProfileTypeChars(name, in.typed));
  EXPECT_STREQ(name, "Bo");
  tavtest::PushText("x");
  key(SDL_SCANCODE_RETURN, SDLK_RETURN);
  tavtest::PushText("y");  // after Enter: the name is made without it
  MenuPollInput(in);
  EXPECT_TRUE(ProfileTypeChars(name, in.typed));
  EXPECT_STREQ(name, "Box");
  TAV_WIN_STATUS = false;
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

}  // namespace
