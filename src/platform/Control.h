#pragma once

#include "Colors.h"
#include "Component.h"
#include "Font.h"

#include <QPointer>
#include <QWidget>

namespace quilmo::platform {

class TWinControl;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

// A component with a widget. Position and size follow the designs' rules:
// Left/Top/Width/Height relative to the parent's client area, Align docks the
// control to an edge, Anchors keep its distances to the parent's edges when
// the parent is resized.
class TControl : public TComponent
{
    Q_OBJECT

public:
    TControl(TComponent* owner, QWidget* widget);
    ~TControl() override;

    QWidget* widget() const { return m_widget; }
    TWinControl* parentControl() const { return m_parent; }
    void setParentControl(TWinControl* parent, int position = -1);

    QRect bounds() const { return m_bounds; }
    virtual void setBounds(const QRect& bounds);
    TAlign align() const { return m_align; }
    bool isAnchored(Qt::Edge edge) const;

    const TFont& font() const { return m_font; }
    virtual void setFont(const TFont& font);
    bool parentFont() const { return m_parentFont; }
    QString hint() const { return m_hint; }
    TColor color() const { return m_color; }
    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible);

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
    unsigned m_anchors = 0b0011; // left, top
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
    const QList<TControl*>& controls() const { return m_controls; }
    bool insertChild(TComponent* child, int position) override;
    virtual void alignControls();
    void setFont(const TFont& font) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TControl;
    QList<TControl*> m_controls;
    QSize m_lastClientSize;
};

} // namespace quilmo::platform
