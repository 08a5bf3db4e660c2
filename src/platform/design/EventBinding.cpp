// SPDX-License-Identifier: GPL-3.0-or-later
#include "EventBinding.h"

#include "Component.h"
#include "DesignValues.h"
#include "GuardedCall.h"

namespace quilmo::platform {

bool EventBinding::bindEvent(EventBinding& binding, const char* event, const DesignProperty& property,
                             const DesignContext& context, const char* signature)
{
    if (!isNamed(property.name, event))
        return false;
    binding = bind(context.root, identifierValue(property.value), signature);
    return true;
}

EventBinding EventBinding::bind(TComponent* root, const QString& handler, const char* signature)
{
    EventBinding binding;
    if (handler.isEmpty())
        return binding;
    const QByteArray normalized =
        QMetaObject::normalizedSignature((handler + u'(' + QLatin1String(signature) + u')').toLatin1());
    const int index = root->metaObject()->indexOfMethod(normalized.constData());
    if (index < 0)
        throwInvalidPropertyValue();
    binding.m_target = root;
    binding.m_method = root->metaObject()->method(index);
    return binding;
}

void EventBinding::invoke(QObject* sender) const
{
    if (!isBound())
        return;
    guardedCall([&] { m_method.invoke(m_target.data(), Qt::DirectConnection, Q_ARG(QObject*, sender)); });
}

void EventBinding::invoke(QObject* sender, QChar* key) const
{
    if (!isBound())
        return;
    guardedCall([&] {
        m_method.invoke(m_target.data(), Qt::DirectConnection, Q_ARG(QObject*, sender), Q_ARG(QChar*, key));
    });
}

} // namespace quilmo::platform
