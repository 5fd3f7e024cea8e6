pragma Singleton
import QtQuick

// Where framed modals are placed while shown: the main window's content area, published by the
// window frame. Without a frame (tests, previews) modals use the host their owner gives them.
QtObject {
    property Item modalHost: null
}
