// SPDX-License-Identifier: GPL-3.0-or-later
#include "Timer.h"

#include "DesignValues.h"
#include "GuardedCall.h"

#include <QTimer>

#include <limits>

namespace quilmo::platform {

TTimer::TTimer(TComponent* owner) : TComponent(owner), m_timer(new QTimer(this))
{
    connect(m_timer, &QTimer::timeout, this, &TTimer::tick);
}

void TTimer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    restart();
}

void TTimer::setInterval(int milliseconds)
{
    m_interval = milliseconds;
    restart();
}

void TTimer::setDesignInterval(int milliseconds)
{
    setInterval(checkedRange(milliseconds, 0, std::numeric_limits<int>::max()));
}

void TTimer::setOnTimer(std::function<void()> handler)
{
    m_hook = std::move(handler);
    restart();
}

bool TTimer::isRunning() const
{
    return m_timer->isActive();
}

// The timer is stopped first even when it will not start again, so disabling it, an interval of 0
// or less, or a cleared hook with no OnTimer bound ends the ticking. Otherwise a full interval
// begins anew.
void TTimer::restart()
{
    m_timer->stop();
    if (m_enabled && m_interval > 0 && (m_hook || m_onTimer.isBound()))
        m_timer->start(m_interval);
}

void TTimer::tick()
{
    if (m_hook)
        guardedCall(m_hook);
    m_onTimer.invoke(this);
}

bool TTimer::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    // OnTimer may be the first listener: without a hook the timer has stood still until now, so
    // the start condition has to be checked again once the event is bound.
    if (EventBinding::bindEvent(m_onTimer, "OnTimer", property, context)) {
        restart();
        return true;
    }
    return TComponent::setDesignProperty(property, context);
}

} // namespace quilmo::platform
