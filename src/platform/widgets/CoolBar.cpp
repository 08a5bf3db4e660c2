// SPDX-License-Identifier: GPL-3.0-or-later
#include "CoolBar.h"

namespace quilmo::platform {

TCoolBar::TCoolBar(TComponent* owner) : TWinControl(owner, new QWidget) {}

bool TCoolBar::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    const QString& name = property.name;
    const DesignValue& value = property.value;
    if (isNamed(name, "Bands")) {
        if (value.kind != DesignValue::Kind::Collection)
            throwInvalidPropertyValue();
        // An empty collection in a design leaves the bands there are.
        if (value.items.isEmpty())
            return true;
        // Collected in a local list, so a bad property that throws halfway leaves the old bands in
        // place.
        QList<Band> bands;
        for (const DesignItem& item : value.items) {
            Band band;
            for (const DesignProperty& p : item.properties) {
                // The control is kept by name and looked up at layout time, as it may not exist
                // yet while the bar is being read.
                if (isNamed(p.name, "Control"))
                    band.control = identifierValue(p.value);
                else if (isNamed(p.name, "MinWidth"))
                    band.minWidth = static_cast<int>(integerValue(p.value));
                else if (isNamed(p.name, "MinHeight"))
                    band.minHeight = static_cast<int>(integerValue(p.value));
                else if (isNamed(p.name, "Width"))
                    band.width = static_cast<int>(integerValue(p.value));
                else if (!isNamed(p.name, "ImageIndex") && !isNamed(p.name, "Text") &&
                         !isNamed(p.name, "Break"))
                    throwInvalidPropertyValue();
            }
            bands.append(band);
        }
        m_bands = bands;
    } else {
        return TWinControl::setDesignProperty(property, context);
    }
    return true;
}

// By now the whole design has been read, so the names in the bands can be found.
void TCoolBar::Loaded()
{
    TWinControl::Loaded();
    alignControls();
}

// Replaces the base layout, so Align and Anchors have no effect on the children here. With a bar
// 300 wide and no minimum width, a band's control starts at 2 and is 296 wide; if the first is 24
// high, the next starts at 28.
void TCoolBar::alignControls()
{
    const int width = clientWidget()->width();
    int top = 2;
    for (const Band& band : m_bands) {
        auto* control =
            qobject_cast<TControl*>(owner() != nullptr ? owner()->findComponent(band.control) : nullptr);
        // A band whose control is not found takes up no room.
        if (control == nullptr)
            continue;
        const int height = qMax(control->bounds().height(), band.minHeight);
        // Sets the widget's geometry but not the control's bounds, so the height read above stays
        // the control's own and repeated layouts do not make it grow.
        control->widget()->setGeometry(2, top, qMax(band.minWidth, width - 4), height);
        top += height + 2;
    }
}

} // namespace quilmo::platform
