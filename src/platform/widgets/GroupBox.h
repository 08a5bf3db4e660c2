// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

namespace quilmo::platform {

// A framed box with a caption; its children's Left and Top count from the
// box's own top-left corner, caption line included.
class TGroupBox : public TWinControl
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TGroupBox(TComponent* owner);

    QString Caption() const;
    void setCaption(const QString& caption);
};

} // namespace quilmo::platform
