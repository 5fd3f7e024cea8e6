import QtQuick

// The section panel "GcsSettingsPanel" of the right-hand area.
SectionPanel {
    panelName: "GcsSettingsPanel"
}
