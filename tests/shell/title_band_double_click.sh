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
    [[ -s ${work:-}/station.log ]] && sed 's/^/station: /' "$work/station.log" >&2
    return 1
}

# Xvfb picks a free display and writes its number once it accepts clients.
screen_width=1600
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 ${screen_width}x1000x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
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

# A state counts once the window manager has also given the window its size for it, so the
# next click is aimed at where the band really is.
geometry() { eval "$(xdotool getwindowgeometry --shell "$window")"; }
has_state() { xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_MAXIMIZED_HORZ; }
maximized() { has_state && geometry && ((WIDTH == screen_width)); }
normal() { ! has_state && geometry && ((WIDTH < screen_width)); }
# The band is the top 60 px of the drawn frame.
double_click_band() {
    geometry
    xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 40)) click --repeat 2 --delay 80 1
}

until_true maximized # the station starts maximised
# X queues the clicks until the station reads them, so one double click is enough even while it
# is still starting; a second one sent meanwhile would toggle twice. Starting can take long on a
# loaded machine with a sanitizer build, hence the long first wait.
double_click_band
limit=1200 until_true normal
double_click_band
until_true maximized
double_click_band
until_true normal
echo "title band: double click toggles maximised both ways"
