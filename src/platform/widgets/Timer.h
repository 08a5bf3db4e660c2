// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Component.h"
#include "EventBinding.h"

#include <functional>

class QTimer;

namespace quilmo::platform {

// A timer component: ticks every Interval milliseconds while Enabled and
// someone listens (the design's OnTimer or a hook set in code). Interval 0
// never ticks. Setting Enabled or Interval restarts the count.
class TTimer : public TComponent
{
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ isEnabled WRITE setEnabled)
    Q_PROPERTY(int Interval READ interval WRITE setDesignInterval)

public:
    explicit TTimer(TComponent* owner);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    // A design's interval may not be negative.
    void setDesignInterval(int milliseconds);
    // For a control that owns its timer: called on each tick, before OnTimer.
    void setOnTimer(std::function<void()> handler);
    bool isRunning() const;

    bool setDesignProperty(const DesignProperty& property, const DesignContext& context) override;

private:
    void restart();
    void tick();

    QTimer* m_timer;
    bool m_enabled = true;
    int m_interval = 1000;
    std::function<void()> m_hook;
    EventBinding m_onTimer;
};

} // namespace quilmo::platform
