// The language table from "localization/lang.ini": a section of two-letter folder codes and a
// section of display names, each ended by a line holding '-'. Lines are read 19 characters at a
// time, so a longer line counts as several. Leans on the log.
#include <cstdio>
#include <cstring>

#include "init.h"
#include "startup.h"

void LocalInit() {
  FILE* f = fopen("localization/lang.ini", "r");
  if (!f) {
    AddToLog("no lang.ini file");
    return;
  }
  memset(g_localization_name, 0, sizeof g_localization_name);
  const int kEntries = static_cast<int>(sizeof g_localization_name / sizeof g_localization_name[0]);
  char line[20] = "";
  int lines = 0;
  bool dash = false;
  while (!dash) {
    if (!fgets(line, sizeof line, f)) break;  // no '-' line: every line read is a language
    dash = strchr(line, '-') != nullptr;
    if (lines < kEntries) memcpy(g_localization_name[lines].code, line, 2);
    ++lines;
  }
  int count = dash ? lines - 1 : lines;
  g_localization_max = count < kEntries ? count : kEntries;
  line[0] = 0;
  int names = 0;
  while (!strchr(line, '-')) {
    if (!fgets(line, sizeof line, f)) break;
    if (names < kEntries)
      snprintf(g_localization_name[names].name, sizeof g_localization_name[names].name, "%s", line);
    ++names;
  }
  fclose(f);
}
