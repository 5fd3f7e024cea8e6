import QtQuick
import Pelmora

// One judged quantity of a kept exam over its time (a plot of ExamReplay.plots): the allowed band
// where it is judged, the reference line (the circle's radius), the values (red outside the band),
// each fault point where it was judged with its number and value, and the replay's time as a
// moving line. Pressing or dragging on it seeks the replay.
Item {
    id: plot
    required property ExamReplay replay
    required property var series // {key, title, unit, min, max, points, limits, faults}

    readonly property real duration: Math.max(1, replay.duration)
    readonly property int axisWidth: 30
    readonly property real plotWidth: width - axisWidth
    implicitHeight: 96

    function xAt(t) { return axisWidth + t / duration * plotWidth }
    function yAt(v) { return area.y + (1 - (v - series.min) / (series.max - series.min)) * area.height }
    function number(v) { return (Math.abs(v) < 10 ? v.toFixed(1) : v.toFixed(0)) }
    // The limit in force at t, or null.
    function limitAt(t) {
        for (let i = 0; i < series.limits.length; ++i) {
            const l = series.limits[i]
            if (t >= l.t0 && t < l.t1)
                return l
        }
        return null
    }
    function outside(t, v) {
        const l = limitAt(t)
        return l !== null && ((!isNaN(l.low) && v < l.low) || (!isNaN(l.high) && v > l.high))
    }
    // The last value at or before t, NaN when none.
    function valueAt(t) {
        const p = series.points
        let lo = 0, hi = p.length - 1, found = -1
        while (lo <= hi) {
            const mid = (lo + hi) >> 1
            if (p[mid][0] <= t) { found = mid; lo = mid + 1 } else hi = mid - 1
        }
        return found < 0 ? NaN : p[found][1]
    }

    Rectangle { anchors.fill: parent; color: Theme.card; border.color: Theme.outline; radius: 2 }

    Text {
        id: title
        x: 6
        y: 2
        textFormat: Text.PlainText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 13
        readonly property real now: plot.valueAt(plot.replay.position)
        text: plot.series.title + (isNaN(now) ? "" : "  " + plot.number(now) + " " + plot.series.unit)
    }

    Item {
        id: area
        x: plot.axisWidth
        y: title.height + 4
        width: plot.plotWidth
        height: plot.height - y - 4
    }

    Canvas {
        id: canvas
        anchors.fill: parent
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
        Connections { target: plot.replay; function onLoaded() { canvas.requestPaint() } }
        Component.onCompleted: requestPaint()

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            const d = plot.series
            if (!d || !d.points || d.max <= d.min)
                return
            const top = area.y, bottom = area.y + area.height
            // Value axis: min and max.
            ctx.fillStyle = Theme.text
            ctx.globalAlpha = 0.7
            ctx.font = "10px '" + Theme.fontFamily + "'"
            ctx.textAlign = "right"
            ctx.fillText(plot.number(d.max), plot.axisWidth - 4, top + 8)
            ctx.fillText(plot.number(d.min), plot.axisWidth - 4, bottom)
            ctx.globalAlpha = 1
            // Allowed bands and their edges, where judged.
            for (let i = 0; i < d.limits.length; ++i) {
                const l = d.limits[i]
                const x0 = plot.xAt(l.t0), x1 = plot.xAt(l.t1)
                const yHigh = isNaN(l.high) ? top : plot.yAt(l.high)
                const yLow = isNaN(l.low) ? bottom : plot.yAt(l.low)
                ctx.fillStyle = Theme.edge
                ctx.globalAlpha = 0.18
                ctx.fillRect(x0, yHigh, x1 - x0, yLow - yHigh)
                ctx.globalAlpha = 1
                ctx.strokeStyle = Theme.edge
                ctx.lineWidth = 1
                ctx.beginPath()
                if (!isNaN(l.high)) { ctx.moveTo(x0, yHigh); ctx.lineTo(x1, yHigh) }
                if (!isNaN(l.low)) { ctx.moveTo(x0, yLow); ctx.lineTo(x1, yLow) }
                ctx.stroke()
                if (!isNaN(l.reference)) {
                    const y = plot.yAt(l.reference)
                    ctx.strokeStyle = Theme.highlight
                    ctx.globalAlpha = 0.6
                    ctx.beginPath()
                    for (let x = x0; x < x1; x += 8) { ctx.moveTo(x, y); ctx.lineTo(Math.min(x + 4, x1), y) }
                    ctx.stroke()
                    ctx.globalAlpha = 1
                }
            }
            // Values: cyan inside, red outside the band in force.
            ctx.lineWidth = 1.5
            let last = null
            for (let i = 0; i < d.points.length; ++i) {
                const p = d.points[i]
                if (isNaN(p[1])) { last = null; continue }
                const x = plot.xAt(p[0]), y = plot.yAt(p[1])
                if (last !== null) {
                    ctx.strokeStyle = plot.outside(p[0], p[1]) ? Theme.danger : Theme.highlight
                    ctx.beginPath()
                    ctx.moveTo(last.x, last.y)
                    ctx.lineTo(x, y)
                    ctx.stroke()
                }
                last = {x: x, y: y}
            }
            // Fault points: number and value.
            ctx.font = "bold 11px '" + Theme.fontFamily + "'"
            ctx.textAlign = "left"
            for (let i = 0; i < d.faults.length; ++i) {
                const f = d.faults[i]
                const x = plot.xAt(f.t)
                const y = isNaN(f.v) ? (top + bottom) / 2 : plot.yAt(f.v)
                ctx.fillStyle = Theme.danger
                ctx.beginPath()
                ctx.arc(x, y, 4, 0, 2 * Math.PI)
                ctx.fill()
                const label = f.n + (isNaN(f.v) ? "" : " " + plot.number(f.v) + d.unit)
                const w = ctx.measureText(label).width
                const lx = x + 6 + w > plot.width ? x - 6 - w : x + 6
                ctx.fillText(label, lx, Math.max(top + 10, Math.min(bottom - 2, y - 4)))
            }
        }
    }

    // The replay's time.
    Rectangle {
        objectName: "plotTime"
        x: plot.xAt(plot.replay.position) - 1
        y: area.y
        width: 2
        height: area.height
        color: Theme.text
    }

    MouseArea {
        objectName: "plotScrub"
        x: area.x
        y: area.y
        width: area.width
        height: area.height
        preventStealing: true
        function seekTo(mx) { plot.replay.seek(Math.round(Math.max(0, Math.min(1, mx / width)) * plot.replay.duration)) }
        onPressed: function (mouse) { seekTo(mouse.x) }
        onPositionChanged: function (mouse) { if (pressed) seekTo(mouse.x) }
    }
}
