#!/usr/bin/env python3
"""Writes the station's icon set and pictures as SVG files.

Icons: resources/assets/icons/<name>.svg, 24 x 24, white line drawings (the screens place them on
dark plates). Pictures: resources/assets/{logo,yaw,pitch,roll}.svg. Run from the repository root:
    python3 tools/make_icons.py
"""
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "assets")

S = 'stroke="#fff" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round" fill="none"'
F = 'fill="#fff"'

ICONS = {
    # side menu
    "scan": f'<path {S} d="M3 8V3h5M16 3h5v5M21 16v5h-5M8 21H3v-5"/><path {S} d="M6 12h12"/>',
    "fn": f'<path {S} d="M4 20l4-9 4 5 4-9 4 13"/><circle {F} cx="8" cy="11" r="1.6"/><circle {F} cx="16" cy="7" r="1.6"/>',
    "setting": f'<circle {S} cx="12" cy="12" r="3.2"/><path {S} d="M12 2.5l2 2.6 3.2-.6.9 3.1 3 1.3-1.2 3.1 1.2 3.1-3 1.3-.9 3.1-3.2-.6-2 2.6-2-2.6-3.2.6-.9-3.1-3-1.3 1.2-3.1-1.2-3.1 3-1.3.9-3.1 3.2.6z"/>',
    "book": f'<path {S} d="M3 5c3-1.5 6-1.5 9 .5 3-2 6-2 9-.5v14c-3-1.5-6-1.5-9 .5-3-2-6-2-9-.5z"/><path {S} d="M12 5.5v14"/>',
    "panel": f'<rect {S} x="3" y="4" width="18" height="16" rx="1.5"/><path {S} d="M7 8v8M12 8v8M17 8v8"/><path {S} d="M5.5 10h3M10.5 14h3M15.5 11h3"/>',
    # framed components
    "block": f'<path {F} d="M2 2h16l4 4v16H6l-4-4z"/>',
    "arrow": f'<path {S} d="M6 4l8 8-8 8M12 4l8 8-8 8"/>',
    "bg-arrow": f'<path {F} d="M4 3h6l9 9-9 9H4l9-9z"/>',
    "cross": f'<path {S} d="M5 5l14 14M19 5L5 19"/>',
    # section tabs
    "char8": f'<path {S} d="M12 12c-2.5-3-8-3.5-8 0s5.5 3 8 0 8-3.5 8 0-5.5 3-8 0z"/>',
    "air-route": f'<circle {S} cx="5" cy="18" r="2"/><circle {S} cx="19" cy="6" r="2"/><path {S} d="M7 17l4-5h2l4-5" stroke-dasharray="2 2.5"/><path {S} d="M11 4l2 2-2 2"/>',
    "flag": f'<path {S} d="M5 21V3"/><path {S} d="M5 4h12l-3 4 3 4H5"/>',
    "playback": f'<circle {S} cx="12" cy="12" r="9"/><path {F} d="M10 8l6 4-6 4z"/>',
    "uav": f'<circle {S} cx="5.5" cy="5.5" r="3"/><circle {S} cx="18.5" cy="5.5" r="3"/><circle {S} cx="5.5" cy="18.5" r="3"/><circle {S} cx="18.5" cy="18.5" r="3"/><path {S} d="M8 8l8 8M16 8l-8 8"/><rect {F} x="10" y="10" width="4" height="4"/>',
    "battery": f'<rect {S} x="3" y="7" width="16" height="10" rx="1.5"/><path {S} d="M21 10.5v3"/><path {F} d="M5.5 9.5h7v5h-7z"/>',
    "install-setting": f'<path {S} d="M14 4a4 4 0 0 0-5 5l-6 6 3 3 6-6a4 4 0 0 0 5-5l-2.5 2.5-2-.5-.5-2z"/>',
    "params": f'<path {S} d="M4 6h16M4 12h16M4 18h16"/><circle {F} cx="9" cy="6" r="2.2"/><circle {F} cx="15" cy="12" r="2.2"/><circle {F} cx="7" cy="18" r="2.2"/>',
    "mechanism": f'<circle {S} cx="8" cy="15" r="4"/><circle {S} cx="17" cy="7" r="3"/><path {S} d="M10.8 12.2l3.9-3.2M8 11V3M4 15H1"/>',
    "motor": f'<circle {S} cx="12" cy="12" r="8"/><path {S} d="M12 12l5-5M12 12l-5 5M12 12l5 5M12 12L7 7"/><circle {F} cx="12" cy="12" r="2"/>',
    "rc": f'<rect {S} x="3" y="8" width="18" height="12" rx="2"/><circle {S} cx="8" cy="14" r="2.2"/><circle {S} cx="16" cy="14" r="2.2"/><path {S} d="M7 8l-2-5M17 8l2-5"/>',
    # dashboard
    "drone": f'<path {S} d="M3 6h6M15 6h6M6 6v3M18 6v3"/><path {S} d="M6 9h12l-2 4H8z"/><path {S} d="M9 13l-2 5M15 13l2 5"/>',
    "chevron-up": f'<path {S} d="M5 15l7-7 7 7"/>',
    "refresh": f'<path {S} d="M20 12a8 8 0 1 1-2.3-5.7"/><path {S} d="M20 3v5h-5"/>',
    "unlink": f'<path {S} d="M9 7l1.5-1.5a4 4 0 0 1 5.7 5.7L15 12.5M9 11.5L7.8 12.7a4 4 0 0 0 5.7 5.7L15 17"/><path {S} d="M4 4l16 16"/>',
    "unlock": f'<rect {S} x="4" y="11" width="16" height="10" rx="1.5"/><path {S} d="M8 11V7a4 4 0 0 1 7.7-1.5"/><path {S} d="M12 15v2"/>',
    "lock": f'<rect {S} x="4" y="11" width="16" height="10" rx="1.5"/><path {S} d="M8 11V7a4 4 0 0 1 8 0v4"/><path {S} d="M12 15v2"/>',
    "time": f'<circle {S} cx="12" cy="12" r="9"/><path {S} d="M12 7v5l3.5 2"/>',
    "stability": f'<path {S} d="M12 3l8 3v6c0 5-3.5 8-8 9-4.5-1-8-4-8-9V6z"/><path {S} d="M8.5 12l2.5 2.5 4.5-5"/>',
    "throttle": f'<path {S} d="M4 17a8 8 0 1 1 16 0"/><path {S} d="M12 17l4-6"/><path {S} d="M4 20h16"/>',
    "satellite": f'<path {S} d="M8 3l5 5-3 3-5-5z"/><path {S} d="M16 11l5 5-3 3-5-5z"/><path {S} d="M10 11l3 3M11.5 9.5l3 3"/><path {S} d="M4 15a5 5 0 0 0 5 5M4 19h1"/>',
    "home": f'<path {S} d="M3 11l9-8 9 8"/><path {S} d="M5 9.5V21h14V9.5"/><path {S} d="M10 21v-6h4v6"/>',
    # exam observation
    "stopwatch": f'<circle {S} cx="12" cy="13" r="8"/><path {S} d="M12 13V9M10 2h4M12 2v3M18.5 5.5l1.5 1.5"/>',
    "enter-center": f'<circle {S} cx="12" cy="12" r="8"/><circle {F} cx="12" cy="12" r="2.2"/><path {S} d="M12 1v4M12 19v4M1 12h4M19 12h4"/>',
    "heading": f'<circle {S} cx="12" cy="12" r="9"/><path {F} d="M12 4l3 9h-6z"/><path {S} d="M12 13v6"/>',
    "rotate360": f'<path {S} d="M20 12a8 8 0 1 1-3-6.2"/><path {S} d="M17 2v4h4"/><text x="12" y="15" font-size="7" font-family="sans-serif" text-anchor="middle" {F}>360</text>',
    "angle-speed": f'<path {S} d="M4 20h16M4 20L16 6"/><path {S} d="M11 20a7 7 0 0 0-2-5"/><path {S} d="M17 12l3 3-3 3"/>',
    "offset-h": f'<path {S} d="M3 12h18M6 8l-3 4 3 4M18 8l3 4-3 4"/><path {S} d="M12 5v14" stroke-dasharray="2 2"/>',
    "offset-v": f'<path {S} d="M12 3v18M8 6l4-3 4 3M8 18l4 3 4-3"/><path {S} d="M5 12h14" stroke-dasharray="2 2"/>',
    "tangent-angle": f'<circle {S} cx="10" cy="13" r="6"/><path {S} d="M3 4l18 6"/><circle {F} cx="12.2" cy="7.3" r="1.6"/>',
    "tangent-speed": f'<circle {S} cx="9" cy="14" r="6"/><path {S} d="M9 8h12M17 5l4 3-4 3"/>',
    # training screens and map tools
    "stage": f'<path {S} d="M4 20h4v-5h4v-5h4V5h4"/>',
    "speaker": f'<path {S} d="M4 9h4l5-4v14l-5-4H4z"/><path {S} d="M16 9a4 4 0 0 1 0 6M18.5 6.5a7.5 7.5 0 0 1 0 11"/>',
    "mistake": f'<circle {S} cx="12" cy="12" r="9"/><path {S} d="M12 7v6"/><circle {F} cx="12" cy="16.5" r="1.3"/>',
    "turn-back": f'<path {S} d="M9 5L4 10l5 5"/><path {S} d="M4 10h10a6 6 0 0 1 0 12h-3"/>',
    "log-out": f'<path {S} d="M10 4H4v16h6"/><path {S} d="M9 12h12M17 8l4 4-4 4"/>',
    "handle": f'<circle {F} cx="9" cy="6" r="1.6"/><circle {F} cx="15" cy="6" r="1.6"/><circle {F} cx="9" cy="12" r="1.6"/><circle {F} cx="15" cy="12" r="1.6"/><circle {F} cx="9" cy="18" r="1.6"/><circle {F} cx="15" cy="18" r="1.6"/>',
    "icon-zoom-in": f'<circle {S} cx="10.5" cy="10.5" r="6.5"/><path {S} d="M15.5 15.5L21 21M7.5 10.5h6M10.5 7.5v6"/>',
    "icon-zoom-out": f'<circle {S} cx="10.5" cy="10.5" r="6.5"/><path {S} d="M15.5 15.5L21 21M7.5 10.5h6"/>',
    "icon-arrow-north": f'<path {S} d="M12 3l6 17-6-4-6 4z"/><path {F} d="M12 3v13l-6 4z"/>',
    "icon-positioning": f'<circle {S} cx="12" cy="12" r="7"/><circle {F} cx="12" cy="12" r="2.5"/><path {S} d="M12 1v4M12 19v4M1 12h4M19 12h4"/>',
    "icon-visual": f'<path {S} d="M2 12s4-7 10-7 10 7 10 7-4 7-10 7S2 12 2 12z"/><circle {S} cx="12" cy="12" r="3"/>',
    "icon-add-point": f'<path {S} d="M12 21s-7-6.5-7-12a7 7 0 0 1 14 0c0 5.5-7 12-7 12z"/><path {S} d="M9 9h6M12 6v6"/>',
    "icon-compass": f'<circle {S} cx="12" cy="12" r="9"/><path {S} d="M15.5 8.5l-2 5-5 2 2-5z"/>',
    "icon-waypoint": f'<circle {S} cx="5" cy="19" r="2"/><circle {S} cx="12" cy="8" r="2"/><circle {S} cx="19" cy="17" r="2"/><path {S} d="M6.2 17.3l4.6-7.5M13.2 9.8l4.6 5.5"/>',
}


def svg(body, size=24):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" height="{size}" '
            f'viewBox="0 0 {size} {size}">{body}</svg>\n')


# The "bird" of the attitude pictures: the training drone seen from above, the side and the front.
C = '#0ff'
PICTURES = {
    "logo": svg(
        f'<path fill="none" stroke="{C}" stroke-width="3" stroke-linejoin="round" '
        f'd="M32 4l24 14v28L32 60 8 46V18z"/>'
        f'<path fill="{C}" d="M32 14l14 22h-9l-5 12-5-12h-9z"/>'
        f'<path fill="none" stroke="#fff" stroke-width="2.5" stroke-linecap="round" d="M14 40h8M42 40h8"/>', 64),
    "yaw": svg(
        f'<g fill="none" stroke="{C}" stroke-width="3">'
        f'<circle cx="22" cy="22" r="11"/><circle cx="58" cy="22" r="11"/><circle cx="22" cy="58" r="11"/><circle cx="58" cy="58" r="11"/>'
        f'<path d="M29 29l22 22M51 29L29 51"/></g>'
        f'<path fill="#fff" d="M40 24l9 16-9 14-9-14z"/><path fill="{C}" d="M40 14l5 8h-10z"/>', 80),
    "pitch": svg(
        f'<g fill="none" stroke="{C}" stroke-width="3" stroke-linecap="round">'
        f'<path d="M8 32h22M50 32h22M19 32v6M61 32v6"/></g>'
        f'<path fill="#fff" d="M16 40h48l-6 10H22z"/><path fill="{C}" d="M64 40l8 5-8 5z"/>'
        f'<path fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" d="M28 50l-4 10M52 50l4 10"/>', 80),
    "roll": svg(
        f'<g fill="none" stroke="{C}" stroke-width="3" stroke-linecap="round">'
        f'<path d="M4 34h20M56 34h20M14 34v6M66 34v6"/></g>'
        f'<path fill="#fff" d="M14 40h52l-8 8H22z"/><circle fill="{C}" cx="40" cy="44" r="5"/>'
        f'<path fill="none" stroke="#fff" stroke-width="3" stroke-linecap="round" d="M30 48l-6 12M50 48l6 12"/>', 80),
}


def main():
    icons = os.path.join(ROOT, "icons")
    os.makedirs(icons, exist_ok=True)
    for name, body in ICONS.items():
        with open(os.path.join(icons, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg(body))
    for name, text in PICTURES.items():
        with open(os.path.join(ROOT, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(text)
    print(f"{len(ICONS)} icons, {len(PICTURES)} pictures")


if __name__ == "__main__":
    main()
