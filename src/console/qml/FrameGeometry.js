.pragma library
// Geometry of the drawn window outline. All lengths in logical pixels; (x0, y0) is the outline's
// top-left corner, W × H its size.

var CUT = 32.5        // corner cut along each edge
var SHOULDER = 242    // raised top edge after the corner cut, at each end
var STEP = 25         // width of the 45° step down / up
var DROP = 20         // depth of the lowered middle of the top edge
var BAND_SIDE = 214.5 // title band: straight part of its lower edge at each end
var BAND_STEP = 15    // title band: width of the step between 70 and 60

function loweredTopLength(W) { return W - 599 }
function raisedBandLength(W) { return W - 459 }

function outline(x0, y0, W, H) {
    var c = CUT, a = x0 + c + SHOULDER, b = x0 + W - c - SHOULDER
    return [
        Qt.point(x0, y0 + c), Qt.point(x0 + c, y0), Qt.point(a, y0), Qt.point(a + STEP, y0 + DROP),
        Qt.point(b - STEP, y0 + DROP), Qt.point(b, y0), Qt.point(x0 + W - c, y0), Qt.point(x0 + W, y0 + c),
        Qt.point(x0 + W, y0 + H - c), Qt.point(x0 + W - c, y0 + H), Qt.point(x0 + c, y0 + H),
        Qt.point(x0, y0 + H - c), Qt.point(x0, y0 + c)
    ]
}

// The title band: the top of the outline down to 70 at the shoulders and 60 in the middle.
function band(x0, y0, W) {
    var top = outline(x0, y0, W, 200).slice(0, 8)
    return top.concat([
        Qt.point(x0 + W, y0 + 70), Qt.point(x0 + W - BAND_SIDE, y0 + 70),
        Qt.point(x0 + W - BAND_SIDE - BAND_STEP, y0 + 60), Qt.point(x0 + BAND_SIDE + BAND_STEP, y0 + 60),
        Qt.point(x0 + BAND_SIDE, y0 + 70), Qt.point(x0, y0 + 70), Qt.point(x0, y0 + CUT)
    ])
}

// A decorative corner piece of 100 × 200 with a cut outline.
function cornerPiece() {
    return [Qt.point(0, 0), Qt.point(100, 0), Qt.point(100, 12), Qt.point(24, 12), Qt.point(12, 24),
            Qt.point(12, 140), Qt.point(0, 152), Qt.point(0, 200), Qt.point(0, 0)]
}
