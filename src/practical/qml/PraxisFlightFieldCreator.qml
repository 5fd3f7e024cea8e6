import QtQuick
import Pelmora

// Creating a training field.
FieldEditor {
    editing: false
}
