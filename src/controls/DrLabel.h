// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Label.h"
#include "Timer.h"

namespace quilmo {

// A label whose caption stands out from the background: a shadow copy in
// ShadowColor, Deep pixels right and down, under the caption itself. It can
// draw a one-pixel frame and blink its caption: blBlink hides and shows it
// (the font colour alternates with Color), blHiLo alternates HiColor and
// LoColor. Colours compare as stored values throughout.
//
// Every writer ignores the value already held, then asks for a repaint. The
// painting ignores the base label's Layout and WordWrap: the text starts at
// the top and always breaks between words.
class TDRLabel : public platform::TLabel
{
    Q_OBJECT
    Q_PROPERTY(int HiColor READ HiColor WRITE setHiColor)
    Q_PROPERTY(int LoColor READ LoColor WRITE setLoColor)
    Q_PROPERTY(TDRBorder Border READ Border WRITE setBorder)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE setCtl3D)
    Q_PROPERTY(int BlinkInterval READ BlinkInterval WRITE setBlinkInterval)
    Q_PROPERTY(TDRBlink Blink READ Blink WRITE setBlink)
    Q_PROPERTY(int ShadowColor READ ShadowColor WRITE setShadowColor)
    Q_PROPERTY(quint8 Deep READ Deep WRITE setDeep)

public:
    enum class TDRBorder { boNone, boSingle, boRaised, boLowered };
    Q_ENUM(TDRBorder)
    enum class TDRBlink { blNone, blBlink, blHiLo };
    Q_ENUM(TDRBlink)

    explicit TDRLabel(platform::TComponent* owner);

    platform::TColor HiColor() const { return m_hiColor; }
    void setHiColor(platform::TColor color);
    platform::TColor LoColor() const { return m_loColor; }
    void setLoColor(platform::TColor color);
    TDRBorder Border() const { return m_border; }
    void setBorder(TDRBorder border);
    bool Ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool ctl3D);
    int BlinkInterval() const { return m_blinkInterval; }
    void setBlinkInterval(int milliseconds);
    TDRBlink Blink() const { return m_blink; }
    void setBlink(TDRBlink blink);
    platform::TColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(platform::TColor color);
    quint8 Deep() const { return m_deep; }
    // Only 1 and 2 are taken; anything else is ignored.
    void setDeep(quint8 deep);

    // One step of the blinking; the blink timer calls it every BlinkInterval.
    void BlinkTimerTick();

protected:
    void paintLabel(QPainter& painter) override;

private:
    void setFontColor(platform::TColor color);
    int drawTextFlags() const;

    platform::TColor m_hiColor = platform::clBlue;
    platform::TColor m_loColor = platform::clNavy;
    TDRBorder m_border = TDRBorder::boNone;
    bool m_ctl3D = true;
    int m_blinkInterval = 300;
    TDRBlink m_blink = TDRBlink::blNone;
    platform::TColor m_shadowColor = platform::clBtnHighlight;
    quint8 m_deep = 1;
    // The font colour blinking comes back to.
    platform::TColor FSavedFontColor;
    platform::TTimer* FBlinkTimer;
};

using TDRBorder = TDRLabel::TDRBorder;
using TDRBlink = TDRLabel::TDRBlink;

} // namespace quilmo
