#pragma once

#include <QList>
#include <QString>

namespace pelmora {

// One entry of the route table. Component names are QML file names in the Pelmora module.
struct Route {
    QString path;        // full path, parameters as ":id"
    QString name;        // route name, empty for section-panel parents
    QString panel;       // section panel shown in "RightSide" ("EduPanel", ...), or empty
    QString rightView;   // screen shown in the panel, or alone in "RightSide"
    QString defaultView; // screen shown in the default view
};

// A tab of a section panel: label, pictogram, target route name, highlight prefix.
struct PanelTab {
    QString label;
    QString icon;
    QString route;
    QString prefix;
};

struct SectionPanel {
    QString name;
    int width;
    QList<PanelTab> tabs;
};

const QList<Route> &routeTable();
const QList<SectionPanel> &sectionPanels();

} // namespace pelmora
