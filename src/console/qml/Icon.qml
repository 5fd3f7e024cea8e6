import QtQuick

// A named icon of the set, drawn at size × size.
Image {
    property string name
    property real size: 20
    width: size
    height: size
    sourceSize: Qt.size(size * 2, size * 2)
    source: Theme.icon(name)
    fillMode: Image.PreserveAspectFit
    smooth: true
}
