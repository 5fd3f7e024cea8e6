import QtQuick
import Pelmora

// The QR sign-in dialog, opened by "showQr": the QR picture with a loading indicator while a code
// is fetched and, once expired, an overlay that fetches a new code when clicked.
Item {
    id: qr
    // The login store (typed loosely so that tests can stand in for it).
    required property QtObject auth
    required property UiBus bus

    anchors.fill: parent
    z: 90
    visible: auth ? !!auth.isOpen : false

    BusHandler {
        bus: qr.bus
        event: "showQr"
        handler: function () { if (qr.auth) qr.auth.open() }
    }

    MouseArea { anchors.fill: parent; acceptedButtons: Qt.AllButtons }

    // The dialog itself is built while open only.
    Loader {
        anchors.centerIn: parent
        active: qr.visible
        sourceComponent: panelComponent
    }

    Component {
        id: panelComponent
        ListPanel {
            id: panel
            objectName: "qrPanel"
            title: "扫码登录"
            panelWidth: 300
            onClose: if (qr.auth) qr.auth.close()

            Item {
                width: 256
                height: 220
                Rectangle {
                    id: picture
                    anchors.centerIn: parent
                    width: 200
                    height: 200
                    color: "#ffffff"
                    Image {
                        objectName: "qrImage"
                        anchors.fill: parent
                        anchors.margins: 6
                        fillMode: Image.PreserveAspectFit
                        cache: false
                        source: qr.auth && qr.auth.qrImage ? qr.auth.qrImage : ""
                    }
                    // Loading indicator.
                    Rectangle {
                        objectName: "qrLoading"
                        anchors.fill: parent
                        visible: qr.auth ? !!qr.auth.loading : false
                        color: Qt.rgba(8 / 255, 16 / 255, 37 / 255, 0.75)
                        Item {
                            anchors.centerIn: parent
                            width: 36
                            height: 36
                            RotationAnimation on rotation { from: 0; to: 360; duration: 900; loops: Animation.Infinite; running: parent.visible }
                            Repeater {
                                model: 8
                                Rectangle {
                                    required property int index
                                    x: 16 + Math.sin(index * Math.PI / 4) * 14
                                    y: 16 - Math.cos(index * Math.PI / 4) * 14
                                    width: 5; height: 5; radius: 2.5
                                    color: Theme.highlight
                                    opacity: (index + 1) / 8
                                }
                            }
                        }
                    }
                    // Expired overlay: a click fetches a new code.
                    Rectangle {
                        objectName: "qrExpired"
                        anchors.fill: parent
                        visible: qr.auth ? !!qr.auth.expired : false
                        color: Qt.rgba(8 / 255, 16 / 255, 37 / 255, 0.88)
                        Column {
                            anchors.centerIn: parent
                            spacing: 8
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "二维码已过期"; color: Theme.text; font.family: Theme.fontFamily; font.pixelSize: 16 }
                            Text { textFormat: Text.PlainText; anchors.horizontalCenter: parent.horizontalCenter; text: "点此刷新"; color: Theme.highlight; font.family: Theme.fontFamily; font.pixelSize: 14; font.underline: true }
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: if (qr.auth) qr.auth.refresh()
                        }
                    }
                }
            }
            extra: Text {
                textFormat: Text.PlainText
                objectName: "qrNote"
                text: "使用微信扫码登录"
                color: Qt.rgba(1, 1, 1, 0.75)
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }
}
