// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionToolBar.h"

#include "Action.h"
#include "CommandAction.h"

#include <QToolBar>
#include <QToolButton>

namespace quilmo::platform {

TActionToolBar::TActionToolBar(TComponent* owner)
    : TControl(owner, new QToolBar), m_toolBar(static_cast<QToolBar*>(widget()))
{
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TActionToolBar::build(const QList<TActionClientItem>& items, const TImageList* images)
{
    // The loop runs over a copy of the list, so taking actions off the bar doesn't disturb it.
    for (QAction* old : m_toolBar->actions()) {
        m_toolBar->removeAction(old);
        // Only what the bar owns is deleted, and only later, as the command now running may be one
        // of these. Taking it off first keeps it from showing until then.
        if (old->parent() == m_toolBar)
            old->deleteLater();
    }
    for (const TActionClientItem& item : items) {
        if (isSeparator(item)) {
            m_toolBar->addSeparator();
            continue;
        }
        auto* action = qobject_cast<TAction*>(owner()->findComponent(item.action));
        QAction* command = createCommandAction(action, item, images, false, m_toolBar);
        m_toolBar->addAction(command);
    }
    // The pressed colour is set on each button, and the buttons have just been made anew.
    m_colors.applyToBar(m_toolBar);
}

bool TActionToolBar::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    // Colours reach the buttons present now; build applies them again to those it adds.
    if (m_colors.set(property)) {
        m_colors.applyToBar(m_toolBar);
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
