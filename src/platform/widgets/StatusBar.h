// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Control.h"

class QLabel;
class QStatusBar;

namespace quilmo::platform {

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

} // namespace quilmo::platform
