import QtQuick
import Pelmora

// Stands at the route of a screen that is not built yet: shows nothing.
Item {
    objectName: "screenPlaceholder"
    required property Stores stores
}
