// Text utilities and the line tokenizer with which every data file is read: the line reader,
// word splitting, file-name splitting, string helpers and the whole-file reader. C library only.
#pragma once

#include <cstddef>
#include <cstdio>

// Reads one line of file into line (at most size - 1 characters, NUL-terminated) without its
// line end: "\r\n" and "\n" are both removed. A longer line is cut and its rest skipped. Null at
// the end of the file (no character read), else line. Every text loader reads through it.
char* TAV_ReadLine(char* line, size_t size, FILE* file);

// Splits line into words: blank and comma separate, double quotes group and are dropped, a
// newline ends a word (and drops a carriage return before it). *words becomes a malloc'ed array
// of malloc'ed words (free with TAV_FreeArgLine(words, count)); returns the count. A null line
// returns 0 and leaves *words untouched.
int TAV_ExtractArgLine(const char* line, char*** words);
void TAV_FreeArgLine(char** words, int count);

// The same split keeping where each word starts in the line.
struct TAV_Arg {
  int count = 0;
  int* offsets = nullptr;
  char** words = nullptr;
};
int TAV_ExtractArgLine(const char* line, TAV_Arg* arg);
void TAV_FreeArgLine(TAV_Arg* arg);

// The global variant: a newline is an ordinary character. Returns the index of the last word
// (-1 for none); words are read with TAV_GetArgNum(1..count).
extern char** tav_arg_data;
extern int tav_arg_max;
int TAV_ExtractArgLine(const char* line);
const char* TAV_GetArgNum(int n);
void TAV_FreeArgLine();

// Path splitting into caller buffers of size bytes; a result that does not fit gives the empty
// text and false.
bool TAV_GetNameFromPath(const char* path, char* name, size_t size);
bool TAV_GetPathName(const char* path, char* folder, size_t size);
bool TAV_GetNameAndExtension(const char* path, char* name, size_t nameSize, char* extension,
                             size_t extensionSize);
const char* TAV_ExtractName(const char* path);

void TAV_StrFlip(char* text);
void TAV_StrSort(char** words, int count);
void TAV_StrSort(char** words, int from, int to);

// value with at most decimals digits after the point and no trailing zeros ("%f" when decimals < 1).
void TAV_NumberToString(char* text, size_t size, double value, int decimals = 0);

// The whole file read with the given fopen mode ("rb", "rt", "r"...), a NUL after the bytes read;
// text modes turn "\r\n" into "\n". Null for a null path, a file that cannot be opened or is empty.
// The caller frees the buffer with free().
char* TAV_TextFileRead(const char* path, const char* mode);
