import QtQuick
import Pelmora
import FieldTest

// The field editor with both centres marked 6 m apart.
Item {
    PraxisFlightFieldCreator { id: editor; x: 20; y: 20; width: 360; stores: FieldWorld.stores }
    Timer {
        running: true
        interval: 100
        onTriggered: {
            FieldWorld.respond("/train/v1/exams", 200, { "data": { "records": [{ "name": "8字圆圈半径", "value": 3 }] } })
            editor.form.setDronePosition(116.3, 39.9)
            editor.form.markCircle1()
            const p = FieldWorld.east(116.3, 39.9, 6)
            editor.form.setDronePosition(p[0], p[1])
            editor.form.markCircle2()
            editor.form.name = "一号场"
        }
    }
}
