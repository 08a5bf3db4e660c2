// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

#include <QString>

class QMouseEvent;
class QPainter;

namespace quilmo::platform {

class LabelWidget;

// A caption on the window. '&' marks an access key (shown underlined, "&&"
// shows one '&') unless ShowAccelChar is off. With AutoSize on, every change
// of caption or font gives the label the size of its text, keeping Left and
// Top (the right edge, when right-justified).
//
// Label controls derive from this class and replace the painting or the mouse
// handling through the protected hooks; OnClick (left button pressed and
// released over the label) is raised before mouseReleased() runs, whatever a
// derived class does there.
class TLabel : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(bool Transparent READ isTransparent WRITE setTransparent)
    Q_PROPERTY(TAlignment Alignment READ designAlignment WRITE setDesignAlignment)
    Q_PROPERTY(TTextLayout Layout READ layout WRITE setLayout)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    // The control that takes the focus for the access key; the designs name
    // none that it could give it to.
    Q_PROPERTY(QString FocusControl MEMBER m_focusControl)

public:
    enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum class TTextLayout { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TLabel(TComponent* owner);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& caption);
    bool autoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    bool isTransparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    // Horizontal: Qt::AlignLeft, Qt::AlignHCenter or Qt::AlignRight.
    Qt::Alignment alignment() const { return m_alignment; }
    TAlignment designAlignment() const;
    void setDesignAlignment(TAlignment alignment);
    TTextLayout layout() const;
    void setLayout(TTextLayout layout);
    bool showAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);
    // The caption without its access-key marks.
    QString displayText() const;
    // A label that does something when clicked is a link: Tab reaches it,
    // Enter or Space activates it, and screen readers present it as a link.
    bool isLink() const;
    // What a click does: the OnClick handler, unless a link label opens more.
    virtual void activate();

    void setFont(const TFont& font) override;
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void Loaded() override;

protected:
    virtual void mousePressed(QMouseEvent* event);
    virtual void mouseReleased(QMouseEvent* event);
    virtual void mouseEntered();
    virtual void mouseLeft();
    // Draws the whole label; the painter is open on the label's widget.
    virtual void paintLabel(QPainter& painter);
    // QPainter::drawText flags for the caption: alignment, word wrap, tabs,
    // access-key marks (no vertical alignment: Layout is applied apart).
    int textFlags() const;
    void applyColor() override;
    void adjustBounds();
    void makeLink();

private:
    friend class LabelWidget;
    void handlePress(QMouseEvent* event);
    void handleRelease(QMouseEvent* event);

    QString m_caption;
    bool m_autoSize = true;
    bool m_transparent = false;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    Qt::Alignment m_layout = Qt::AlignTop;
    bool m_showAccelChar = true;
    bool m_wordWrap = false;
    bool m_leftPressed = false;
    QString m_focusControl;
    EventBinding m_onClick;
};

} // namespace quilmo::platform
