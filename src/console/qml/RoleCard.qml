import QtQuick

// The user card: a hexagonal picture frame at the left, the role above the name on two stacked
// angled plates, and a shaking arrow at the top right that emits "more".
Item {
    id: card
    property string avatar: "/images/avatar.jpg"
    property string role: "等级"
    property string name: "姓名"
    signal more()

    readonly property string fallbackAvatar: "/images/avatar.jpg"
    // Absolute resource paths are packaged pictures; anything else (http...) is taken as a URL.
    readonly property url avatarUrl: avatar.startsWith("/") ? Theme.asset(avatar) : avatar

    width: 150.4
    height: 48.5
    HoverHandler { id: cardHover }
    readonly property bool shaking: shake.running

    Image {
        id: picture
        objectName: "roleAvatarSource"
        visible: false
        asynchronous: true
        source: card.avatarUrl
        onStatusChanged: {
            if (status === Image.Error && source !== Theme.asset(card.fallbackAvatar))
                source = Theme.asset(card.fallbackAvatar)
            hexagon.requestPaint()
        }
    }
    Canvas {
        id: hexagon
        objectName: "roleAvatar"
        width: 56
        height: card.height
        renderStrategy: Canvas.Immediate
        onPaint: {
            const ctx = getContext("2d")
            const w = width, h = height, s = w * 0.25
            ctx.reset()
            ctx.beginPath()
            ctx.moveTo(s, 0); ctx.lineTo(w - s, 0); ctx.lineTo(w, h / 2)
            ctx.lineTo(w - s, h); ctx.lineTo(s, h); ctx.lineTo(0, h / 2); ctx.closePath()
            ctx.save()
            ctx.clip()
            ctx.fillStyle = Theme.card
            ctx.fillRect(0, 0, w, h)
            if (picture.status === Image.Ready && picture.implicitWidth > 0) {
                // Cover the frame, anchored at the bottom right.
                const k = Math.max(w / picture.implicitWidth, h / picture.implicitHeight)
                const dw = picture.implicitWidth * k, dh = picture.implicitHeight * k
                ctx.drawImage(picture, w - dw, h - dh, dw, dh)
            }
            // Inner shadow.
            const g = ctx.createRadialGradient(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.62)
            g.addColorStop(0, "rgba(0,0,0,0)")
            g.addColorStop(1, "rgba(0,0,0,0.55)")
            ctx.fillStyle = g
            ctx.fillRect(0, 0, w, h)
            ctx.restore()
            ctx.lineWidth = 1.5
            ctx.strokeStyle = Theme.edge
            ctx.stroke()
        }
    }
    CutPlate {
        x: 50
        y: 4
        width: card.width - 62
        height: 17
        cut: 0
        cutTopRight: 8
        fillColor: Theme.tabPlate
        strokeWidth: 0
        Text {
            textFormat: Text.PlainText
            objectName: "roleText"
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 16
            elide: Text.ElideRight
            text: card.role
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 10
        }
    }
    CutPlate {
        x: 46
        y: 22
        width: card.width - 46
        height: 24
        cut: 0
        cutBottomRight: 10
        fillColor: Theme.card
        strokeColor: Theme.edge
        Text {
            textFormat: Text.PlainText
            objectName: "nameText"
            x: 14
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            elide: Text.ElideRight
            text: card.name
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
    }
    Icon {
        id: arrow
        objectName: "roleMore"
        x: card.width - 14
        y: 4
        name: "arrow"
        size: 12
        // Shakes in its 1 s loop while the pointer is over the card; at rest it costs no frames.
        SequentialAnimation on x {
            id: shake
            running: cardHover.hovered
            loops: Animation.Infinite
            onStopped: arrow.x = card.width - 14
            NumberAnimation { to: card.width - 11; duration: 500; easing.type: Easing.InOutQuad }
            NumberAnimation { to: card.width - 14; duration: 500; easing.type: Easing.InOutQuad }
        }
        MouseArea {
            anchors.fill: parent
            anchors.margins: -4
            cursorShape: Qt.PointingHandCursor
            onClicked: card.more()
        }
    }
}
