import QtQuick
import Pelmora
import "DashboardFormat.js" as Format

// The heading panel, shown only on the route "GcsEmergencyReturnTrain": a compass rose with the
// bird seen from above turned by the yaw (0 to 360, unrounded) and that angle below it.
Item {
    id: panel
    property var attitude: null
    property string routeName: ""
    readonly property real heading: Format.headingYaw(attitude)

    visible: routeName === "GcsEmergencyReturnTrain"
    width: 200
    height: 230

    CutPlate {
        anchors.fill: parent
        cut: 12
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.92)
        strokeColor: Theme.edge
    }
    Item {
        id: rose
        x: (panel.width - 170) / 2
        y: 10
        width: 170
        height: 170
        Rectangle { anchors.fill: parent; radius: width / 2; color: "transparent"; border.color: Theme.edge; border.width: 2 }
        Repeater {
            model: ["N", "E", "S", "W"]
            Text {
                textFormat: Text.PlainText
                required property int index
                required property string modelData
                x: rose.width / 2 - width / 2 + Math.sin(index * Math.PI / 2) * 74
                y: rose.height / 2 - height / 2 - Math.cos(index * Math.PI / 2) * 74
                text: modelData
                color: index === 0 ? Theme.highlight : Theme.text
                font.pixelSize: 12
                font.bold: true
            }
        }
        // Drop shadow under the bird.
        Image {
            anchors.centerIn: parent
            anchors.horizontalCenterOffset: 3
            anchors.verticalCenterOffset: 4
            width: 120
            height: width
            sourceSize: Qt.size(160, 160)
            source: "qrc:/assets/yaw.svg"
            rotation: panel.heading
            opacity: 0.25
        }
        Image {
            objectName: "yawBird"
            anchors.centerIn: parent
            width: 120
            height: width
            sourceSize: Qt.size(160, 160)
            source: "qrc:/assets/yaw.svg"
            rotation: panel.heading
        }
    }
    Text {
        textFormat: Text.PlainText
        objectName: "headingText"
        anchors.horizontalCenter: parent.horizontalCenter
        y: rose.y + rose.height + 8
        text: Format.shortNumber(panel.heading) + "°"
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }
}
