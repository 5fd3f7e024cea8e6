import QtQuick
import QtQuick.Shapes

// The attitude indicator, radius 75: the horizon moved down by the pitch (1 px per degree) and
// turned by minus the roll, a fixed aircraft symbol and nose triangle, the compass ring turned by
// minus the yaw, and the home arrow turned by homeAngle − 90.
Item {
    id: indicator
    property real yaw: 0
    property real pitch: 0
    property real roll: 0
    property real homeAngle: 0
    property bool homeArrowShown: true
    readonly property real radius: 75

    width: 2 * radius + 24
    height: width

    // The ring's graduations around a centre r from the rim, as path data: the 30° ones (major) or
    // the others.
    function graduations(r, major) {
        let d = ""
        for (let i = 0; i < 36; ++i) {
            if (i % 9 === 0 || (i % 3 === 0) !== major)
                continue
            const a = i * Math.PI / 18, inner = r - (major ? 8 : 5)
            const sin = Math.sin(a), cos = Math.cos(a)
            d += "M" + (r + r * sin) + " " + (r - r * cos) + "L" + (r + inner * sin) + " " + (r - inner * cos)
        }
        return d
    }

    Canvas {
        id: horizon
        objectName: "horizon"
        anchors.centerIn: parent
        width: 2 * indicator.radius
        height: width
        renderStrategy: Canvas.Immediate
        onPaint: {
            const ctx = getContext("2d")
            const r = width / 2
            ctx.reset()
            ctx.save()
            ctx.beginPath()
            ctx.arc(r, r, r - 1, 0, 2 * Math.PI)
            ctx.clip()
            ctx.translate(r, r)
            ctx.rotate(-indicator.roll * Math.PI / 180)
            ctx.translate(0, indicator.pitch)
            ctx.fillStyle = "#1f6fb8"
            ctx.fillRect(-2 * r, -3 * r, 4 * r, 3 * r)
            ctx.fillStyle = "#6b4a2b"
            ctx.fillRect(-2 * r, 0, 4 * r, 3 * r)
            ctx.strokeStyle = "#ffffff"
            ctx.lineWidth = 1.5
            ctx.beginPath(); ctx.moveTo(-2 * r, 0); ctx.lineTo(2 * r, 0); ctx.stroke()
            // Pitch ladder every 10°.
            ctx.lineWidth = 1
            ctx.fillStyle = "#ffffff"
            ctx.font = "9px sans-serif"
            for (let p = -40; p <= 40; p += 10) {
                if (p === 0) continue
                const w = p % 20 === 0 ? 22 : 12
                ctx.beginPath(); ctx.moveTo(-w, -p); ctx.lineTo(w, -p); ctx.stroke()
                if (p % 20 === 0) ctx.fillText(String(Math.abs(p)), w + 3, -p + 3)
            }
            ctx.restore()
            ctx.lineWidth = 2
            ctx.strokeStyle = Theme.edge
            ctx.beginPath(); ctx.arc(r, r, r - 1, 0, 2 * Math.PI); ctx.stroke()
        }
        Connections {
            target: indicator
            function onPitchChanged() { horizon.requestPaint() }
            function onRollChanged() { horizon.requestPaint() }
        }
    }

    // Compass ring with graduations and N, E, S, W, turned so the nose points up.
    Item {
        id: ring
        objectName: "compassRing"
        anchors.fill: parent
        rotation: -indicator.yaw
        // Graduations every 10° inward from the rim (none at N, E, S, W), longer and thicker every 30°.
        Shape {
            anchors.fill: parent
            antialiasing: true
            ShapePath {
                strokeColor: Theme.edge
                strokeWidth: 1
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathSvg { path: indicator.graduations(ring.width / 2, false) }
            }
            ShapePath {
                strokeColor: Theme.edge
                strokeWidth: 2
                fillColor: "transparent"
                capStyle: ShapePath.FlatCap
                PathSvg { path: indicator.graduations(ring.width / 2, true) }
            }
        }
        Repeater {
            model: ["N", "E", "S", "W"]
            Text {
                textFormat: Text.PlainText
                required property int index
                required property string modelData
                x: ring.width / 2 - width / 2
                y: -1
                text: modelData
                color: index === 0 ? Theme.highlight : Theme.text
                font.pixelSize: 11
                font.bold: true
                transform: Rotation { origin.x: width / 2; origin.y: ring.height / 2 + 1; angle: index * 90 }
            }
        }
    }

    // Fixed nose triangle and aircraft symbol.
    Text {
        textFormat: Text.PlainText
        anchors.horizontalCenter: parent.horizontalCenter
        y: 12
        text: "▲"
        color: Theme.highlight
        font.pixelSize: 10
    }
    Item {
        anchors.centerIn: parent
        width: 70
        height: 10
        Rectangle { x: 0; y: 3; width: 24; height: 3; color: "#ffd33d" }
        Rectangle { x: 46; y: 3; width: 24; height: 3; color: "#ffd33d" }
        Rectangle { x: 32; y: 2; width: 6; height: 6; radius: 3; color: "#ffd33d" }
    }

    // Home arrow: 81 from the centre, turned by homeAngle − 90; the home symbol stays upright.
    Item {
        id: homeArrow
        objectName: "homeArrow"
        visible: indicator.homeArrowShown
        x: indicator.width / 2
        y: indicator.height / 2
        rotation: indicator.homeAngle - 90
        Rectangle { x: 0; y: -1; width: 81 - 9; height: 2; color: Theme.highlight; opacity: 0.8 }
        Item {
            x: 81
            y: 0
            Icon {
                x: -width / 2
                y: -height / 2
                name: "home"
                size: 16
                rotation: -homeArrow.rotation
            }
        }
    }
}
