import QtQuick
import Pelmora
import ReturnTest

// The emergency-return tab in a panel as wide as the training section's.
Rectangle {
    color: "#081025"
    GcsEmergencyReturnView { x: 20; y: 20; width: 320; stores: ReturnWorld.stores }
}
