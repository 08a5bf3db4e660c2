// SPDX-License-Identifier: GPL-3.0-or-later
#include "Action.h"

namespace quilmo::platform {

TAction::TAction(TComponent* owner) : TComponent(owner) {}

void TAction::Execute()
{
    // The flag is read at the moment of the call, so a disabled action never invokes its handler,
    // whoever calls this method.
    if (m_enabled)
        m_onExecute.invoke(this);
}

void TAction::setCaption(const QString& caption)
{
    m_caption = caption;
    // Sent on each call, even when the caption is the same as before, so a slot that sets it again
    // would loop.
    emit changed();
}

void TAction::setCategory(const QString& category)
{
    m_category = category;
    emit changed();
}

void TAction::setHint(const QString& hint)
{
    m_hint = hint;
    emit changed();
}

void TAction::setImageIndex(int index)
{
    m_imageIndex = index;
    emit changed();
}

void TAction::setShortCut(int shortcut)
{
    m_shortcut = static_cast<TShortCut>(shortcut);
    emit changed();
}

void TAction::setEnabled(bool enabled)
{
    m_enabled = enabled;
    emit changed();
}

bool TAction::setDesignProperty(const DesignProperty& property, const DesignContext& context)
{
    // True means the property was OnExecute and is dealt with; the remaining names go to the base
    // class.
    if (EventBinding::bindEvent(m_onExecute, "OnExecute", property, context)) {
        emit changed();
        return true;
    }
    return TComponent::setDesignProperty(property, context);
}

} // namespace quilmo::platform
