// SPDX-License-Identifier: GPL-3.0-or-later
#include "Accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QMenu>
#include <QPointer>

namespace quilmo::platform {

namespace {

// The menus show a command's shortcut after a tab in its text.
QString captionPart(const QString& text)
{
    // Without a tab, indexOf gives -1, and left() with a negative length returns the whole text,
    // so a command without a shortcut keeps its full caption.
    return text.left(text.indexOf(u'\t'));
}

QString withoutAccessKeys(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // After a removal the loop steps over the character that moved into the gap, so a doubled
        // ampersand keeps its second one: "Save && E&xit" becomes "Save & Exit".
        if (text[i] == u'&')
            text.remove(i, 1);
    }
    return text;
}

// Presents one command of a menu as a childless accessible object whose parent is the menu's own
// interface. State, text and position are read from the live menu and action on each call, so
// nothing here has to be kept up to date.
class MenuCommandAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    MenuCommandAccessible(QMenu* menu, QAction* action) : m_menu(menu), m_action(action) {}

    bool isValid() const override { return m_menu && m_action; }
    QObject* object() const override { return m_action; }
    QWindow* window() const override { return m_menu->windowHandle(); }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_menu); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QAccessible::Role role() const override
    {
        return m_action->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QRect rect() const override
    {
        // actionGeometry is relative to the menu, while accessibility clients expect screen
        // coordinates; only the corner needs mapping, the size stays.
        const QRect area = m_menu->actionGeometry(m_action);
        return QRect(m_menu->mapToGlobal(area.topLeft()), area.size());
    }
    QString text(QAccessible::Text kind) const override
    {
        const QString text = m_action->text();
        switch (kind) {
        case QAccessible::Name:
            return withoutAccessKeys(captionPart(text));
        case QAccessible::Accelerator:
            // The part after the first tab: "Copy\tCtrl+C" gives "Ctrl+C", and a text without a
            // tab gives an empty string.
            return text.contains(u'\t') ? text.mid(text.indexOf(u'\t') + 1) : QString();
        case QAccessible::Description:
            return m_action->statusTip();
        default:
            return QString();
        }
    }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.focusable = true;
        // The highlighted entry counts as the focused one, since an action is no widget and cannot
        // hold the keyboard focus itself.
        state.focused = m_menu->activeAction() == m_action;
        state.disabled = !m_action->isEnabled();
        state.invisible = !m_menu->isVisible() || !m_action->isVisible();
        state.offscreen = state.invisible;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast matters: the action interface is the second base class, so its address differs
        // from this, and Qt turns the void pointer straight back into that type.
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        if (name == pressAction() && m_action->isEnabled())
            m_action->trigger();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Guarded pointers, because a client may hold the interface after the menu or the action is
    // deleted; both then read as null and isValid() turns false.
    QPointer<QMenu> m_menu;
    QPointer<QAction> m_action;
};

QAccessibleInterface* createInterface(const QString& className, QObject* object)
{
    // Qt tries the class names up the object's inheritance chain, so actions of derived classes
    // arrive here too. A null result leaves the object to other factories.
    if (className == u"QAction") {
        auto* action = static_cast<QAction*>(object);
        // A menu's own action is its title in the menu bar: Qt's default.
        auto* menu = qobject_cast<QMenu*>(action->parent());
        if (menu != nullptr && menu->menuAction() != action)
            return new MenuCommandAccessible(menu, action);
    }
    return nullptr;
}

} // namespace

void installAccessibility()
{
    QAccessible::installFactory(createInterface);
}

} // namespace quilmo::platform
