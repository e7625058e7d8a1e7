#!/usr/bin/env bash
# Installs what is missing, builds the engine, the game and the tests with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test, each program on a virtual X server of its own
# (tools/own-display.sh), with Mesa's software OpenGL and OpenAL's null output. Exits non-zero on
# any failure.
set -euo pipefail
cd "$(dirname "$0")"
bash tools/deps.sh

BUILD_DIR=${TAV_TEST_BUILD_DIR:-build-test}
JOBS=$(nproc)
# Line tables only (-g1): enough for the sanitizers' reports, and a much lighter compile.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAV_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
  >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS"

export ALSOFT_DRIVERS=null
export LIBGL_ALWAYS_SOFTWARE=1
# llvmpipe renders on the calling thread: the tests draw little, and no driver threads come and go
# while the leak checker stops the world at exit.
export LP_NUM_THREADS=0
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

status=0
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS" "$@" || status=$?
# The leak checker's own thread-stopping tracer now and then crashes at a test program's exit
# ("LeakSanitizer has encountered a fatal error") after every test in it passed: a fault of the
# checker, not of the program. Only then are the failed programs run once more, and their second
# result counts; any other failure stands.
log="$BUILD_DIR/Testing/Temporary/LastTest.log"
if [ "$status" -ne 0 ] && [ -f "$log" ] && grep -q "LeakSanitizer has encountered a fatal error" "$log"; then
  echo "test.sh: the leak checker failed in a test program; running the failed programs again"
  status=0
  ctest --test-dir "$BUILD_DIR" --output-on-failure --rerun-failed || status=$?
fi
exit "$status"
