/*
 * Holds two SVG drawings as text and wraps each in a marker style with a fixed square size. Each
 * call builds a new style by value, so a caller can edit the SVG bytes, as DroneLayer does to dim
 * the drone, and the constants stay as they are.
 */
#include "map/DroneArt.h"

namespace pelmora {

namespace {
// 16 x 16 canvas.
const char kHomeSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" width="16" height="16">
<circle cx="8" cy="8" r="7.5" fill="#56b259"/>
<path d="M5 4h1.6v3.2h2.8V4H11v8H9.4V8.6H6.6V12H5z" fill="#ffffff"/>
</svg>)";

// 512 x 512 canvas, nose up: four rotor guards on the diagonals, arms, body, a nose marker.
const char kDroneSvg[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 512 512" width="512" height="512">
<g stroke="#8c96a0" stroke-width="26" stroke-linecap="round">
<line x1="136" y1="136" x2="376" y2="376"/><line x1="376" y1="136" x2="136" y2="376"/>
</g>
<g fill="#bfe6ff" fill-opacity="0.55" stroke="#7fcfff" stroke-width="14">
<circle cx="120" cy="120" r="92"/><circle cx="392" cy="120" r="92"/>
<circle cx="120" cy="392" r="92"/><circle cx="392" cy="392" r="92"/>
</g>
<g fill="#e3e7eb" stroke="#6f7a85" stroke-width="6">
<circle cx="120" cy="120" r="26"/><circle cx="392" cy="120" r="26"/>
<circle cx="120" cy="392" r="26"/><circle cx="392" cy="392" r="26"/>
<rect x="196" y="176" width="120" height="170" rx="44"/>
</g>
<path d="M256 70 L300 170 L212 170 Z" fill="#ff6a3d" stroke="#6f7a85" stroke-width="6"/>
<circle cx="256" cy="262" r="22" fill="#4a5560"/>
</svg>)";

// The viewBox belongs to the drawing and the size to the marker: the 512-unit drone canvas at 60
// is scaled by about 0.117, the 16-unit home canvas at 32 by 2.
MarkerStyle drawing(const char *svg, double size)
{
    MarkerStyle style;
    style.shape = MarkerStyle::Shape::Drawing;
    style.svg = QByteArray(svg);
    style.size = QSizeF(size, size);
    // A fraction of the size, not pixels. For the drone it falls on (256, 256), where the arms
    // cross.
    style.anchor = QPointF(0.5, 0.5);
    return style;
}
} // namespace

MarkerStyle homeMarkerStyle()
{
    return drawing(kHomeSvg, 32);
}

MarkerStyle droneMarkerStyle()
{
    return drawing(kDroneSvg, 60);
}

} // namespace pelmora
