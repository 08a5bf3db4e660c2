#pragma once

#include "Control.h"
#include "MemoEditor.h"
#include "PictureIcon.h"

#include <QIcon>

class QLabel;
class QStatusBar;

namespace quilmo::platform {

// A multi-line plain-text box. Its text is not a design property the
// windows' designs list, so re-reading a design leaves the user's text alone.
class TMemo : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QStringList LinesStrings READ lines WRITE setLines)
    Q_PROPERTY(TScrollStyle ScrollBars READ scrollBars WRITE setScrollBars)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)
    Q_PROPERTY(bool ReadOnly READ isReadOnly WRITE setReadOnly)
    Q_PROPERTY(bool WantTabs READ wantTabs WRITE setWantTabs)
    // No length limit is set, and line breaks are always typed into the text.
    Q_PROPERTY(qint64 MaxLength MEMBER m_maxLength)
    Q_PROPERTY(bool WantReturns MEMBER m_wantReturns)

public:
    enum class TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
    Q_ENUM(TScrollStyle)

    explicit TMemo(TComponent* owner);

    MemoEditor* editor() const { return m_editor; }
    // The whole text, line breaks as LF.
    QString text() const;
    QStringList lines() const { return text().split(u'\n'); }
    void setLines(const QStringList& lines);
    TScrollStyle scrollBars() const;
    void setScrollBars(TScrollStyle bars);
    // Kept, not applied: the box never wraps its lines and scrolls sideways
    // instead, so that a line of any length stays cheap to edit.
    bool wordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wrap);
    bool isReadOnly() const { return m_editor->isReadOnly(); }
    void setReadOnly(bool readOnly) { m_editor->setReadOnly(readOnly); }
    // Without, Tab moves the focus.
    bool wantTabs() const { return !m_editor->tabChangesFocus(); }
    void setWantTabs(bool want) { m_editor->setTabChangesFocus(!want); }
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    MemoEditor* m_editor;
    EventBinding m_onChange;
    qint64 m_maxLength = 0;
    bool m_wantReturns = true;
    bool m_wordWrap = true;
};

// The status bar: with SimplePanel, one text across its width; with
// AutoHint, the long hint of whatever is under the pointer replaces it.
class TStatusBar : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString SimpleText READ SimpleText WRITE setSimpleText)
    Q_PROPERTY(bool SizeGrip READ sizeGrip WRITE setSizeGrip)
    Q_PROPERTY(bool AutoHint READ autoHint WRITE setAutoHint)
    // Only the simple panel is shown.
    Q_PROPERTY(bool SimplePanel MEMBER m_simplePanel)
    Q_CLASSINFO("IgnoredDesignProperties", "Panels")

public:
    explicit TStatusBar(TComponent* owner);

    QString SimpleText() const;
    void setSimpleText(const QString& text);
    bool sizeGrip() const;
    void setSizeGrip(bool sizeGrip);
    bool autoHint() const { return m_autoHint; }
    // The long hint of what is under the pointer replaces the text.
    void setAutoHint(bool autoHint);

private:
    QStatusBar* m_bar;
    QLabel* m_label;
    QMetaObject::Connection m_hintConnection;
    bool m_autoHint = false;
    bool m_simplePanel = true;
};

// Bands stacked top to bottom, each holding one control across the bar.
class TCoolBar : public TWinControl
{
    Q_OBJECT
    // The bands are laid out from the top, as wide as the bar, in the style's
    // borders.
    Q_CLASSINFO("IgnoredDesignProperties",
                "AutoSize,EdgeBorders,EdgeInner,EdgeOuter,FixedSize,BandBorderStyle")

public:
    explicit TCoolBar(TComponent* owner);

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;
    void alignControls() override;
    void Loaded() override;

private:
    struct Band
    {
        QString control;
        int minWidth = 0;
        int minHeight = 0;
        int width = 0;
    };
    QList<Band> m_bands;
};

// Pictures of one size, addressed by index; each a module entry (PNG, or SVG
// drawn crisp at every device pixel ratio).
class TImageList : public TComponent
{
    Q_OBJECT

    // Pictures are drawn at this size, at most 256 pixels a side.
    Q_PROPERTY(qint64 Width READ designWidth WRITE setDesignWidth)
    Q_PROPERTY(qint64 Height READ designHeight WRITE setDesignHeight)

public:
    explicit TImageList(TComponent* owner);

    int Count() const { return m_icons.size(); }
    QIcon icon(int index) const { return m_icons.value(index).icon(); }
    QSize size() const { return m_size; }
    qint64 designWidth() const { return m_size.width(); }
    qint64 designHeight() const { return m_size.height(); }
    void setDesignWidth(qint64 width);
    void setDesignHeight(qint64 height);
    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    QList<PictureIcon> m_icons;
    QSize m_size{16, 16};
};

// Builds an icon from picture bytes: SVG is rendered at 1x and 2x, other
// formats go through Qt's image readers.
QIcon iconFromData(const QByteArray& data, QSize size);
// The same with SVG rendered at each of the sizes.
QIcon iconFromData(const QByteArray& data, const QList<QSize>& sizes);

} // namespace quilmo::platform
