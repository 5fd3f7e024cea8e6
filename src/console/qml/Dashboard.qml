import QtQuick
import Pelmora
import "DashboardFormat.js" as Format

// The instrument panel of the left column: drone selector, attitude indicator with compass ring
// and home arrow, three attitude pictures, four value bars and six status fields. It carries the exam observation and heading panels beside it.
Item {
    id: dashboard

    // Sources: the drone link store, the drone store, the session store and the exam progress (typed
    // loosely so that tests can stand in for them with plain objects of the same properties).
    required property QtObject link
    required property QtObject droneStore
    required property QtObject session
    required property QtObject examProgress
    required property UiBus bus
    required property Router router

    property bool homeArrowShown: true

    readonly property var attitude: link ? link.attitude : null
    readonly property var position: link ? link.position : null
    readonly property real yaw: Format.displayedYaw(attitude)
    readonly property real pitch: Format.displayedPitch(attitude)
    readonly property real roll: Format.displayedRoll(attitude)
    readonly property alias selector: selector

    width: 250
    height: content.implicitHeight + 24

    BusHandler { bus: dashboard.bus; event: "show-home-dir"; handler: function () { dashboard.homeArrowShown = true } }
    BusHandler { bus: dashboard.bus; event: "hide-home-dir"; handler: function () { dashboard.homeArrowShown = false } }

    CutPlate {
        anchors.fill: parent
        cutTopLeft: 0
        cutTopRight: 16
        cutBottomRight: 0
        cutBottomLeft: 16
        fillColor: Qt.rgba(10 / 255, 25 / 255, 58 / 255, 0.92)
        strokeColor: Theme.edge
    }
    SlantMarks { x: 14; y: 3; count: 8; color: Theme.highlight; markHeight: 4 }

    Column {
        id: content
        x: 12
        y: 12
        width: dashboard.width - 24
        spacing: 8

        Row {
            spacing: 4
            AttitudeIndicator {
                id: indicator
                objectName: "attitudeIndicator"
                yaw: dashboard.yaw
                pitch: dashboard.pitch
                roll: dashboard.roll
                homeAngle: dashboard.link ? Format.orZero(dashboard.link.homeAngle) : 0
                homeArrowShown: dashboard.homeArrowShown
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                AttitudePicture { objectName: "yawPicture"; picture: "yaw"; angle: dashboard.yaw; valueText: Format.shortNumber(dashboard.yaw) }
                AttitudePicture { objectName: "pitchPicture"; picture: "pitch"; angle: -dashboard.pitch; valueText: Format.shortNumber(dashboard.pitch) }
                AttitudePicture { objectName: "rollPicture"; picture: "roll"; angle: dashboard.roll; valueText: Format.shortNumber(dashboard.roll) }
            }
        }

        Grid {
            columns: 2
            columnSpacing: 10
            rowSpacing: 8
            ValueBar { label: "飞行高度"; valueText: Format.barText(Format.field(dashboard.position, "height"), " m"); fraction: Format.orZero(Format.field(dashboard.position, "height")) / 120 }
            ValueBar { label: "离家距离"; valueText: Format.barText(Format.field(dashboard.position, "homeDist"), " m"); fraction: Format.orZero(Format.field(dashboard.position, "homeDist")) / 500 }
            ValueBar { label: "水平速度"; valueText: Format.barText(Format.field(dashboard.position, "hSpeed"), " m/s"); fraction: Format.orZero(Format.field(dashboard.position, "hSpeed")) / 20 }
            ValueBar { label: "垂直速度"; valueText: Format.barText(Format.field(dashboard.position, "vSpeed"), " m/s"); fraction: Format.orZero(Format.field(dashboard.position, "vSpeed")) / 10 }
        }

        Grid {
            columns: 2
            columnSpacing: 6
            rowSpacing: 6
            readonly property var l: dashboard.link
            StatusField {
                objectName: "armedField"
                readonly property string status: Format.textOr(parent.l ? parent.l.sysStatus : "", "N/A")
                icon: status === "已解锁" ? "unlock" : "lock"
                text: status
            }
            StatusField { objectName: "timeField"; icon: "time"; text: Format.bootTime(parent.l ? parent.l.time : null) }
            StatusField { objectName: "modeField"; icon: "stability"; text: Format.textOr(parent.l ? parent.l.modeName : "", "N/A") }
            StatusField { objectName: "throttleField"; icon: "throttle"; text: Format.throttleText(parent.l ? parent.l.extra : null) }
            StatusField { objectName: "batteryField"; icon: "battery"; text: Format.batteryText(parent.l ? parent.l.battery : null) }
            StatusField { objectName: "satelliteField"; icon: "satellite"; text: Format.satelliteText(parent.l ? parent.l.time : null, parent.l ? parent.l.gps : null) }
        }

        Row {
            spacing: 6
            DroneSelector {
                id: selector
                objectName: "droneSelector"
                width: content.width - (reconnect.visible ? reconnect.width + parent.spacing : 0)
                link: dashboard.link
                droneStore: dashboard.droneStore
                isStudent: dashboard.session ? !!dashboard.session.isStudent : false
            }
            // Once the link was given up: one click starts a fresh run of attempts for the same drone.
            TinyButton {
                id: reconnect
                objectName: "reconnectLink"
                anchors.verticalCenter: parent.verticalCenter
                visible: !!(dashboard.link && dashboard.link.isGivenUp)
                text: "重新连接"
                onClick: dashboard.link.reconnect()
            }
        }
    }

    // The two side panels exist only while shown: most of the time, and at start, neither is.
    Loader {
        x: dashboard.width + 10
        anchors.bottom: parent.bottom
        active: Format.flankItems(dashboard.examProgress ? dashboard.examProgress.stage : "").length > 0
        sourceComponent: FlankPanel {
            objectName: "flankPanel"
            examProgress: dashboard.examProgress
        }
    }
    Loader {
        x: dashboard.width + 10
        anchors.bottom: parent.bottom
        active: dashboard.router.currentName === "GcsEmergencyReturnTrain"
        sourceComponent: YawPanel {
            objectName: "yawPanel"
            attitude: dashboard.attitude
            routeName: dashboard.router.currentName
        }
    }
}
