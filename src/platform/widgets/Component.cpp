/*
 * Turns the names and values of a parsed design into live components, event handlers and typed
 * property values. A class name goes through the registry to a factory, the new component enters
 * its owner's list, and handler names are then looked up among the methods of the design's root.
 * The value helpers check the kind first and share one exception for a mismatch, so a caller sees
 * either a usable value or a throw. The registry table is shared by the whole process, and a class
 * must be added before a design that names it is read.
 */
#include "Component.h"

#include "Application.h"
#include "Colors.h"
#include "Exception.h"
#include "PlatformTexts.h"

#include <QHash>

namespace quilmo::platform {

void throwInvalidPropertyValue()
{
    throw Exception(platformText(kErrInvalidPropertyValue));
}

bool EventBinding::bindEvent(EventBinding& binding, const char* event, const DesignProperty& property,
                             const DesignContext& context, const char* signature)
{
    if (!isNamed(property.name, event))
        return false;
    binding = bind(context.root, identifierValue(property.value), signature);
    return true;
}

// An empty handler name is not an error: it gives an unbound binding, whose invoke does nothing.
// Any other name needs a non-null root.
EventBinding EventBinding::bind(TComponent* root, const QString& handler, const char* signature)
{
    EventBinding binding;
    binding.m_name = handler;
    if (handler.isEmpty())
        return binding;
    // The lookup compares whole signatures as text, so the name and parameters are joined and
    // normalised first: "OpenClick" with "QObject*" becomes "OpenClick(QObject*)". Unlike property
    // names, the handler's name must match in case.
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

// The direct call finishes before this returns, so the caller can read back through key whatever
// the handler wrote there.
void EventBinding::invoke(QObject* sender, QChar* key) const
{
    if (!isBound())
        return;
    guardedCall([&] {
        m_method.invoke(m_target.data(), Qt::DirectConnection, Q_ARG(QObject*, sender), Q_ARG(QChar*, key));
    });
}

TComponent::TComponent(TComponent* owner) : QObject(owner), m_owner(owner)
{
    if (owner != nullptr)
        owner->m_components.append(this);
}

TComponent::~TComponent()
{
    // The owned components are QObject children and go after this.
    for (TComponent* component : m_components)
        component->m_owner = nullptr;
    // Leaves no dangling pointer in the owner when a component is deleted first. When the owner
    // goes first it has already cleared m_owner, because its list is gone by the time this runs.
    if (m_owner != nullptr)
        m_owner->m_components.removeOne(this);
}

TComponent* TComponent::findComponent(const QString& name) const
{
    // Unnamed components have an empty objectName, so an empty search would otherwise find the
    // first of them.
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

namespace {

QHash<QString, ComponentRegistry::Factory>& factories()
{
    // Built on first use, so a registration made during static initialisation finds the table
    // ready whatever the order of the source files.
    static QHash<QString, ComponentRegistry::Factory> table;
    return table;
}

} // namespace

void ComponentRegistry::add(const QString& className, Factory factory)
{
    // Keys are stored in lower case to match create. Adding a name again replaces its earlier
    // factory.
    factories().insert(className.toLower(), std::move(factory));
}

TComponent* ComponentRegistry::create(const QString& className, TComponent* owner)
{
    const auto it = factories().constFind(className.toLower());
    return it == factories().constEnd() ? nullptr : (*it)(owner);
}

qint64 integerValue(const DesignValue& value)
{
    if (value.kind != DesignValue::Kind::Integer)
        throwInvalidPropertyValue();
    return value.integer;
}

bool booleanValue(const DesignValue& value)
{
    const QString name = identifierValue(value);
    if (name.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (name.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    throwInvalidPropertyValue();
}

QString stringValue(const DesignValue& value)
{
    if (value.kind != DesignValue::Kind::String)
        throwInvalidPropertyValue();
    return value.text;
}

QString identifierValue(const DesignValue& value)
{
    if (value.kind != DesignValue::Kind::Identifier)
        throwInvalidPropertyValue();
    return value.text;
}

QStringList setValue(const DesignValue& value)
{
    if (value.kind != DesignValue::Kind::Set)
        throwInvalidPropertyValue();
    return value.setMembers;
}

QStringList stringListValue(const DesignValue& value)
{
    if (value.kind != DesignValue::Kind::List)
        throwInvalidPropertyValue();
    QStringList strings;
    for (const DesignValue& item : value.list)
        strings.append(stringValue(item));
    return strings;
}

qint32 colorValue(const DesignValue& value)
{
    // Keeps the low 32 bits, so a colour with its top bit set turns negative: 4278190085
    // (0xFF000005) becomes -16777211.
    if (value.kind == DesignValue::Kind::Integer)
        return static_cast<qint32>(value.integer);
    if (const auto color = colorFromName(identifierValue(value)))
        return *color;
    throwInvalidPropertyValue();
}

QByteArray pictureData(const DesignValue& value, const DesignContext& context)
{
    const QString entry = stringValue(value);
    QByteArray data;
    if (!ResourceModules::instance().findResource(context.module, entry, &data))
        throw Exception(platformText(kErrPictureNotFound, entry));
    return data;
}

} // namespace quilmo::platform
