#!/usr/bin/env bash
# A double click on the drawn title band toggles maximised under a real window manager: the
# station runs in a virtual X display with openbox, and xdotool clicks as a user would.
# Usage: title_band_double_click.sh <pelmora executable>
set -euo pipefail
station=$1
work=$(mktemp -d)
pids=()
cleanup() { kill "${pids[@]}" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# Waits until the command succeeds, polling, for at most $limit tenths of a second (default 300).
until_true() {
    for _ in $(seq 1 "${limit:-300}"); do
        if "$@"; then return 0; fi
        sleep 0.1
    done
    echo "gave up waiting for: $*" >&2
    return 1
}

# Xvfb picks a free display and writes its number once it accepts clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
until_true test -s "$work/display"
export DISPLAY=:$(head -n 1 "$work/display")
openbox >"$work/wm.log" 2>&1 &
pids+=($!)
until_true bash -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'

# A fresh station with folders of its own; no service is needed to draw the frame.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb
"$station" >"$work/station.log" 2>&1 &
pids+=($!)
window=""
find_window() { window=$(xdotool search --onlyvisible --name "翔练培训地面站" 2>/dev/null | head -n 1); [[ -n "$window" ]]; }
until_true find_window

maximized() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
normal() { ! maximized; }
# The frame is drawn once the window has been exposed for a moment; the band is the top 60 px.
double_click_band() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 40)) click --repeat 2 --delay 80 1
}

until_true maximized # the station starts maximised
# The interface may still be loading when the window maps: click until the first toggle shows.
for attempt in $(seq 1 20); do
    double_click_band
    if limit=30 until_true normal 2>/dev/null; then break; fi
    [[ $attempt -lt 20 ]] || { echo "the first double click never restored the window" >&2; exit 1; }
done
double_click_band
until_true maximized
double_click_band
until_true normal
echo "title band: double click toggles maximised both ways"
