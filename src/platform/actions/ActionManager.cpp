// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionManager.h"

#include "Action.h"
#include "ActionMainMenuBar.h"
#include "ActionToolBar.h"
#include "DesignValues.h"
#include "Form.h"
#include "ImageList.h"

#include <QApplication>
#include <QKeyEvent>

namespace quilmo::platform {

TActionManager::TActionManager(TComponent* owner) : TComponent(owner)
{
    // A filter on the application sees the events of every window, which is why actionForKey has
    // to check where a key was pressed.
    qApp->installEventFilter(this);
}

TActionManager::~TActionManager()
{
    qApp->removeEventFilter(this);
}

TImageList* TActionManager::images() const
{
    // Looked up by name at each call, so the design may name the image list before that component
    // exists. Null when no image list has the name.
    return owner() != nullptr ? qobject_cast<TImageList*>(owner()->findComponent(m_imagesName)) : nullptr;
}

bool TActionManager::insertChild(TComponent* child, int position)
{
    auto* action = qobject_cast<TAction*>(child);
    if (action == nullptr)
        return false;
    // An action already held keeps its place, whatever position is asked for, and the call still
    // succeeds.
    if (!m_actions.contains(action)) {
        // With three actions, positions 0 to 3 insert and -1 or 4 append.
        if (position < 0 || position > m_actions.size())
            m_actions.append(action);
        else
            m_actions.insert(position, action);
    }
    return true;
}

bool TActionManager::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    const QString& name = property.name;
    const DesignValue& value = property.value;
    if (isNamed(name, "Images")) {
        m_imagesName = identifierValue(value);
    } else if (isNamed(name, "ActionBars")) {
        if (value.kind != DesignValue::Kind::Collection)
            throwInvalidPropertyValue();
        // An empty collection in a design leaves the bars there are.
        if (value.items.isEmpty())
            return true;
        // Filled apart from m_bars, so a design error halfway through leaves the earlier bars as
        // they were.
        QList<std::pair<QString, QList<TActionClientItem>>> bars;
        for (const DesignItem& bar : value.items) {
            QString barName;
            QList<TActionClientItem> items;
            for (const DesignProperty& p : bar.properties) {
                if (isNamed(p.name, "ActionBar"))
                    barName = identifierValue(p.value);
                else if (isNamed(p.name, "Items"))
                    items = readClientItems(p.value);
                else if (!isNamed(p.name, "Visible"))
                    throwInvalidPropertyValue();
            }
            bars.append({barName, items});
        }
        m_bars = bars;
    } else {
        return TComponent::setDesignProperty(property, context);
    }
    return true;
}

void TActionManager::Loaded()
{
    if (owner() == nullptr)
        return;
    // Only here are the stored names turned into components, so the bars must exist by now. A name
    // that fits neither kind of bar is passed over.
    for (const auto& [barName, items] : m_bars) {
        TComponent* bar = owner()->findComponent(barName);
        if (auto* menu = qobject_cast<TActionMainMenuBar*>(bar))
            menu->build(items, images());
        else if (auto* tools = qobject_cast<TActionToolBar*>(bar))
            tools->build(items, images());
    }
}

TAction* TActionManager::actionForKey(QObject* receiver, const QKeyEvent* event) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    auto* form = qobject_cast<TForm*>(owner());
    // Keys pressed in another window, such as a dialog, aren't this form's commands, and receivers
    // that aren't widgets are dropped as well.
    if (widget == nullptr || form == nullptr || widget->window() != form->widget())
        return nullptr;
    const TShortCut shortcut = shortCutFromKeyEvent(event);
    if (shortcut == 0)
        return nullptr;
    for (TAction* action : m_actions) {
        // The first match in list order wins. A disabled action is skipped, so a later enabled one
        // with the same shortcut can still run.
        if (action->ShortCut() == shortcut && action->Enabled())
            return action;
    }
    return nullptr;
}

bool TActionManager::eventFilter(QObject* watched, QEvent* event)
{
    // Claiming the override keeps the key from the text box's own bindings
    // and from the menu bar's access letters; the key press then comes here.
    if (event->type() == QEvent::ShortcutOverride) {
        if (actionForKey(watched, static_cast<QKeyEvent*>(event)) != nullptr) {
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (TAction* action = actionForKey(watched, static_cast<QKeyEvent*>(event))) {
            action->Execute();
            // The press ends here, so the focused widget doesn't act on the same key too.
            return true;
        }
    }
    return TComponent::eventFilter(watched, event);
}

} // namespace quilmo::platform
