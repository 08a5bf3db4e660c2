// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"
#include "DesignEnums.h"

#include <QImage>

class QPushButton;
class QShortcut;

namespace quilmo::platform {

// A push button with a picture. A standard Kind gives the button its glyph,
// modal result, Default or Cancel, and its caption from the string table --
// the caption only when the button has none yet, so re-reading a design
// keeps the caption the button got when it was created. Clicking sets the
// window's modal result (when the button has one), then raises OnClick.
class TBitBtn : public TControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(quilmo::platform::TBitBtnKind Kind READ Kind WRITE setKind)
    Q_PROPERTY(quilmo::platform::TModalResult ModalResult READ ModalResult WRITE setModalResult)
    Q_PROPERTY(bool Default READ isDefault WRITE setDefault)
    Q_PROPERTY(bool Cancel READ isCancel WRITE setCancel)
    Q_PROPERTY(int NumGlyphs READ numGlyphs WRITE setNumGlyphs)
    // Where the glyph stands, the button style and the spacing are the
    // platform style's; the designs' values are kept and not applied.
    Q_PROPERTY(TButtonLayout Layout MEMBER m_layout)
    Q_PROPERTY(TButtonStyle Style MEMBER m_style)
    Q_PROPERTY(int Spacing MEMBER m_spacing)
    Q_PROPERTY(int Margin MEMBER m_margin)

public:
    enum class TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
    Q_ENUM(TButtonLayout)
    enum class TButtonStyle { bsAutoDetect, bsWin31, bsNew };
    Q_ENUM(TButtonStyle)

    explicit TBitBtn(TComponent* owner);

    QString Caption() const;
    void setCaption(const QString& caption);
    TBitBtnKind Kind() const { return m_kind; }
    void setKind(TBitBtnKind kind);
    TModalResult ModalResult() const { return m_modalResult; }
    void setModalResult(TModalResult result) { m_modalResult = result; }
    bool isDefault() const { return m_default; }
    void setDefault(bool isDefault);
    bool isCancel() const { return m_cancel; }
    // Esc anywhere in the window presses a Cancel button.
    void setCancel(bool cancel);
    // The glyph picture: NumGlyphs images side by side, the first shown
    // normally, the second when the button is disabled; the colour of the
    // bottom-left pixel is transparent in a picture without alpha.
    void setGlyph(const QImage& glyph);
    int numGlyphs() const { return m_numGlyphs; }
    // 1 to 4 images.
    void setNumGlyphs(int count);
    void Click();

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPushButton* button() const;
    void clicked();
    void updateIcon();

    TBitBtnKind m_kind = TBitBtnKind::bkCustom;
    TModalResult m_modalResult = TModalResult::mrNone;
    bool m_default = false;
    bool m_cancel = false;
    QShortcut* m_cancelShortcut = nullptr;
    QImage m_glyph;
    int m_numGlyphs = 1;
    // What the button's icon was built from: a design read again (at every
    // language switch) sets the same glyph, which keeps its icon, so Qt's
    // pixmap cache does not gain the new icon's pixmaps each time.
    QImage m_iconGlyph;
    int m_iconNumGlyphs = 0;
    TButtonLayout m_layout = TButtonLayout::blGlyphLeft;
    TButtonStyle m_style = TButtonStyle::bsAutoDetect;
    int m_spacing = 4;
    int m_margin = -1;
    EventBinding m_onClick;
    EventBinding m_onKeyPress;
};

} // namespace quilmo::platform
