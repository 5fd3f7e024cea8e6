import QtQuick
import Pelmora

// Gallery of the framed components, for looking at them.
Rectangle {
    color: "#1d3550"
    Item { id: host; anchors.fill: parent; z: 50 }

    Column {
        x: 20; y: 20; spacing: 18
        Row {
            spacing: 14
            Button { text: "返回"; icon: "turn-back" }
            Button { text: "开始训练"; primary: true }
            Button { text: "等等，我再来一遍" }
            TinyButton { text: "编辑"; icon: "setting" }
            TinyButton { text: "删除" }
        }
        Row {
            spacing: 20
            ListPanel {
                title: "学员排队中"
                panelWidth: 280
                showArrow: true
                Text { text: "1. 张三"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14 }
                Text { text: "2. 李四"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14 }
                extra: Row { spacing: 8; Button { text: "下一位" } Button { text: "跳过"; primary: true } }
            }
            ListPanel { title: "空列表"; closeable: false }
            SidePanel {
                title: "考试阶段"
                icon: "stage"
                width: 300
                MarkedState {
                    width: 280
                    Text { text: "悬停"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 30 }
                }
            }
            SidePanel {
                title: "流程播报"; icon: "speaker"; closeable: true
                extra: TinyButton { text: "重播" }
                Text { text: "请将无人机飞至悬停点"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14 }
            }
        }
        Row {
            spacing: 20
            Bubble {
                title: "航点 1"
                width: 220
                Text { text: "对地高度 30 m"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14 }
            }
            BoxM2 {
                width: 200; height: 120
                Text { anchors.centerIn: parent; text: "功能待开放"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 16 }
            }
            Column {
                spacing: 10
                TitleBar { width: 320; text: "飞行设置" }
                TitleBar { width: 320; icon: "battery"; text: "电池管理" }
                RoleCard {}
                RoleCard { role: "教员（真）"; name: "王教员"; avatar: "http://127.0.0.1:1/none.jpg" }
            }
            Row {
                spacing: 6
                TabButton { icon: "char8"; text: "实践飞行"; active: true }
                TabButton { icon: "air-route"; text: "航线规划" }
                TabButton { icon: "flag"; text: "应急返航" }
            }
        }
    }
    Modal {
        uKey: "gallery"
        bus: TestWorld.bus
        host: host
        visible: true
        sideWidth: 160
        mask: false
        ani: "none"
        title: "罗盘校准"
        Text { text: "请水平旋转无人机"; color: "white"; font.family: Theme.fontFamily; font.pixelSize: 14 }
        leftSide: Rectangle { color: "#0a193a"; border.color: "#2590d8" }
    }
}
