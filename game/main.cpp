// The program's entry point: start-up, the frame loop and the exit path live in the game library.
#include "startup.h"

int main(int argc, char** argv) { return RunGame(argc, argv); }
