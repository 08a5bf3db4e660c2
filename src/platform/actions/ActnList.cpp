/*
 * Runs a window's commands from its menu bar, its tool bars and the keyboard. TActionManager reads
 * the bars of a design into trees of TActionClientItem, and its Loaded finds each bar by name and
 * has it build itself; createCommandAction then makes a QAction per item whose trigger calls
 * TAction::Execute. Keys take another path: the manager filters the application's events, packs a
 * key press into a TShortCut and executes the first enabled action that has the same value. The
 * image list's name and the bars must therefore be set before Loaded runs.
 */
#include "ActnList.h"

#include "Application.h"
#include "Form.h"
#include "ImageList.h"
#include "PlainText.h"
#include "PlatformTexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QToolBar>
#include <QToolButton>

namespace quilmo::platform {

namespace {

// Modifier bits of a TShortCut, above the virtual key in its low byte. Ctrl+Shift+S is 0x4000 |
// 0x2000 | 0x53 = 0x6053.
constexpr TShortCut kAlt = 0x8000;
constexpr TShortCut kCtrl = 0x4000;
constexpr TShortCut kShift = 0x2000;

// Ties a Qt key to its virtual key code and to the text that names it, so that reading keys and
// showing them use the same table.
struct NamedKey
{
    int qtKey;
    quint8 virtualKey;
    quint16 textId;
};

// Return and the keypad's Enter share 0x0D, so a shortcut on one answers to both. No code here may
// be 0, which shortCutFromKeyEvent takes for an unknown key.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08, kKeyBackspace},
    {Qt::Key_Tab, 0x09, kKeyTab},
    {Qt::Key_Return, 0x0D, kKeyEnter},
    {Qt::Key_Enter, 0x0D, kKeyEnter},
    {Qt::Key_Escape, 0x1B, kKeyEsc},
    {Qt::Key_Space, 0x20, kKeySpace},
    {Qt::Key_PageUp, 0x21, kKeyPageUp},
    {Qt::Key_PageDown, 0x22, kKeyPageDown},
    {Qt::Key_End, 0x23, kKeyEnd},
    {Qt::Key_Home, 0x24, kKeyHome},
    {Qt::Key_Left, 0x25, kKeyLeft},
    {Qt::Key_Up, 0x26, kKeyUp},
    {Qt::Key_Right, 0x27, kKeyRight},
    {Qt::Key_Down, 0x28, kKeyDown},
    {Qt::Key_Insert, 0x2D, kKeyIns},
    {Qt::Key_Delete, 0x2E, kKeyDel},
};

QString keyName(quint8 virtualKey)
{
    // Digits and capital letters have their ASCII codes as virtual keys, so 0x53 is simply S.
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return QString(QChar(virtualKey));
    // The function keys run on from 0x70: 0x70 - 0x6F gives F1, and 0x87 gives F24.
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return QStringLiteral("F%1").arg(virtualKey - 0x6F);
    for (const NamedKey& key : kNamedKeys) {
        if (key.virtualKey == virtualKey)
            return platformText(key.textId);
    }
    // Empty tells ShortCutToText that the key has no name.
    return QString();
}

// Needed before its definition, as readClientItems calls it and is called by it for nested items.
TActionClientItem readClientItem(const DesignItem& item);

QList<TActionClientItem> readClientItems(const DesignValue& value)
{
    // A value of another kind is a design error, while an empty collection gives an empty list.
    if (value.kind != DesignValue::Kind::Collection)
        throwInvalidPropertyValue();
    QList<TActionClientItem> items;
    for (const DesignItem& item : value.items)
        items.append(readClientItem(item));
    return items;
}

TActionClientItem readClientItem(const DesignItem& design)
{
    TActionClientItem item;
    for (const DesignProperty& p : design.properties) {
        if (isNamed(p.name, "Action")) {
            item.action = identifierValue(p.value);
        } else if (isNamed(p.name, "Caption")) {
            item.caption = stringValue(p.value);
            // The Set flags let createCommandAction tell a value given in the design, even an
            // empty caption or a shortcut of 0, from one to be taken from the action.
            item.captionSet = true;
        } else if (isNamed(p.name, "ImageIndex")) {
            item.imageIndex = static_cast<int>(integerValue(p.value));
            item.imageIndexSet = true;
        } else if (isNamed(p.name, "ShortCut")) {
            item.shortcut = static_cast<TShortCut>(integerValue(p.value));
            item.shortcutSet = true;
        } else if (isNamed(p.name, "ShowCaption")) {
            item.showCaption = booleanValue(p.value);
        } else if (isNamed(p.name, "Items")) {
            item.items = readClientItems(p.value);
        } else if (!isNamed(p.name, "Visible") && !isNamed(p.name, "Tag")) {
            // Visible and Tag are let through unread; a name not listed above is rejected rather
            // than dropped in silence.
            throwInvalidPropertyValue();
        }
    }
    return item;
}

bool isSeparator(const TActionClientItem& item)
{
    // A dash is a separator only without an action; with one, it is that command's caption.
    return item.action.isEmpty() && item.caption == u"-";
}

} // namespace

bool TActionBarColorMap::set(const DesignProperty& property)
{
    const QString& name = property.name;
    // False hands the property back to the bar, which passes it on to TControl.
    if (!name.startsWith(u"ColorMap.", Qt::CaseInsensitive))
        return false;
    if (isNamed(name, "ColorMap.HighlightColor"))
        m_highlight = colorValue(property.value);
    else if (isNamed(name, "ColorMap.BtnSelectedColor"))
        m_buttonSelected = colorValue(property.value);
    else if (isNamed(name, "ColorMap.UnusedColor"))
        m_unused = colorValue(property.value);
    else
        colorValue(property.value); // the other colours of the map draw parts these bars don't have
    // Any ColorMap name counts as taken, even one that colours nothing here, so it never reaches
    // TControl.
    return true;
}

void TActionBarColorMap::applyToBar(QWidget* bar) const
{
    // Styles paint a bar's face with the window or the button role.
    if (m_highlight.has_value()) {
        // Works on a copy of the bar's palette, so roles not set here keep their colours.
        QPalette palette = bar->palette();
        palette.setColor(QPalette::Window, toQColor(*m_highlight));
        palette.setColor(QPalette::Button, toQColor(*m_highlight));
        bar->setPalette(palette);
        // Without this, a widget whose style doesn't paint its background would not show the
        // Window colour.
        bar->setAutoFillBackground(true);
    }
    if (m_buttonSelected.has_value()) {
        // Finds only the buttons that exist at this moment, so a bar that makes new ones has to
        // call this again.
        for (QToolButton* button : bar->findChildren<QToolButton*>()) {
            QPalette palette = button->palette();
            palette.setColor(QPalette::Button, toQColor(*m_buttonSelected));
            button->setPalette(palette);
        }
    }
}

QString ShortCutToText(TShortCut shortcut)
{
    const QString key = keyName(static_cast<quint8>(shortcut & 0xFF));
    // Modifiers without a nameable key give no text at all: 0x4000 has a low byte of 0 and yields
    // an empty string, not a lone Ctrl.
    if (key.isEmpty())
        return QString();
    QString text;
    // The order is fixed as Shift, Ctrl, Alt, then the key, whatever order the keys were pressed
    // in.
    if (shortcut & kShift)
        text += platformText(kKeyShift);
    if (shortcut & kCtrl)
        text += platformText(kKeyCtrl);
    if (shortcut & kAlt)
        text += platformText(kKeyAlt);
    return text + key;
}

TShortCut shortCutFromKeyEvent(const QKeyEvent* event)
{
    const int key = event->key();
    quint8 virtualKey = 0;
    // Qt's codes for these keys equal their ASCII codes and fit a byte, so the cast loses nothing.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        virtualKey = static_cast<quint8>(key);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        virtualKey = static_cast<quint8>(0x70 + (key - Qt::Key_F1));
    // The table's keys lie outside the ranges above, so this never replaces a code already found.
    for (const NamedKey& named : kNamedKeys) {
        if (named.qtKey == key)
            virtualKey = named.virtualKey;
    }
    // Stops here for keys without a code, such as Ctrl pressed alone. Adding the modifier bits
    // first would turn them into a nonzero shortcut.
    if (virtualKey == 0)
        return 0;
    TShortCut shortcut = virtualKey;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier)
        shortcut |= kAlt;
    if (modifiers & Qt::ControlModifier)
        shortcut |= kCtrl;
    // All three modifiers are recorded, so Ctrl+Shift+S (0x6053) doesn't match an action on Ctrl+S
    // (0x4053). Others, such as the keypad flag, are left out, and a keypad digit counts as the
    // plain digit.
    if (modifiers & Qt::ShiftModifier)
        shortcut |= kShift;
    return shortcut;
}

TAction::TAction(TComponent* owner) : TComponent(owner) {}

void TAction::Execute()
{
    // Checked here and not only by callers, so a menu entry still on screen can't run an action
    // disabled in the meantime.
    if (m_enabled)
        m_onExecute.invoke(this);
}

void TAction::setCaption(const QString& caption)
{
    m_caption = caption;
    // Not compared with the old value first, so listeners are told of each assignment.
    emit changed();
}

void TAction::setCategory(const QString& category)
{
    m_category = category;
    emit changed();
}

void TAction::setHint(const QString& hint)
{
    m_hint = hint;
    emit changed();
}

void TAction::setImageIndex(int index)
{
    m_imageIndex = index;
    emit changed();
}

void TAction::setShortCut(int shortcut)
{
    // The property is an int; the cast brings it to the type actionForKey compares with. 16467 is
    // 0x4053, Ctrl+S.
    m_shortcut = static_cast<TShortCut>(shortcut);
    emit changed();
}

void TAction::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

bool TAction::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    // Only when the binding declines the property does the base class get to see it.
    if (EventBinding::bindEvent(m_onExecute, "OnExecute", property, context)) {
        emit changed();
        return true;
    }
    return TComponent::setDesignProperty(property, context);
}

TFileExit::TFileExit(TComponent* owner) : TAction(owner) {}

void TFileExit::Execute()
{
    // TAction::Execute isn't called from here, so the check is made again, and a handler bound to
    // OnExecute doesn't run for this action.
    if (!Enabled())
        return;
    guardedCall([] {
        // With no application object or no main form there is nothing to close, and the command
        // does nothing.
        if (Application != nullptr && Application->MainForm() != nullptr)
            Application->MainForm()->Close();
    });
}

TActionManager::TActionManager(TComponent* owner) : TComponent(owner)
{
    // The application object passes on events for all its widgets, so shortcuts work whichever
    // control of the form has the focus.
    qApp->installEventFilter(this);
}

TActionManager::~TActionManager()
{
    qApp->removeEventFilter(this);
}

TImageList* TActionManager::images() const
{
    // Resolved at each call and not stored, so the order in which the design creates components
    // doesn't matter. Callers must expect null.
    return owner() != nullptr ? qobject_cast<TImageList*>(owner()->findComponent(m_imagesName)) : nullptr;
}

bool TActionManager::insertChild(TComponent* child, int position)
{
    auto* action = qobject_cast<TAction*>(child);
    // False reports that the child isn't an action and was not taken into the list.
    if (action == nullptr)
        return false;
    // Adding an action twice neither duplicates nor moves it. The order matters, since
    // actionForKey takes the first match.
    if (!m_actions.contains(action)) {
        // A position equal to the size is still valid and inserts at the end; a negative or larger
        // one appends.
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
        // Collected in a local list and assigned only once complete, so an invalid bar doesn't
        // leave m_bars half replaced.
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
    // Each run rebuilds the bars from the stored lists, and the bars remove their old entries
    // themselves. Names that match no menu bar or tool bar are ignored.
    for (const auto& [barName, items] : m_bars) {
        TComponent* bar = owner()->findComponent(barName);
        if (auto* menu = qobject_cast<TActionMainMenuBar*>(bar))
            menu->build(items, *this);
        else if (auto* tools = qobject_cast<TActionToolBar*>(bar))
            tools->build(items, *this);
    }
}

TAction* TActionManager::actionForKey(QObject* receiver, const QKeyEvent* event) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    auto* form = qobject_cast<TForm*>(owner());
    // Limits the shortcuts to the form that owns this manager. An open popup menu is a window of
    // its own, so its keys stay with it.
    if (widget == nullptr || form == nullptr || widget->window() != form->widget())
        return nullptr;
    const TShortCut shortcut = shortCutFromKeyEvent(event);
    // Actions without a shortcut hold 0 as well; going on would let any unknown key run the first
    // of them.
    if (shortcut == 0)
        return nullptr;
    for (TAction* action : m_actions) {
        // Disabled actions don't hold on to their key: a later enabled one may take it, or else
        // the key goes to the focused widget.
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
            // Accepting makes Qt deliver the key as an ordinary press instead of trying its own
            // shortcuts; the branch below then runs the action.
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        if (TAction* action = actionForKey(watched, static_cast<QKeyEvent*>(event))) {
            action->Execute();
            // Consumed even if the handler did nothing visible, so a text box doesn't also type or
            // act on the key.
            return true;
        }
    }
    return TComponent::eventFilter(watched, event);
}

// Makes the QAction for one item, owned by parent. What the item sets wins over the action's own
// value. The action may be null: the entry then shows what the item gives and does nothing when
// chosen.
QAction* createCommandAction(TAction* action, const TActionClientItem& item, const TActionManager& manager,
                             bool forMenu, QObject* parent)
{
    auto* command = new QAction(parent);
    const QString caption =
        item.captionSet ? item.caption : (action != nullptr ? action->Caption() : QString());
    // An item that sets the shortcut to 0 shows none, even if its action has one; the key itself
    // still works, as actionForKey looks only at the action.
    const TShortCut shortcut =
        item.shortcutSet ? item.shortcut : (action != nullptr ? action->ShortCut() : 0);
    const int imageIndex =
        item.imageIndexSet ? item.imageIndex : (action != nullptr ? action->ImageIndex() : -1);
    QString text = caption;
    // Qt menus draw the text after a tab in the shortcut column. The key isn't registered with
    // setShortcut, so only the manager's event filter acts on it.
    if (forMenu && shortcut != 0)
        text += u'\t' + ShortCutToText(shortcut);
    command->setText(text);
    // An index below 0 means no picture, and without an image list the entry has text only.
    if (TImageList* images = manager.images(); images != nullptr && imageIndex >= 0)
        command->setIcon(images->icon(imageIndex));
    if (action != nullptr) {
        command->setToolTip(plainToolTip(TControl::shortHint(action->Hint())));
        command->setStatusTip(TControl::longHint(action->Hint()));
        // Copied once, when the entry is made; Execute checks the action's current state at each
        // trigger.
        command->setEnabled(action->Enabled());
        // With the action as context, Qt drops the connection when the action is destroyed.
        // Execute is virtual, so a TFileExit closes the main form from here.
        QObject::connect(command, &QAction::triggered, action, [action] { action->Execute(); });
        QObject::connect(command, &QAction::hovered, command, [command] {
            if (Application != nullptr)
                Application->setHint(command->statusTip());
        });
    }
    return command;
}

TActionMainMenuBar::TActionMainMenuBar(TComponent* owner)
    : TControl(owner, new QMenuBar), m_menuBar(static_cast<QMenuBar*>(widget()))
{
    // Keeps the bar inside the window on desktops that would otherwise show it in a global menu
    // bar.
    m_menuBar->setNativeMenuBar(false);
    // F10 opens the menu bar's first menu, where the arrow keys go on.
    auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), m_menuBar);
    // F10 thus works from any control in the window, not only when the bar has the focus.
    menuKey->setContext(Qt::WindowShortcut);
    connect(menuKey, &QShortcut::activated, this, [this] {
        const QList<QAction*> menus = m_menuBar->actions();
        // A bar not yet built, or built from an empty list, has no menu to open.
        if (!menus.isEmpty())
            m_menuBar->setActiveAction(menus.first());
    });
}

void TActionMainMenuBar::build(const QList<TActionClientItem>& items, const TActionManager& manager)
{
    // clear() only takes the menus' actions off the bar; the menus stay its
    // children, with every command in them, so each re-read of the design
    // would add a set. Deleted later: the command that switched the language
    // may have come from one of them, still on the stack.
    for (QAction* old : m_menuBar->actions()) {
        // Only menus that are children of the bar, as addMenu makes them, are deleted; one owned
        // elsewhere is merely taken off by clear().
        if (QMenu* menu = QMenu::menuInAction(old); menu != nullptr && menu->parent() == m_menuBar)
            menu->deleteLater();
    }
    // Has to follow the loop above, which finds the old menus through the actions this removes.
    m_menuBar->clear();
    for (const TActionClientItem& top : items) {
        QMenu* menu = m_menuBar->addMenu(top.caption);
        for (const TActionClientItem& item : top.items) {
            if (isSeparator(item)) {
                menu->addSeparator();
                continue;
            }
            // Null if the name is missing or belongs to something other than an action;
            // createCommandAction copes with that.
            auto* action = qobject_cast<TAction*>(owner()->findComponent(item.action));
            // The menu is the parent, so deleting it on the next build takes its commands along.
            menu->addAction(createCommandAction(action, item, manager, true, menu));
        }
    }
}

bool TActionMainMenuBar::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (m_colors.set(property)) {
        // The palette belongs to the bar itself and outlasts a rebuild, so build needn't apply it
        // again.
        m_colors.applyToBar(m_menuBar);
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

TActionToolBar::TActionToolBar(TComponent* owner)
    : TControl(owner, new QToolBar), m_toolBar(static_cast<QToolBar*>(widget()))
{
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
}

void TActionToolBar::build(const QList<TActionClientItem>& items, const TActionManager& manager)
{
    // actions() returns a copy, so removing entries inside the loop is fine.
    for (QAction* old : m_toolBar->actions()) {
        m_toolBar->removeAction(old);
        // Commands and separators made by the last build belong to the bar. Deletion waits for the
        // event loop, because the click that led here may come from one of them.
        if (old->parent() == m_toolBar)
            old->deleteLater();
    }
    for (const TActionClientItem& item : items) {
        if (isSeparator(item)) {
            m_toolBar->addSeparator();
            continue;
        }
        auto* action = qobject_cast<TAction*>(owner()->findComponent(item.action));
        // Made for a button, not a menu, so the shortcut isn't added to the text.
        QAction* command = createCommandAction(action, item, manager, false, m_toolBar);
        m_toolBar->addAction(command);
    }
    // Comes last because the pressed colour is set on each button, and addAction has only now
    // created them.
    m_colors.applyToBar(m_toolBar);
}

bool TActionToolBar::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    if (m_colors.set(property)) {
        // Colours the buttons already there; if the bar is still empty, build does it later from
        // the stored values.
        m_colors.applyToBar(m_toolBar);
        return true;
    }
    return TControl::setDesignProperty(property, context);
}

} // namespace quilmo::platform
