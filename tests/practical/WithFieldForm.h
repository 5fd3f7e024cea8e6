#pragma once

// The field editor's form wired as the field screens wire it (layer, field store, reference data,
// toasts), on top of a service side: Base gives rest, session and clock (a fake network or the
// simulator). Toasts shown are collected as "kind:text".
#include "app/Toasts.h"
#include "geo/LngLat.h"
#include "practical/FieldForm.h"
#include "practical/FieldLayer.h"
#include "practical/FieldStore.h"
#include "service/CommonStore.h"
#include "service/DroneStore.h"

#include <QStringList>

template <typename Base> struct WithFieldForm : Base {
    pelmora::DroneStore drones{this->rest, this->session};
    pelmora::CommonStore common{this->rest, drones};
    pelmora::FieldStore fields{this->rest};
    pelmora::FieldLayer layer;
    pelmora::Toasts toasts{this->clock};
    pelmora::FieldForm form;
    QStringList shown;

    template <typename... Args> explicit WithFieldForm(Args &&...args) : Base(std::forward<Args>(args)...)
    {
        form.setProperty("fieldLayer", QVariant::fromValue(&layer));
        form.setProperty("fieldStore", QVariant::fromValue(&fields));
        form.setProperty("commonStore", QVariant::fromValue(&common));
        form.setProperty("toasts", QVariant::fromValue(&toasts));
        QObject::connect(&toasts, &pelmora::Toasts::shown,
                         [this](const QString &kind, const QString &text) { shown << kind + ':' + text; });
    }
    // The drone stands at p (GCJ-02) and the circle's centre is marked there.
    void markAt(int circle, pelmora::geo::LngLat p)
    {
        form.setDronePosition(p.lng, p.lat);
        circle == 1 ? form.markCircle1() : form.markCircle2();
    }
};
