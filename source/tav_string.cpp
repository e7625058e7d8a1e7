// Text utilities: the line reader and the tokenizer every data file goes through, file-name
// splitting, string helpers and the whole-file reader. C library only.
#include "tav_string.h"

#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

// ---------------------------------------------------------------------------------------------
// Line reader.

char* TAV_ReadLine(char* line, size_t size, FILE* file) {
  if (!line || size == 0 || !file) return nullptr;
  size_t n = 0;
  bool any = false;
  bool cut = false;
  int c;
  while ((c = getc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (n + 1 < size)
      line[n++] = char(c);
    else
      cut = true;  // the rest of an over-long line is skipped, not handed over as a new line
  }
  if (!any) {
    line[0] = 0;
    return nullptr;
  }
  // Data files come with either line end; a carriage return before the line feed is not text.
  if (!cut && n > 0 && line[n - 1] == '\r') --n;
  line[n] = 0;
  return line;
}

// ---------------------------------------------------------------------------------------------
// Tokenizer.

namespace {

// Walks line up to and including its NUL and calls emit(start, length, endedByNewline) for every
// word that ends with at least one character. With newlineEnds false a newline is an ordinary
// character (the global variant).
template <typename Emit>
void SplitLine(const char* line, bool newlineEnds, Emit emit) {
  bool quoted = false;
  size_t start = 0;
  size_t length = 0;
  for (size_t i = 0;; ++i) {
    const char c = line[i];
    bool ends = false;
    if (c == 0) {
      ends = true;
    } else if (c == '"') {
      ends = true;
      quoted = !quoted;
    } else if (c == '\n' && newlineEnds) {
      ends = true;  // a newline inside quotes ends the word but leaves the quotes open
    } else if (!quoted && (c == ' ' || c == ',')) {
      ends = true;
    }
    if (ends) {
      if (length > 0) emit(start, length, c == '\n');
      length = 0;
      if (c == 0) break;
    } else {
      if (length == 0) start = i;
      ++length;
    }
  }
}

// Copies a word; a word ended by a newline loses a carriage return at its end (CR LF lines).
char* CopyWord(const char* line, size_t start, size_t length, bool newline) {
  if (newline && line[start + length - 1] == '\r') --length;
  char* word = static_cast<char*>(malloc(length + 1));
  if (!word) return nullptr;
  memcpy(word, line + start, length);
  word[length] = 0;
  return word;
}

int CountWords(const char* line, bool newlineEnds) {
  int count = 0;
  SplitLine(line, newlineEnds, [&](size_t, size_t, bool) { ++count; });
  return count;
}

}  // namespace

int TAV_ExtractArgLine(const char* line, char*** words) {
  if (!line || !words) return 0;
  const int count = CountWords(line, true);
  char** list = static_cast<char**>(calloc(count > 0 ? size_t(count) : 1, sizeof(char*)));
  int i = 0;
  if (list)
    SplitLine(line, true, [&](size_t start, size_t length, bool newline) {
      list[i++] = CopyWord(line, start, length, newline);
    });
  *words = list;
  return list ? count : 0;
}

void TAV_FreeArgLine(char** words, int count) {
  if (!words) return;
  for (int i = 0; i < count; ++i) free(words[i]);
  free(words);
}

int TAV_ExtractArgLine(const char* line, TAV_Arg* arg) {
  if (!line || !arg) return 0;
  const int count = CountWords(line, true);
  const size_t slots = count > 0 ? size_t(count) : 1;
  arg->count = 0;
  arg->offsets = static_cast<int*>(calloc(slots, sizeof(int)));
  arg->words = static_cast<char**>(calloc(slots, sizeof(char*)));
  if (!arg->offsets || !arg->words) return 0;
  int i = 0;
  SplitLine(line, true, [&](size_t start, size_t length, bool newline) {
    arg->offsets[i] = int(start);
    arg->words[i++] = CopyWord(line, start, length, newline);
  });
  arg->count = count;
  return count;
}

void TAV_FreeArgLine(TAV_Arg* arg) {
  if (!arg) return;
  free(arg->offsets);
  arg->offsets = nullptr;
  if (arg->words)
    for (int i = 0; i < arg->count; ++i) {
      free(arg->words[i]);
      arg->words[i] = nullptr;
    }
  free(arg->words);
  arg->words = nullptr;
  arg->count = 0;
}

char** tav_arg_data = nullptr;
int tav_arg_max = -1;

int TAV_ExtractArgLine(const char* line) {
  TAV_FreeArgLine();  // a previous split would otherwise leak
  if (!line) return -1;
  const int count = CountWords(line, false);
  tav_arg_data = static_cast<char**>(calloc(count > 0 ? size_t(count) : 1, sizeof(char*)));
  if (!tav_arg_data) return -1;
  int i = 0;
  SplitLine(line, false, [&](size_t start, size_t length, bool) {
    tav_arg_data[i++] = CopyWord(line, start, length, false);
  });
  tav_arg_max = count - 1;
  return tav_arg_max;
}

const char* TAV_GetArgNum(int n) {
  const int i = n - 1;
  if (i < 0 || i > tav_arg_max || !tav_arg_data || !tav_arg_data[i]) return "";
  return tav_arg_data[i];
}

void TAV_FreeArgLine() {
  if (tav_arg_data)
    for (int i = 0; i <= tav_arg_max; ++i) free(tav_arg_data[i]);
  free(tav_arg_data);
  tav_arg_data = nullptr;
  tav_arg_max = -1;
}

// ---------------------------------------------------------------------------------------------
// Paths.

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// Copies length characters of src into out; the empty text and false when they do not fit.
bool CopyPart(char* out, size_t size, const char* src, size_t length) {
  if (!out || size == 0) return false;
  if (length >= size) {
    out[0] = 0;
    return false;
  }
  memcpy(out, src, length);
  out[length] = 0;
  return true;
}

void Clear(char* out, size_t size) {
  if (out && size > 0) out[0] = 0;
}

}  // namespace

bool TAV_GetNameFromPath(const char* path, char* name, size_t size) {
  if (!path || strlen(path) == 1) {
    Clear(name, size);
    return false;
  }
  const size_t len = strlen(path);
  size_t start = 0;
  for (size_t i = 0; i < len; ++i)
    if (IsSeparator(path[i])) start = i + 1;
  size_t end = len;
  for (size_t i = len; i > start; --i)
    if (path[i - 1] == '.') {
      end = i - 1;
      break;
    }
  return CopyPart(name, size, path + start, end - start);
}

bool TAV_GetPathName(const char* path, char* folder, size_t size) {
  if (!path || strlen(path) < 2) {
    Clear(folder, size);
    return false;
  }
  for (size_t i = strlen(path) - 1; i >= 1; --i)
    if (IsSeparator(path[i])) return CopyPart(folder, size, path, i + 1);
  Clear(folder, size);
  return false;
}

bool TAV_GetNameAndExtension(const char* path, char* name, size_t nameSize, char* extension,
                             size_t extensionSize) {
  Clear(name, nameSize);
  Clear(extension, extensionSize);
  if (!path || strlen(path) == 1) return false;
  const size_t len = strlen(path);
  const char* dot = strrchr(path, '.');
  const size_t name_len = dot ? size_t(dot - path) : len;
  if (!CopyPart(name, nameSize, path, name_len)) return false;
  if (!CopyPart(extension, extensionSize, path + name_len, len - name_len)) {
    Clear(name, nameSize);
    return false;
  }
  return true;
}

const char* TAV_ExtractName(const char* path) {
  if (!path) return path;
  for (size_t i = strlen(path); i > 1; --i)
    if (path[i - 1] == '/' || path[i - 1] == ':') return path + i;
  return path;
}

// ---------------------------------------------------------------------------------------------
// Strings and numbers.

void TAV_StrFlip(char* text) {
  if (!text) return;
  size_t n = strlen(text);
  for (size_t i = 0; i < n / 2; ++i) {
    char t = text[i];
    text[i] = text[n - 1 - i];
    text[n - 1 - i] = t;
  }
}

namespace {
int CompareWords(const void* a, const void* b) {
  const char* x = *static_cast<char* const*>(a);
  const char* y = *static_cast<char* const*>(b);
  return strcmp(x ? x : "", y ? y : "");
}
}  // namespace

void TAV_StrSort(char** words, int count) { TAV_StrSort(words, 0, count); }

void TAV_StrSort(char** words, int from, int to) {
  if (!words || from < 0 || to - from < 2) return;
  qsort(words + from, size_t(to - from), sizeof(char*), CompareWords);
}

void TAV_NumberToString(char* text, size_t size, double value, int decimals) {
  if (!text || size == 0) return;
  if (decimals < 1) {
    snprintf(text, size, "%f", value);
    return;
  }
  char format[32];
  snprintf(format, sizeof format, "%s%d%s", "%.", decimals, "f");
  snprintf(text, size, format, value);
  if (!strchr(text, '.')) return;  // "inf", "nan": nothing to trim
  size_t n = strlen(text);
  while (n > 0 && text[n - 1] == '0') text[--n] = 0;
  if (n > 0 && text[n - 1] == '.') text[--n] = 0;
}

// ---------------------------------------------------------------------------------------------
// Whole-file reader.

char* TAV_TextFileRead(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
  // This platform knows no text mode: drop 't' and do its one job, CR LF to LF, by hand.
  char open_mode[16];
  size_t m = 0;
  for (const char* p = mode; *p && m + 1 < sizeof open_mode; ++p)
    if (*p != 't') open_mode[m++] = *p;
  open_mode[m] = 0;
  const bool text_mode = strchr(mode, 'b') == nullptr;

  FILE* f = fopen(path, open_mode);
  if (!f) return nullptr;
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode) || fseek(f, 0, SEEK_END) != 0) {
    fclose(f);
    return nullptr;
  }
  const long length = ftell(f);
  if (length <= 0) {
    fclose(f);
    return nullptr;
  }
  rewind(f);
  char* text = static_cast<char*>(malloc(size_t(length) + 1));
  if (!text) {
    fclose(f);
    return nullptr;
  }
  size_t n = fread(text, 1, size_t(length), f);
  fclose(f);
  if (text_mode) {
    size_t out = 0;
    for (size_t i = 0; i < n; ++i)
      if (!(text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')) text[out++] = text[i];
    n = out;
  }
  text[n] = 0;
  return text;
}
