import QtQuick
import Pelmora

// The training-record page: the kept exams, or the replay of the one opened.
Item {
    id: view
    required property Stores stores
    readonly property ExamReplay replay: stores.examReplay
    width: parent ? parent.width : 300
    implicitHeight: replay.recordId !== 0 ? replayPanel.implicitHeight : list.implicitHeight

    ExamRecordList {
        id: list
        visible: view.replay.recordId === 0
        records: view.stores.examRecords
        student: view.stores.session.isStudent
        onOpenRecord: function (id) {
            if (!view.replay.open(id))
                view.stores.toasts.error("无法打开这条训练记录")
        }
    }
    Loader {
        id: replayPanel
        width: parent.width
        active: view.replay.recordId !== 0
        sourceComponent: ExamReplayPanel {
            replay: view.replay
            registry: view.stores.registry
            onBack: view.replay.close()
        }
    }
    Component.onCompleted: stores.examRecords.refresh()
    Component.onDestruction: replay.close()
}
