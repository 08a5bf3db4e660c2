// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignEnums.h"

#include "Colors.h"
#include "Component.h"
#include "DesignLimits.h"
#include "DesignValues.h"
#include "EventBinding.h"
#include "Font.h"

#include <QPointer>
#include <QWidget>

namespace quilmo::platform {

class TWinControl;

// A component with a widget. Position and size follow the designs' rules:
// Left/Top/Width/Height relative to the parent's client area, Align docks the
// control to an edge, Anchors keep its distances to the parent's edges when
// the parent is resized.
class TControl : public TComponent
{
    Q_OBJECT
    Q_CLASSINFO(
        "IgnoredDesignProperties",
        "ParentColor,Ctl3D,ParentCtl3D,TabStop,Cursor,ParentBiDiMode,BiDiMode,DragMode,DragKind,DragCursor")
    Q_PROPERTY(int Left READ left WRITE setLeft)
    Q_PROPERTY(int Top READ top WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)
    Q_PROPERTY(TAlign Align READ align WRITE setAlign)
    Q_PROPERTY(TAnchors Anchors READ anchors WRITE setAnchors)
    Q_PROPERTY(QString Hint READ hint WRITE setHint)
    // What a screen reader says for a control that shows no caption.
    Q_PROPERTY(QString AccessibleName READ accessibleName WRITE setAccessibleName)
    Q_PROPERTY(bool ShowHint READ showHint WRITE setShowHint)
    Q_PROPERTY(bool ParentShowHint READ parentShowHint WRITE setParentShowHint)
    Q_PROPERTY(bool ParentFont READ parentFont WRITE setParentFont)
    Q_PROPERTY(bool Visible READ isVisible WRITE setVisible)
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int Color READ color WRITE setColor)
    Q_PROPERTY(int TabOrder READ tabOrder WRITE setTabOrder)
    Q_PROPERTY(int ConstraintsMinWidth READ minimumWidth WRITE setMinimumWidth)
    Q_PROPERTY(int ConstraintsMinHeight READ minimumHeight WRITE setMinimumHeight)
    Q_PROPERTY(int ConstraintsMaxWidth READ maximumWidth WRITE setMaximumWidth)
    Q_PROPERTY(int ConstraintsMaxHeight READ maximumHeight WRITE setMaximumHeight)

public:
    enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };
    Q_ENUM(TAlign)
    enum TAnchor { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
    Q_DECLARE_FLAGS(TAnchors, TAnchor)
    Q_FLAG(TAnchors)

    TControl(TComponent* owner, QWidget* widget);
    ~TControl() override;

    QWidget* widget() const { return m_widget; }
    TWinControl* parentControl() const { return m_parent; }
    void setParentControl(TWinControl* parent, int position = -1);

    QRect bounds() const { return m_bounds; }
    virtual void setBounds(const QRect& bounds);
    int left() const { return m_bounds.x(); }
    int top() const { return m_bounds.y(); }
    int width() const { return m_bounds.width(); }
    int height() const { return m_bounds.height(); }
    void setLeft(int left) { setBounds(boundedRect(left, top(), width(), height())); }
    void setTop(int top) { setBounds(boundedRect(left(), top, width(), height())); }
    void setWidth(int width) { setBounds(boundedRect(left(), top(), width, height())); }
    void setHeight(int height) { setBounds(boundedRect(left(), top(), width(), height)); }
    TAlign align() const { return m_align; }
    void setAlign(TAlign align);
    TAnchors anchors() const { return m_anchors; }
    void setAnchors(TAnchors anchors);
    bool isAnchored(Qt::Edge edge) const;

    const TFont& font() const { return m_font; }
    virtual void setFont(const TFont& font);
    bool parentFont() const { return m_parentFont; }
    void setParentFont(bool parentFont);
    QString hint() const { return m_hint; }
    void setHint(const QString& hint) { m_hint = hint; }
    QString accessibleName() const { return m_widget->accessibleName(); }
    void setAccessibleName(const QString& name) { m_widget->setAccessibleName(name); }
    bool showHint() const { return m_showHint; }
    // Setting ShowHint stops taking the parent's.
    void setShowHint(bool showHint);
    bool parentShowHint() const { return m_parentShowHint; }
    void setParentShowHint(bool parentShowHint) { m_parentShowHint = parentShowHint; }
    TColor color() const { return m_color; }
    void setColor(TColor color);
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible);
    bool isEnabled() const { return m_widget->isEnabled(); }
    void setEnabled(bool enabled) { m_widget->setEnabled(enabled); }
    // The place in the parent's tab order; -1 until a design gives one.
    int tabOrder() const { return m_tabOrder; }
    void setTabOrder(int order) { m_tabOrder = order; }
    int minimumWidth() const { return m_widget->minimumWidth(); }
    int minimumHeight() const { return m_widget->minimumHeight(); }
    int maximumWidth() const { return m_widget->maximumWidth(); }
    int maximumHeight() const { return m_widget->maximumHeight(); }
    void setMinimumWidth(int width) { m_widget->setMinimumWidth(width); }
    void setMinimumHeight(int height) { m_widget->setMinimumHeight(height); }
    // 0 (as designs write it) is no limit.
    void setMaximumWidth(int width) { m_widget->setMaximumWidth(width > 0 ? width : QWIDGETSIZE_MAX); }
    void setMaximumHeight(int height) { m_widget->setMaximumHeight(height > 0 ? height : QWIDGETSIZE_MAX); }

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;

    // The part of a hint before '|' (tool tip) and after it (status bar).
    static QString shortHint(const QString& hint);
    static QString longHint(const QString& hint);

protected:
    virtual void applyColor();
    // Recomputes anchors against the parent's current client size.
    void rememberAnchorDistances();

private:
    friend class TWinControl;
    void placeWidget();

    QPointer<QWidget> m_widget;
    TWinControl* m_parent = nullptr;
    QRect m_bounds{0, 0, 0, 0};
    TAlign m_align = TAlign::alNone;
    TAnchors m_anchors = TAnchors(akLeft | akTop);
    int m_tabOrder = -1;
    int m_rightDistance = 0;
    int m_bottomDistance = 0;
    TFont m_font;
    bool m_parentFont = true;
    bool m_fontSet = false;
    QString m_hint;
    bool m_showHint = false;
    bool m_parentShowHint = true;
    TColor m_color = clBtnFace;
    bool m_colorSet = false;
    bool m_visible = true;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(TControl::TAnchors)
using TAlign = TControl::TAlign;

// A control that holds other controls: it lays out its children by their
// Align and Anchors whenever its client area changes size.
class TWinControl : public TControl
{
    Q_OBJECT

public:
    TWinControl(TComponent* owner, QWidget* widget);
    ~TWinControl() override;

    // The widget children are placed in; the control's own widget by default.
    virtual QWidget* clientWidget() const { return widget(); }
    // The client size the anchored controls keep their distances from.
    virtual QSize anchorClientSize() const { return clientWidget()->size(); }
    const QList<TControl*>& controls() const { return m_controls; }
    bool insertChild(TComponent* child, int position) override;
    virtual void alignControls();
    void setFont(const TFont& font) override;
    // A button's modal result, offered to the windows it stands in, from
    // the nearest out: a window takes it (and closes when it is modal);
    // other controls pass it on.
    virtual bool takeModalResult(TModalResult) { return false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TControl;
    QList<TControl*> m_controls;
    QSize m_lastClientSize;
};

} // namespace quilmo::platform
