import QtQuick
import Pelmora

// "安装设置": mounting of the flight-controller module, the RTK antenna pair and the GNSS module
// (direction with a confirmation, offsets written at once after the standby guard), and the level
// and compass calibrations of the flight controller.
Item {
    id: view
    objectName: "installSettingView"
    required property Stores stores

    width: parent ? parent.width : 900
    implicitHeight: column.implicitHeight + 40

    readonly property var axisHints: ["X：左负右正", "Y：后负前正", "Z：下负上正"]
    readonly property var rtkPictures: ({
        "0": "/images/factorySettings/diagram_RTK天线1前后放置.svg",
        "90": "/images/factorySettings/diagram_RTK天线1左右放置.svg",
        "45": "/images/factorySettings/diagram_RTK天线1左后放置.svg",
        "-45": "/images/factorySettings/diagram_RTK天线1右后放置.svg"
    })
    // The antenna picture of an "RTK_H_COMP" value; empty for any other value or an empty slot.
    function rtkPicture(value) {
        const path = value === undefined || value === null ? undefined : view.rtkPictures[String(value)]
        return path ? Theme.asset(path) : ""
    }
    // The module picture's rotation for a flight-controller direction (clockwise positive).
    function moduleRotation(value) {
        return value === 0 ? 90 : value === 90 ? 180 : value === 180 ? -90 : 0
    }

    property var pendingId: ""
    property var pending: null // the option waiting for confirmation

    // Opens the confirmation of a picked mounting direction.
    function ask(id, option) {
        pendingId = id
        pending = option
        const dialog = id === "IMU_ATT_YOFF0" ? imuConfirm : rtkConfirm
        dialog.open()
    }
    function confirmPending() {
        if (pending && params.guard())
            params.write(pendingId, pending.value)
    }

    VehicleSetupPage {
        id: params
        link: view.stores.link
        toasts: view.stores.toasts
        page: "InstallSettingView"
    }
    Component.onCompleted: params.open()
    TapHandler { onTapped: view.forceActiveFocus() }

    Column {
        id: column
        x: 20
        y: 20
        width: view.width - 40
        spacing: 24

        InstallSection {
            width: parent.width
            params: params
            group: 1
            title: "飞控安装"
            picture: Theme.asset("/images/factorySettings/diagram_飞控放置坐标.svg")
            hintTitle: "飞控安装小贴士"
            hints: ["设置飞控到机体中心的偏差"].concat(view.axisHints)
            onDirectionPicked: function (o) { view.ask("IMU_ATT_YOFF0", o) }
        }
        InstallSection {
            width: parent.width
            params: params
            group: 2
            title: "RTK安装"
            picture: view.rtkPicture(params.values["RTK_H_COMP"])
            hintTitle: "RTK天线安装小贴士"
            hints: ["设置RTK的ANT1到机体中心的偏差"].concat(view.axisHints)
            onDirectionPicked: function (o) { view.ask("RTK_H_COMP", o) }
        }
        InstallSection {
            width: parent.width
            params: params
            group: 3
            title: "GNSS安装"
            picture: Theme.asset("/images/factorySettings/diagram_GPS放置坐标.svg")
            hintTitle: "GNSS模块安装小贴士"
            hints: ["设置GNSS模块到机体中心的偏差"].concat(view.axisHints)
        }
        Column {
            width: parent.width
            spacing: 14
            TitleBar { width: parent.width; text: "飞控校准"; icon: "install-setting"; height: 36 }
            Row {
                spacing: 20
                Button {
                    objectName: "levelButton"
                    text: "水平校准"
                    onClicked: if (params.guard()) view.stores.bus.emit("showModal@levelCalibration", true)
                }
                Button {
                    objectName: "compassButton"
                    text: "磁罗盘校准"
                    onClicked: if (params.compassGuard()) view.stores.bus.emit("showModal@compassCalibration", true)
                }
            }
        }
    }

    HeaderConfirm {
        id: imuConfirm
        objectName: "imuConfirm"
        title: "飞控安装方向确认"
        onConfirmed: view.confirmPending()
        onClosed: view.pending = null
        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 400
            height: 400
            Image {
                anchors.fill: parent
                source: Theme.asset("/images/factorySettings/diagram_飞控放置方向.svg")
                sourceSize: Qt.size(400, 400)
            }
            Image {
                objectName: "modulePicture"
                x: (parent.width - width) / 2
                y: 166
                width: 120
                fillMode: Image.PreserveAspectFit
                source: Theme.asset("/images/Q9RX.png")
                rotation: view.pending ? view.moduleRotation(view.pending.value) : 0
            }
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "请确认FMU箭头方向是否如图所示"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.pending ? view.pending.text : ""
            color: Theme.danger
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
    }
    HeaderConfirm {
        id: rtkConfirm
        objectName: "rtkConfirm"
        title: "RTK天线安装确认"
        onConfirmed: view.confirmPending()
        onClosed: view.pending = null
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 400
            height: 400
            source: view.pending ? view.rtkPicture(view.pending.value) : ""
            sourceSize: Qt.size(400, 400)
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: "请确认RTK天线安装如图所示"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Text {
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            text: view.pending ? view.pending.text : ""
            color: Theme.danger
            font.family: Theme.fontFamily
            font.pixelSize: 18
        }
    }

    LevelCalibrationDialog { bus: view.stores.bus; link: view.stores.link; params: params }
    CompassCalibrationDialog { bus: view.stores.bus; link: view.stores.link; params: params }
}
