import QtQuick
import Pelmora
import FieldTest

// The field list with two fields, the second hovered-free; a teacher or a student.
Item {
    PraxisFlightView { x: 20; y: 20; width: 360; stores: FieldWorld.stores }
    Timer {
        running: true
        interval: 100
        onTriggered: FieldWorld.respond("/train/v1/airfields", 200, { "data": { "records": [
            { "id": 5, "name": "一号场", "envGradeId": 12, "licenseGradeId": 2, "imageUrl": "" },
            { "id": 6, "name": "二号场", "envGradeId": 99, "licenseGradeId": 2, "imageUrl": "" }] } })
    }
}
