// Line splitting of the physics layer's keyword definition files (controller and bone
// definitions): a line ends at a newline, at a byte 0xFF or at the end of the input; a carriage
// return before the line end is dropped; a line longer than the buffer is cut and the rest of it
// skipped. Also the one-line log of the physics layer's file readers. C library only.
#pragma once

#include <cstdio>

// Collects bytes into a caller buffer of capacity + 1 chars.
class TAV_PhysicTextLine {
 public:
  TAV_PhysicTextLine(char* buffer, int capacity) : line(buffer), cap(capacity) { line[0] = 0; }

  // Feeds one byte; true when it ended a line, which Line() / Length() then hold (until the next
  // Put). A line end byte itself is never stored.
  bool Put(unsigned char c) {
    if (done) Restart();
    if (c == '\n' || c == 0xFF) return End();
    pending = true;
    if (length < cap) line[length++] = char(c);
    return false;
  }
  // End of the input: true when a last line without a line end is pending.
  bool Finish() {
    if (done) Restart();
    return pending ? End() : false;
  }
  const char* Line() const { return line; }
  int Length() const { return length; }

 private:
  bool End() {
    while (length > 0 && line[length - 1] == '\r') --length;
    line[length] = 0;
    done = true;
    return true;
  }
  void Restart() {
    length = 0;
    line[0] = 0;
    done = false;
    pending = false;
  }

  char* line;
  int cap;
  int length = 0;
  bool done = false;
  bool pending = false;
};

// Reads the file byte by byte into Put / Finish and hands every line to prepare(line, length);
// false when the file cannot be opened.
template <typename Prepare>
bool TAV_PhysicTextReadFile(const char* path, char* buffer, int capacity, Prepare prepare) {
  FILE* file = path ? fopen(path, "rt") : nullptr;
  if (!file) return false;
  TAV_PhysicTextLine text(buffer, capacity);
  int c;
  while ((c = fgetc(file)) != EOF)
    if (text.Put(static_cast<unsigned char>(c))) prepare(text.Line(), text.Length());
  if (text.Finish()) prepare(text.Line(), text.Length());
  fclose(file);
  return true;
}

// The same over size bytes in memory (a line also ends at the end of the block).
template <typename Prepare>
void TAV_PhysicTextReadMemory(const char* data, int size, char* buffer, int capacity,
                              Prepare prepare) {
  TAV_PhysicTextLine text(buffer, capacity);
  for (int i = 0; i < size; ++i)
    if (text.Put(static_cast<unsigned char>(data[i]))) prepare(text.Line(), text.Length());
  if (text.Finish()) prepare(text.Line(), text.Length());
}

// One line into the standard output, which the program redirects into its log.
void TAV_PhysicTextLog(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
