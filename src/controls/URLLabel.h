// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Label.h"

namespace quilmo {

// A label that is a link: underlined, ColorMoveOver under the pointer,
// ColorClick while pressed, ColorNormal elsewhere. A press followed by a
// release over it opens URL -- or the caption, when URL is empty -- through
// the desktop, with the window that holds the label as owner.
//
// The colour properties are plain stored values: a new colour shows at the
// next event that recolours the label. Until the first such event the font
// colour is the one given by the constructor or the design.
class TURLLabel : public platform::TLabel
{
    Q_OBJECT
    Q_PROPERTY(int ColorNormal READ ColorNormal WRITE setColorNormal)
    Q_PROPERTY(int ColorMoveOver READ ColorMoveOver WRITE setColorMoveOver)
    Q_PROPERTY(int ColorClick READ ColorClick WRITE setColorClick)
    Q_PROPERTY(QString URL READ URL WRITE setURL)

public:
    explicit TURLLabel(platform::TComponent* owner);

    platform::TColor ColorNormal() const { return m_colorNormal; }
    void setColorNormal(platform::TColor color) { m_colorNormal = color; }
    platform::TColor ColorMoveOver() const { return m_colorMoveOver; }
    void setColorMoveOver(platform::TColor color) { m_colorMoveOver = color; }
    platform::TColor ColorClick() const { return m_colorClick; }
    void setColorClick(platform::TColor color) { m_colorClick = color; }
    QString URL() const { return m_url; }
    void setURL(const QString& url) { m_url = url; }

    // Enter or Space on the focused link: as a click.
    void activate() override;

protected:
    void mousePressed(QMouseEvent* event) override;
    void mouseReleased(QMouseEvent* event) override;
    void mouseEntered() override;
    void mouseLeft() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFontColor(platform::TColor color);
    QWidget* ownerWindow() const;
    void openTarget();

    platform::TColor m_colorNormal = platform::clBlue;
    platform::TColor m_colorMoveOver = platform::clRed;
    platform::TColor m_colorClick = platform::clRed;
    QString m_url;
    // From a press on the label to the next release that reaches it; kept
    // while the pointer is away, so a press dragged out and back still opens.
    bool FPressed = false;
    bool m_pointerInside = false;
};

} // namespace quilmo
