// SPDX-License-Identifier: GPL-3.0-or-later
#include "Reader.h"

#include "Component.h"
#include "ComponentRegistry.h"
#include "DesignLimits.h"
#include "DesignParser.h"
#include "DesignProperties.h"
#include "DesignValues.h"
#include "Exception.h"
#include "PlatformTexts.h"

#include <QPointer>

namespace quilmo::platform {

TReader::TReader(const QByteArray& design, ModuleHandle module) : m_design(design), m_module(module) {}

TReader::~TReader() = default;

void TReader::ReadPrefix(int& flags, int& childPos)
{
    flags = m_current->flags;
    childPos = (flags & ffChildPos) ? m_current->childPos : 0;
}

TComponent* TReader::ReadRootComponent(TComponent* root)
{
    const DesignNode design = parseDesign(m_design);
    const PictureBudget budget;
    m_root = root;
    m_loaded.clear();
    // The window's own entry: its class name in the design is not looked at.
    readProperties(design, root);
    m_loaded.append(root);
    for (const DesignNode& child : design.children)
        readComponent(child, root);
    // Components read so far keep what they got even when a later entry
    // fails; the notification goes only to a fully read design.
    QList<QPointer<TComponent>> loaded;
    for (TComponent* component : m_loaded)
        loaded.append(component);
    for (const QPointer<TComponent>& component : loaded) {
        if (component)
            component->Loaded();
    }
    return root;
}

void TReader::readComponent(const DesignNode& node, TComponent* parent)
{
    m_current = &node;
    int flags = 0;
    int childPos = 0;
    ReadPrefix(flags, childPos);

    TComponent* component = nullptr;
    if (flags & ffInherited) {
        component = m_root->findComponent(node.name);
        if (component == nullptr)
            throw Exception(platformText(kErrAncestorNotFound, node.name));
        if ((flags & ffChildPos) && parent != m_root)
            parent->insertChild(component, childPos);
    } else {
        if (!node.name.isEmpty() && m_root->findComponent(node.name) != nullptr)
            throw Exception(platformText(kErrDuplicateName, node.name));
        component = ComponentRegistry::create(node.className, m_root);
        if (component == nullptr)
            throw Exception(platformText(kErrClassNotFound, node.className));
        component->setName(node.name);
        parent->insertChild(component, (flags & ffChildPos) ? childPos : -1);
    }
    readProperties(node, component);
    m_loaded.append(component);
    for (const DesignNode& child : node.children)
        readComponent(child, component);
}

void TReader::readProperties(const DesignNode& node, TComponent* component)
{
    const DesignContext context{m_root, m_module};
    for (const DesignProperty& property : node.properties) {
        // A window made in code has no name of its own; the design's names it.
        const QString owner = component->Name().isEmpty() ? node.name : component->Name();
        const QString where = owner + u'.' + property.name;
        bool known = false;
        try {
            known =
                component->setDesignProperty(property, context) || writeDesignProperty(component, property);
        } catch (const Exception& error) {
            throw Exception(platformText(kErrReadingProperty, where, error.message()));
        }
        if (!known)
            throw Exception(
                platformText(kErrReadingProperty, where, platformText(kErrPropertyNotFound, property.name)));
    }
}

} // namespace quilmo::platform
