import QtQuick
import Pelmora
import RecordsTest

// The training-record tab with two kept exams.
Item {
    Component.onCompleted: RecordsWorld.keepTwoExams()
    TrainingRecordView { x: 20; y: 20; width: 360; stores: RecordsWorld.stores }
}
