#!/usr/bin/env bash
# Runs a command on an X server of its own (Xvfb, 1280x1024 at 24 bits), so that test programs
# running side by side share no pointer, focus or windows: the game warps the display's one pointer
# to its window's centre every frame, and the window tests move it where they then read it. The
# server chooses a free display itself (-displayfd), so starts in parallel never race for a number.
# Exits with the command's status.
set -u
dir=$(mktemp -d "${TMPDIR:-/tmp}/own-display.XXXXXX") || exit 1
server=
cleanup() {
  if [ -n "$server" ]; then
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
  fi
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
# The server writes its display number once it takes clients. On a machine whose cores are all
# busy its start can take seconds: it has a minute before the run counts as failed.
for _ in $(seq 600); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own-display: Xvfb did not start:" >&2
    cat "$dir/server.log" >&2
    server=
    exit 1
  fi
  sleep 0.1
done
if [ ! -s "$dir/display" ]; then
  echo "own-display: Xvfb gave no display within a minute" >&2
  exit 1
fi
# A fresh display has no session bus, and SDL's video start would then have libdbus fork to launch
# one; a fork while LeakSanitizer runs can kill its leak check. The tests need no bus.
DISPLAY=":$(head -n 1 "$dir/display")" DBUS_SESSION_BUS_ADDRESS=disabled: "$@"
