#!/usr/bin/env bash
# A headless run without limits, stopped by a signal: it must end within a second through the normal
# quit path, exit 0, and leave its state picture and save behind.
# Usage: StopOnSignal.sh PAWCARE WORK SIGNAL [pawcare flags...]; STOP_WITHIN_MS (default 1000) is the
# time allowed (a last screenshot in the sanitizer build takes longer); PAWCARE_EMULATOR runs a
# cross-built binary (qemu).
set -u
pawcare=$1 work=$2 sig=$3
shift 3
rm -rf "$work" && mkdir -p "$work"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
${PAWCARE_EMULATOR:-} "$pawcare" --headless --seed 1 --data-dir "$work/data" --state "$work/state.json" --log "$work/run.log" "$@" \
    >"$work/out.txt" 2>&1 &
pid=$!
# Let it get going: the home scene has started the advert service.
for _ in $(seq 400); do
    grep -q "Advert service started" "$work/run.log" 2>/dev/null && break
    sleep 0.05
done
kill -s "$sig" "$pid"
sent=$(date +%s%N)
limit=${STOP_WITHIN_MS:-1000}
for _ in $(seq $((limit / 10))); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.01
done
if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    echo "still running $limit ms after SIG$sig"
    exit 1
fi
wait "$pid"
code=$?
took=$((($(date +%s%N) - sent) / 1000000))
fail=0
[ "$code" = 0 ] || { echo "exit code $code after SIG$sig, wanted 0"; fail=1; }
[ "$took" -le "$limit" ] || { echo "took $took ms after SIG$sig"; fail=1; }
grep -q '"frames"' "$work/state.json" 2>/dev/null || { echo "no state picture written"; fail=1; }
[ -f "$work/data/preferences.store" ] || { echo "no save written"; fail=1; }
if [[ " $* " == *" --screenshot "* ]]; then
    [ -f "$work/last.png" ] || { echo "no screenshot written"; fail=1; }
fi
grep -q "received" "$work/run.log" || { echo "the log does not name the signal"; fail=1; }
echo "stopped $took ms after SIG$sig"
[ "$fail" = 0 ] || cat "$work/out.txt"
exit "$fail"
