// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionMainMenuBar.h"

#include "Action.h"
#include "CommandAction.h"

#include <QMenu>
#include <QMenuBar>
#include <QShortcut>

namespace quilmo::platform {

TActionMainMenuBar::TActionMainMenuBar(TComponent* owner)
    : TControl(owner, new QMenuBar), m_menuBar(static_cast<QMenuBar*>(widget()))
{
    m_menuBar->setNativeMenuBar(false);
    // F10 opens the menu bar's first menu, where the arrow keys go on.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), m_menuBar);
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = m_menuBar->actions();
        if (!menus.isEmpty())
            m_menuBar->setActiveAction(menus.first());
    });
}

void TActionMainMenuBar::build(const QList<TActionClientItem>& items, const TImageList* images)
{
    // clear() only takes the menus' actions off the bar; the menus stay its
    // children, with every command in them, so each re-read of the design
    // would add a set. Deleted later: the command that switched the language
    // may have come from one of them, still on the stack.
    for (QAction* old : m_menuBar->actions()) {
        if (QMenu* menu = QMenu::menuInAction(old); menu != nullptr && menu->parent() == m_menuBar)
            menu->deleteLater();
    }
    m_menuBar->clear();
    for (const TActionClientItem& top : items) {
        QMenu* menu = m_menuBar->addMenu(top.caption);
        for (const TActionClientItem& item : top.items) {
            if (isSeparator(item)) {
                menu->addSeparator();
                continue;
            }
            auto* action = qobject_cast<TAction*>(owner()->findComponent(item.action));
            menu->addAction(createCommandAction(action, item, images, true, menu));
        }
    }
}

bool TActionMainMenuBar::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (m_colors.set(property)) {
        m_colors.applyToBar(m_menuBar);
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
