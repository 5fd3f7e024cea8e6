import QtQuick

// The section panel "EduPanel" of the right-hand area.
SectionPanel {
    panelName: "EduPanel"
}
