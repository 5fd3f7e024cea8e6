import QtQuick
import Pelmora

// One training field of the list: the cover (120 high, a placeholder without a picture) with the
// way into the exam, and the info bar (40 high) with the name and the environment grade; for a
// teacher the grade gives way to delete and edit while the pointer is over the card.
Item {
    id: card
    required property var record
    required property var envGrades
    property bool teacher: false

    signal coverClicked()
    signal startExam()
    signal deleteClicked()
    signal editClicked()

    readonly property bool hovered: hover.hovered
    readonly property string gradeText: {
        let name = "N/A"
        const id = record.envGradeId
        for (const g of envGrades)
            if (id !== undefined && id !== null && String(g.id) === String(id))
                name = g.gradeName
        return "环境等级" + "（" + name + "）"
    }

    implicitHeight: 160
    HoverHandler { id: hover }

    Rectangle {
        anchors.fill: parent
        color: Theme.card
        border.color: card.hovered ? Theme.highlight : Theme.edge
    }

    Item {
        id: cover
        objectName: "fieldCover"
        x: 1
        y: 1
        width: parent.width - 2
        height: 120
        clip: true
        Rectangle {
            anchors.fill: parent
            gradient: Gradient {
                GradientStop { position: 0; color: "#1d3a66" }
                GradientStop { position: 1; color: Theme.plate }
            }
            Icon { anchors.centerIn: parent; name: "char8"; size: 48; opacity: 0.5; visible: image.status !== Image.Ready }
        }
        // The whole picture (the map with the field and its name painted on it), never cropped.
        Image {
            id: image
            objectName: "fieldCoverImage"
            anchors.fill: parent
            source: card.record.imageUrl || ""
            fillMode: Image.PreserveAspectFit
            asynchronous: true
        }
        MouseArea {
            anchors.fill: parent
            onClicked: card.coverClicked()
        }
        Button {
            objectName: "startExam"
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 8
            primary: true
            text: "开始考试"
            onClicked: card.startExam()
        }
    }

    Item {
        y: 121
        x: 12
        width: parent.width - 24
        height: 40
        Text {
            textFormat: Text.PlainText
            objectName: "fieldName"
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - (grade.visible ? grade.width : actions.width) - 8
            elide: Text.ElideRight
            text: card.record.name || ""
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        Text {
            id: grade
            textFormat: Text.PlainText
            objectName: "fieldGrade"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            visible: !actions.visible
            text: card.gradeText
            color: Qt.rgba(1, 1, 1, 0.75)
            font.family: Theme.fontFamily
            font.pixelSize: 12
        }
        Row {
            id: actions
            objectName: "fieldActions"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            visible: card.teacher && card.hovered
            SmallAction { objectName: "deleteField"; text: "删除"; color: Theme.danger; onClicked: card.deleteClicked() }
            SmallAction { objectName: "editField"; text: "编辑"; color: Theme.edge; onClicked: card.editClicked() }
        }
    }
}
