import QtQuick

// The root screen: the map over the whole window with the console above it.
Item {
    id: root
}
