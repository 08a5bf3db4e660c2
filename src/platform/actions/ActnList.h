#pragma once

#include "Control.h"

#include <QAction>
#include <QPointer>

#include <optional>

class QMenuBar;
class QToolBar;
class QKeyEvent;

namespace quilmo::platform {

class TImageList;
class TActionManager;

// A 16-bit shortcut: the low byte a virtual key, 0x8000 Alt, 0x4000 Ctrl,
// 0x2000 Shift (Alt+C is 32835, Ctrl+Del is 16430).
using TShortCut = quint16;

// The shortcut as the menus show it, with key names from the string table.
QString ShortCutToText(TShortCut shortcut);
// The shortcut a key press makes, or 0 when the key has no virtual key code.
TShortCut shortCutFromKeyEvent(const QKeyEvent* event);

// The colours a bar's design gives it. HighlightColor is the bar's
// background and BtnSelectedColor the face of a pressed button. UnusedColor
// marks the items a menu shows only once expanded (commands not used of
// late); every item of these menus is always shown, so it is kept and has
// nothing to colour.
class TActionBarColorMap
{
public:
    // Takes a ColorMap.* property; false for any other.
    bool set(const DesignProperty& property);
    void applyToBar(QWidget* bar) const;
    std::optional<TColor> highlightColor() const { return m_highlight; }
    std::optional<TColor> buttonSelectedColor() const { return m_buttonSelected; }
    std::optional<TColor> unusedColor() const { return m_unused; }

private:
    std::optional<TColor> m_highlight;
    std::optional<TColor> m_buttonSelected;
    std::optional<TColor> m_unused;
};

// A command: caption, hint, picture, shortcut, and the handler it runs.
class TAction : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(QString Category READ Category WRITE setCategory)
    Q_PROPERTY(QString Hint READ Hint WRITE setHint)
    Q_PROPERTY(int ImageIndex READ ImageIndex WRITE setImageIndex)
    Q_PROPERTY(int ShortCut READ ShortCut WRITE setShortCut)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabled)
    // Every command is shown and none is a check item.
    Q_PROPERTY(bool Visible MEMBER m_visible)
    Q_PROPERTY(bool Checked MEMBER m_checked)

public:
    explicit TAction(TComponent* owner);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    QString Category() const { return m_category; }
    void setCategory(const QString& category);
    QString Hint() const { return m_hint; }
    void setHint(const QString& hint);
    int ImageIndex() const { return m_imageIndex; }
    void setImageIndex(int index);
    TShortCut ShortCut() const { return m_shortcut; }
    // The low 16 bits: the key and the Alt, Ctrl and Shift bits.
    void setShortCut(int shortcut);
    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    virtual void Execute();

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

signals:
    void changed();

private:
    QString m_caption;
    QString m_category;
    QString m_hint;
    int m_imageIndex = -1;
    TShortCut m_shortcut = 0;
    bool m_enabled = true;
    bool m_visible = true;
    bool m_checked = false;
    EventBinding m_onExecute;
};

// The standard exit command: closes the main window, which ends the program.
class TFileExit : public TAction
{
    Q_OBJECT

public:
    explicit TFileExit(TComponent* owner);
    void Execute() override;
};

// One entry of a menu or tool bar, as the action manager's bars list them.
struct TActionClientItem
{
    QString action;
    QString caption;
    bool captionSet = false;
    int imageIndex = -1;
    bool imageIndexSet = false;
    TShortCut shortcut = 0;
    bool shortcutSet = false;
    bool showCaption = true;
    QList<TActionClientItem> items;
};

// Holds the window's commands and builds its menu bar and tool bars from
// the bars it lists. A command's shortcut is matched before the menu bar's
// access letters and before the keys the text box would take for itself.
class TActionManager : public TComponent
{
    Q_OBJECT
    // Every bar is drawn in the one style; no other action lists are linked.
    Q_CLASSINFO("IgnoredDesignProperties", "Style,LinkedActionLists")

public:
    explicit TActionManager(TComponent* owner);
    ~TActionManager() override;

    const QList<TAction*>& actions() const { return m_actions; }
    TImageList* images() const;
    bool insertChild(TComponent* child, int position) override;
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TAction* actionForKey(QObject* receiver, const QKeyEvent* event) const;

    QList<TAction*> m_actions;
    QString m_imagesName;
    QList<std::pair<QString, QList<TActionClientItem>>> m_bars;
};

// The menu bar: top-level items open menus of commands.
class TActionMainMenuBar : public TControl
{
    Q_OBJECT
    // The bar takes its actions from the manager's bar list, and its font
    // and spacing from its design's Font and the style.
    Q_CLASSINFO("IgnoredDesignProperties",
                "ActionManager,Spacing,UseSystemFont,ColorMap,Caption,EdgeBorders,EdgeInner,EdgeOuter")

public:
    explicit TActionMainMenuBar(TComponent* owner);
    QMenuBar* menuBar() const { return m_menuBar; }
    const TActionBarColorMap& colorMap() const { return m_colors; }
    void build(const QList<TActionClientItem>& items, const TActionManager& manager);
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QMenuBar* m_menuBar;
    TActionBarColorMap m_colors;
};

// The tool bar: one button per command, pictures only unless an item shows
// its caption; the short hint is the tool tip.
class TActionToolBar : public TControl
{
    Q_OBJECT
    Q_CLASSINFO("IgnoredDesignProperties",
                "ActionManager,Spacing,Orientation,ColorMap,Caption,EdgeBorders,EdgeInner,EdgeOuter")

public:
    explicit TActionToolBar(TComponent* owner);
    QToolBar* toolBar() const { return m_toolBar; }
    const TActionBarColorMap& colorMap() const { return m_colors; }
    void build(const QList<TActionClientItem>& items, const TActionManager& manager);
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QToolBar* m_toolBar;
    TActionBarColorMap m_colors;
};

// A QAction that runs a command and reports its hint while highlighted.
QAction* createCommandAction(TAction* action, const TActionClientItem& item, const TActionManager& manager,
                             bool forMenu, QObject* parent);

} // namespace quilmo::platform
