// SPDX-License-Identifier: GPL-3.0-or-later
#include "Component.h"

namespace quilmo::platform {

// Links each component and its owner both ways: the constructor appends to the owner's list in
// creation order, the destructor takes the component out again, and findComponent() searches that
// list.
TComponent::TComponent(TComponent* owner) : QObject(owner), m_owner(owner)
{
    if (owner != nullptr)
        owner->m_components.append(this);
}

// Clearing the children's m_owner first matters: ~QObject deletes them once m_components is gone,
// and their destructors would otherwise call removeOne() on it.
TComponent::~TComponent()
{
    // The owned components are QObject children and go after this.
    for (TComponent* component : m_components)
        component->m_owner = nullptr;
    if (m_owner != nullptr)
        m_owner->m_components.removeOne(this);
}

TComponent* TComponent::findComponent(const QString& name) const
{
    // Unnamed components have an empty objectName, so an empty search would match the first of
    // them.
    if (name.isEmpty())
        return nullptr;
    for (TComponent* component : m_components) {
        if (component->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return component;
    }
    return nullptr;
}

bool TComponent::setDesignProperty(const DesignProperty&, const DesignContext&)
{
    return false;
}

bool TComponent::insertChild(TComponent*, int)
{
    return false;
}

} // namespace quilmo::platform
