// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignContext.h"
#include "DesignTree.h"

#include <QList>
#include <QObject>

namespace quilmo::platform {

// The base of everything a design creates or configures. Owned components are
// QObject children of their owner (the window); the name is the objectName.
class TComponent : public QObject
{
    Q_OBJECT
    // Bookkeeping the designs carry but nothing here uses.
    Q_CLASSINFO("IgnoredDesignProperties",
                "Tag,DesignSize,ExplicitLeft,ExplicitTop,ExplicitWidth,ExplicitHeight")

public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    QString Name() const { return objectName(); }
    void setName(const QString& name) { setObjectName(name); }
    TComponent* owner() const { return m_owner; }
    const QList<TComponent*>& components() const { return m_components; }
    // Case-blind, among the components this one owns.
    TComponent* findComponent(const QString& name) const;
    template <typename T> T* component(const QString& name) const
    {
        return qobject_cast<T*>(findComponent(name));
    }

    // Assigns one property of a design that is more than a value (fonts,
    // collections, pictures, handlers). Returns false when the component
    // has no such property, and the Q_PROPERTYs are tried next; throws
    // Exception for a value it can't take.
    virtual bool setDesignProperty(const DesignProperty& property, const DesignContext& context);
    // A component entry nested in this one's entry: a control placed inside
    // this container. Returns false when this component cannot hold it.
    virtual bool insertChild(TComponent* child, int position);
    // The after-loading notification, once a whole design has been read.
    virtual void Loaded() {}

private:
    TComponent* m_owner = nullptr;
    QList<TComponent*> m_components;
};

} // namespace quilmo::platform
