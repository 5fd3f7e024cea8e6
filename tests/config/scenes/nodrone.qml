import QtQuick
import Pelmora
import ConfigTest

// Both ground-station pages while no drone is linked.
Item {
    FlightSettingView { x: 20; y: 20; width: 358; stores: ConfigWorld.stores }
    BatterySettingView { x: 420; y: 20; width: 358; stores: ConfigWorld.stores }
}
