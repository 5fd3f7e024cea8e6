import QtQuick

// The section panel "FactorySettingsPanel" of the right-hand area.
SectionPanel {
    panelName: "FactorySettingsPanel"
}
