import QtQuick
import "DashboardFormat.js" as Format

// The exam observation panel "实时观测", shown only during the exam stages "悬停", "自旋" and
// "8字飞行", with the statistics of that stage.
SidePanel {
    id: flank
    property var examProgress: null
    readonly property string stage: examProgress && examProgress.stage ? examProgress.stage : ""
    readonly property var items: Format.flankItems(stage)

    title: "实时观测"
    icon: "stopwatch"
    visible: items.length > 0
    width: 240

    Column {
        spacing: 8
        Row {
            spacing: 6
            Icon { name: "stopwatch"; size: 16 }
            Text { textFormat: Text.PlainText; text: "30s"; color: Theme.highlight; font.family: Theme.fontFamily; font.pixelSize: 14 }
        }
        Repeater {
            model: flank.items
            Row {
                required property var modelData
                objectName: "flankItem"
                spacing: 8
                Icon { name: parent.modelData[0]; size: 16 }
                Text {
                    textFormat: Text.PlainText
                    readonly property var stats: flank.examProgress ? flank.examProgress.stats : null
                    text: Format.textOr(stats ? stats[parent.modelData[1]] : "", "N/A")
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
        }
    }
}
