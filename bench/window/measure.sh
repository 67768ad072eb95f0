#!/usr/bin/env bash
# Window figures of the release build under a virtual X display (Xvfb), as docs/rendering.md reports
# them. Needs the bench preset built and the xvfb package:
#
#   cmake --preset bench && cmake --build --preset bench && bench/window/measure.sh
#
# The game and the bare window pick their renderer by the same rule (--renderer auto: here, with no
# GPU, the game's own software frame); RENDERER=gpu measures both on Mesa's software OpenGL instead.
set -euo pipefail
cd "$(dirname "$0")/../.."
game=${PAWCARE:-build/bench/app/pawcare}
bare=${FIRST_FRAME:-build/bench/bench/first_frame}
size=${WINDOW:-1280x720}
renderer=${RENDERER:-auto}
for f in "$game" "$bare"; do [ -x "$f" ] || { echo "measure: build $f first (bench preset)" >&2; exit 1; }; done
command -v xvfb-run >/dev/null || { echo "measure: install xvfb (apt-get install xvfb)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# One X server for every run, so they all meet the same display.
xvfb-run -a -s "-screen 0 1920x1080x24" bash -s "$game" "$bare" "$size" "$work" "$renderer" <<'RUNS'
set -euo pipefail
game=$1 bare=$2 size=$3 work=$4 renderer=$5
script=bench/window
# Milliseconds from launch to the title's screenshot, and the run's own frame figures.
title() {
  local name=$1 data=$2 pin=${3:-}
  local start; start=$(date +%s%N)
  $pin "$game" --seed 1 --window "$size" --renderer "$renderer" --data-dir "$data" --seconds 15 --log "$work/$name.log" \
    --script "$script/title.txt" > /dev/null 2>&1
  local shot; shot=$(stat -c %.9Y title.png | tr -d .)
  echo "$name: title after $(( (shot - start) / 1000000 )) ms; $(grep -o 'first frame.*' "$work/$name.log")"
  echo "$name: $(grep -o 'Art ready.*' "$work/$name.log" | tr '\n' ' ')"
  rm -f title.png
}
cd "$work"
cp -r "$OLDPWD/$script" "$work/$script" 2>/dev/null || { mkdir -p "$work/bench"; cp -r "$OLDPWD/$script" "$work/bench/"; }
game=$OLDPWD/$game bare=$OLDPWD/$bare
for i in 1 2 3; do "$bare" --renderer "$renderer"; done | sed 's/^/bare SDL window: /'
title "first start (no art cache)" "$work/first"
# The same first launch again, with only the art the first one left: the cache is the one difference
# (a second launch of one save gives the advert service longer on the loading screen).
mkdir -p "$work/data"
cp -r "$work/first/ArtCache" "$work/data/"
title "second start (art cache)" "$work/data"
# The same two starts on one core, as a cheap phone's: there rasterising outlasts the loading bar,
# which waits for the art, and the cache shows in the time to the title.
title "one core, first start" "$work/first1" "taskset -c 0"
mkdir -p "$work/second1"
cp -r "$work/first1/ArtCache" "$work/second1/"
title "one core, second start" "$work/second1" "taskset -c 0"
/usr/bin/time -f "room run: peak resident %M kB" "$game" --seed 1 --window "$size" --renderer "$renderer" --data-dir "$work/data" \
  --seconds 75 --log "$work/room.log" --script "$script/room.txt" > /dev/null 2> "$work/time.txt" || true
tail -1 "$work/time.txt"
echo "room run: $(grep -o 'Window run.*' "$work/room.log")"
echo "room run: $(grep -o "Renderer .*" "$work/room.log")"
echo "art cache: $(du -sh "$work/data/ArtCache" | cut -f1)"
RUNS
