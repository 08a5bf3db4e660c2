// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusBar.h"

#include "Application.h"

#include <QLabel>
#include <QStatusBar>

namespace quilmo::platform {

TStatusBar::TStatusBar(TComponent* owner)
    : TControl(owner, new QStatusBar), m_bar(static_cast<QStatusBar*>(widget()))
{
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("simpleText"));
    m_label->setTextFormat(Qt::PlainText);
    m_bar->addWidget(m_label, 1);
    m_bar->setSizeGripEnabled(true);
}

QString TStatusBar::SimpleText() const
{
    return m_label->text();
}

void TStatusBar::setSimpleText(const QString& text)
{
    m_label->setText(text);
    // Shown at once, even while a long task keeps the event loop waiting.
    m_label->repaint();
}

bool TStatusBar::sizeGrip() const
{
    return m_bar->isSizeGripEnabled();
}

void TStatusBar::setSizeGrip(bool sizeGrip)
{
    m_bar->setSizeGripEnabled(sizeGrip);
}

void TStatusBar::setAutoHint(bool autoHint)
{
    m_autoHint = autoHint;
    disconnect(m_hintConnection);
    if (autoHint && Application != nullptr)
        m_hintConnection = connect(Application, &TApplication::hintChanged, this, &TStatusBar::setSimpleText);
}

} // namespace quilmo::platform
