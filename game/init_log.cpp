// The log debug.txt in the per-user folder (three line forms, each an open-append-close), the
// machine description and the OpenGL error probe. Leans only on the profile module's folder name,
// the engine's machine description and OpenGL/GLU, so any module can log without bringing others.
#include <GL/glew.h>
#include <GL/glu.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "init.h"
#include "profiles.h"
#include "tav_sys.h"

char szPathlogg[LOG_PATH_SIZE];
bool graphicsisintel = false;
unsigned int errCode = 0;
const unsigned char* errString = nullptr;

namespace {

int s_terminal = -1;  // the error stream as the program was started with it, once the log took it

// Opens the log for appending, or null (no folder yet, no permission): the message is dropped.
FILE* OpenLog() {
  if (szPathfolder[0] == '\0') return nullptr;
  snprintf(szPathlogg, sizeof(szPathlogg), "%s/TUVO/debug.txt", szPathfolder);
  return fopen(szPathlogg, "a");
}

void WriteLine(const char* line) {
  FILE* f = OpenLog();
  if (!f) return;
  fputs(line, f);
  fputc('\n', f);
  fclose(f);
}

}  // namespace

void AddToLog(const char* text) { WriteLine(text ? text : "(null)"); }

void AddToLog(const char* text, int value) {
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof(line), "%s %d", text ? text : "(null)", value);
  WriteLine(line);
}

void AddToLog(const char* text, float value) {
  char line[LOG_LINE_SIZE];
  snprintf(line, sizeof(line), "%s %.3f", text ? text : "(null)", static_cast<double>(value));
  WriteLine(line);
}

void KeepTerminalErrorStream() {
  if (s_terminal < 0) s_terminal = fcntl(fileno(stderr), F_DUPFD_CLOEXEC, 3);
}

void AddToLogAndStderr(const char* text) {
  if (!text) text = "(null)";
  WriteLine(text);
  // Start-up sends the error stream into the log: the line goes to the stream the program was
  // started with, and into the log only once.
  const int fd = s_terminal >= 0 ? s_terminal : fileno(stderr);
  struct stat err, log;
  if (szPathfolder[0] != '\0' && fstat(fd, &err) == 0 && stat(szPathlogg, &log) == 0 &&
      err.st_dev == log.st_dev && err.st_ino == log.st_ino)
    return;
  if (fd == fileno(stderr)) fflush(stderr);
  dprintf(fd, "%s\n", text);
}

bool VendorIsIntel(const char* vendor) {
  return vendor && (strstr(vendor, "Intel") || strstr(vendor, "intel"));
}

void AddCompSpecToLog() {
  FILE* f = OpenLog();
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  char vendorCopy[256];
  memset(vendorCopy, 0, sizeof(vendorCopy));
  if (vendor) snprintf(vendorCopy, 255, "%s", vendor);
  if (VendorIsIntel(vendorCopy)) graphicsisintel = true;
  if (!f) return;
  fprintf(f, "%s\n", renderer ? renderer : "");
  fprintf(f, "%s\n", vendorCopy);
  fprintf(f, "%s\n", version ? version : "");
  char info[100];
  TAV_GetOSName(info, sizeof(info));
  fprintf(f, "%s\n", info);
  TAV_GetProcessorName(info, sizeof(info));
  fprintf(f, "%s\n", info);
  fprintf(f, "\n");
  fprintf(f, "Game's data in %s/TUVO/\n", szPathfolder);
  fclose(f);
}

void GetError() {
  errCode = glGetError();
  if (errCode != GL_NO_ERROR) {
    errString = gluErrorString(errCode);
    char line[LOG_LINE_SIZE];
    snprintf(line, sizeof(line), "(!)Error: %s\n",
             errString ? reinterpret_cast<const char*>(errString) : "unknown");
    WriteLine(line);
  } else {
    WriteLine("(+)");
  }
}
