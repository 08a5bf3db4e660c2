#pragma once

#include "DesignParser.h"
#include "ResourceModule.h"

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <functional>

namespace quilmo::platform {

class TComponent;

// What a property needs while a design is read: the window being read (for
// handlers and component references) and the module the design came from
// (for the pictures it names).
struct DesignContext
{
    TComponent* root = nullptr;
    ModuleHandle module = 0;
};

// A handler bound by name when a design is read: a method of the window whose
// name the design gives. Calling it routes any error to the application's
// error box, so an error in a handler never leaves the event loop.
class EventBinding
{
public:
    // Binds `handler` of `root`, whose parameters must be `signature` (for
    // example "QObject*"). Throws when the window has no such method.
    static EventBinding bind(TComponent* root, const QString& handler, const char* signature);
    // When the design property is the event `event` (compared case-blind),
    // binds the handler it names into `binding` and answers true; any other
    // property is left alone and answers false.
    static bool bindEvent(EventBinding& binding, const char* event, const DesignProperty& property,
                          const DesignContext& context, const char* signature = "QObject*");

    bool isBound() const { return m_target && m_method.isValid(); }
    QString handlerName() const { return m_name; }
    void invoke(QObject* sender) const;
    void invoke(QObject* sender, QChar* key) const;

private:
    QPointer<QObject> m_target;
    QMetaMethod m_method;
    QString m_name;
};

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

// Creates components from the class names in designs.
class ComponentRegistry
{
public:
    using Factory = std::function<TComponent*(TComponent* owner)>;
    static void add(const QString& className, Factory factory);
    template <typename T> static void add(const QString& className)
    {
        add(className, [](TComponent* owner) { return new T(owner); });
    }
    // nullptr when no class of that name is registered.
    static TComponent* create(const QString& className, TComponent* owner);
};

// Property value helpers: each throws Exception("Invalid property value")
// when the value is of another kind.
qint64 integerValue(const DesignValue& value);
bool booleanValue(const DesignValue& value);
QString stringValue(const DesignValue& value);
QString identifierValue(const DesignValue& value);
QStringList setValue(const DesignValue& value);
QStringList stringListValue(const DesignValue& value);
// An integer, or a colour name such as clBtnFace.
qint32 colorValue(const DesignValue& value);
// A picture named by a design: the module entry's bytes; throws when missing.
QByteArray pictureData(const DesignValue& value, const DesignContext& context);

[[noreturn]] void throwInvalidPropertyValue();

// Property, value and class names in designs compare case-blind.
inline bool isNamed(const QString& name, const char* expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

// The value's position among the names, compared case-blind; throws the
// invalid-value error for any other name.
template <std::size_t N> int enumValue(const DesignValue& value, const char* const (&names)[N])
{
    const QString name = identifierValue(value);
    for (std::size_t i = 0; i < N; ++i) {
        if (isNamed(name, names[i]))
            return static_cast<int>(i);
    }
    throwInvalidPropertyValue();
}

} // namespace quilmo::platform
