// SPDX-License-Identifier: GPL-3.0-or-later
#include "URLLabel.h"

#include "Form.h"
#include "LinkOpener.h"
#include "OwnFont.h"
#include "PlatformTexts.h"

#include <QMouseEvent>

namespace quilmo {

using namespace platform;

namespace {

// The caption of a link label made in code, from the string table.
constexpr quint16 kTextClickMe = 65230;

// The maker's web page, without its scheme.
constexpr auto kMakerWebPage = "example.org/software";

} // namespace

TURLLabel::TURLLabel(TComponent* owner) : TLabel(owner)
{
    TFont linkFont = font();
    linkFont.color = clBlue;
    linkFont.style = QStringList{QStringLiteral("fsUnderline")};
    setOwnFont(*this, linkFont);
    setCaption(platformText(kTextClickMe));
    m_url = QString::fromLatin1(kMakerWebPage);
    widget()->installEventFilter(this);
    makeLink();
}

void TURLLabel::activate()
{
    TLabel::activate();
    openTarget();
}

void TURLLabel::openTarget()
{
    openLink(m_url.isEmpty() ? Caption() : m_url, ownerWindow(), ShowCommand::Normal);
}

void TURLLabel::setFontColor(TColor color)
{
    setOwnFontColor(*this, color);
}

QWidget* TURLLabel::ownerWindow() const
{
    for (TControl* control = parentControl(); control != nullptr; control = control->parentControl()) {
        if (auto* form = qobject_cast<TForm*>(control))
            return form->widget();
    }
    return nullptr;
}

void TURLLabel::mousePressed(QMouseEvent*)
{
    FPressed = true;
    setFontColor(m_colorClick);
}

void TURLLabel::mouseReleased(QMouseEvent* event)
{
    const QPoint position = event->position().toPoint();
    // Only a left-button press holds the mouse for the label; any other
    // button's release away from it is not the label's.
    if (event->button() != Qt::LeftButton && !widget()->rect().contains(position))
        return;
    // Both far edges count as inside.
    const bool inside = position.x() >= 0 && position.x() <= widget()->width() && position.y() >= 0 &&
                        position.y() <= widget()->height();
    if (!inside) {
        setFontColor(m_colorNormal);
    } else {
        if (FPressed)
            openTarget();
        setFontColor(m_colorMoveOver);
    }
    FPressed = false;
}

void TURLLabel::mouseEntered()
{
    m_pointerInside = true;
    setFontColor(FPressed ? m_colorClick : m_colorMoveOver);
}

void TURLLabel::mouseLeft()
{
    m_pointerInside = false;
    setFontColor(m_colorNormal);
}

bool TURLLabel::eventFilter(QObject* watched, QEvent* event)
{
    // While a button is held, Qt keeps the mouse for the label and reports
    // no crossing of its edge until the release; the colours follow the
    // pointer across it all the same.
    if (watched == widget() && event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        const bool inside = widget()->rect().contains(move->position().toPoint());
        if (move->buttons() != Qt::NoButton && inside != m_pointerInside)
            inside ? mouseEntered() : mouseLeft();
    }
    return TLabel::eventFilter(watched, event);
}

} // namespace quilmo
