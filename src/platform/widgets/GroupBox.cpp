// SPDX-License-Identifier: GPL-3.0-or-later
#include "GroupBox.h"

#include <QGroupBox>

namespace quilmo::platform {

// Wraps a QGroupBox whose title is the sole store of Caption; the static casts hold because the
// constructor always makes that widget.
TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner, new QGroupBox)
{
    setBounds(QRect(0, 0, 185, 105));
}

QString TGroupBox::Caption() const
{
    return static_cast<QGroupBox*>(widget())->title();
}

void TGroupBox::setCaption(const QString& caption)
{
    static_cast<QGroupBox*>(widget())->setTitle(caption);
}

} // namespace quilmo::platform
