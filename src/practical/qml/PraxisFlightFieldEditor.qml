import QtQuick
import Pelmora

// Editing the training field in the field store's `detail` (set by the list before opening).
FieldEditor {
    editing: true
}
