import QtQuick
import Pelmora

// The instructor's controls of a simulated flight: arm state and mode, the wind (an environment
// grade's preset, or stronger or weaker, turned), pause, back to the take-off point and restart of
// the exam, and how the sticks come in.
SidePanel {
    id: panel
    required property SimulatedFlight flight
    required property StickInput input
    property bool restartable: true
    signal restart()
    signal focusBack()

    title: "模拟训练"
    icon: "uav"
    width: 330

    component Line: Text {
        textFormat: Text.PlainText
        width: 300
        wrapMode: Text.WordWrap
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 14
    }

    Column {
        width: 300
        spacing: 8
        Line {
            objectName: "simState"
            text: (panel.flight.armed ? "已解锁" : "未解锁") + "　" + (panel.flight.attitudeMode ? "姿态模式" : "定点模式")
                  + (panel.flight.paused ? "　" + panel.flight.pauseReason : "")
            color: panel.flight.paused ? Theme.danger : Theme.text
        }
        Line {
            objectName: "simWind"
            text: "风速 " + panel.flight.windSpeed.toFixed(1) + " 米/秒，风向 " + Math.round(panel.flight.windFrom) + "°"
        }
        Line {
            objectName: "simInput"
            text: panel.input.hasDevice ? "遥控器：" + panel.input.deviceName : panel.input.hint
            font.pixelSize: 12
        }
        Flow {
            width: 300
            spacing: 6
            Repeater {
                model: ["无风", "一级", "二级", "三级"]
                TinyButton {
                    required property int index
                    required property string modelData
                    text: modelData
                    onClick: { panel.flight.setWindGrade(index); panel.focusBack() }
                }
            }
            TinyButton {
                text: "风向+45°"
                onClick: { panel.flight.setWind(panel.flight.windSpeed, panel.flight.windFrom + 45); panel.focusBack() }
            }
            TinyButton {
                text: "风速+1"
                onClick: { panel.flight.setWind(panel.flight.windSpeed + 1, panel.flight.windFrom); panel.focusBack() }
            }
        }
        Flow {
            width: 300
            spacing: 6
            TinyButton {
                objectName: "simPause"
                text: panel.flight.paused ? "继续" : "暂停"
                onClick: { panel.flight.setPaused(!panel.flight.paused); panel.focusBack() }
            }
            TinyButton {
                objectName: "simReset"
                text: "回到起飞点"
                onClick: { panel.flight.resetToTakeOff(); panel.focusBack() }
            }
            TinyButton {
                objectName: "simRestart"
                visible: panel.restartable
                text: "重新开始"
                onClick: { panel.restart(); panel.focusBack() }
            }
            TinyButton {
                objectName: "simMode"
                text: panel.flight.attitudeMode ? "切换定点" : "切换姿态"
                onClick: { panel.flight.setAttitudeMode(!panel.flight.attitudeMode); panel.focusBack() }
            }
        }
        Line {
            text: "油门拉低（键盘按住 S）时按空格解锁，再按上锁　M 切换模式　P 暂停　R 回到起飞点"
            font.pixelSize: 12
            opacity: 0.75
        }
    }
}
