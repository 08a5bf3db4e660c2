// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionBarColorMap.h"

#include "Colors.h"
#include "DesignValues.h"

#include <QToolButton>
#include <QWidget>

namespace quilmo::platform {

bool TActionBarColorMap::set(const DesignProperty& property)
{
    const QString& name = property.name;
    if (!name.startsWith(u"ColorMap.", Qt::CaseInsensitive))
        return false;
    if (isNamed(name, "ColorMap.HighlightColor"))
        m_highlight = colorValue(property.value);
    else if (isNamed(name, "ColorMap.BtnSelectedColor"))
        m_buttonSelected = colorValue(property.value);
    else
        colorValue(property.value); // the other colours of the map (UnusedColor among them) draw parts these
                                    // bars don't have
    return true;
}

void TActionBarColorMap::applyToBar(QWidget* bar) const
{
    // Styles paint a bar's face with the window or the button role. The
    // design's face is light: on a dark desktop the theme's light text
    // gives way to a dark one.
    if (m_highlight.has_value()) {
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, toQColor(*m_highlight));
        palette.setColor(QPalette::Button, toQColor(*m_highlight));
        keepTextReadable(palette);
        bar->setPalette(palette);
        bar->setAutoFillBackground(true);
    }
    if (m_buttonSelected.has_value()) {
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, toQColor(*m_buttonSelected));
            keepTextReadable(palette);
            button->setPalette(palette);
        }
    }
}

} // namespace quilmo::platform
