// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignProperties.h"

#include "DesignValues.h"

#include <QHash>
#include <QMetaClassInfo>
#include <QMetaEnum>
#include <QMetaProperty>

#include <limits>

namespace quilmo::platform {

namespace {

// Sets a component's Q_PROPERTYs from parsed design values through Qt's meta-object system.
// writeDesignProperty() finds the property in a table kept per class, valueFor() converts the
// value to the property's type, and the meta-object writes it. A name without a property is looked
// up in the ignored lists. Names go through lookupKey() both when the table is filled and when it
// is searched, so the two always match.
QString lookupKey(QString name)
{
    return name.remove(u'.').toLower();
}

// The properties a class declares beyond QObject's, by lower-cased name.
const QHash<QString, int>& propertiesOf(const QMetaObject* type)
{
    // Filled once for each class and kept. The returned reference is good only until another class
    // is inserted, as that can move the entries.
    static QHash<const QMetaObject*, QHash<QString, int>> classes;
    auto it = classes.find(type);
    if (it == classes.end()) {
        QHash<QString, int> names;
        // Starting past QObject's own count leaves objectName out. Indices run from base to
        // derived class, so where two names give one key the derived class's property wins.
        for (int i = QObject::staticMetaObject.propertyCount(); i < type->propertyCount(); ++i)
            names.insert(lookupKey(QString::fromLatin1(type->property(i).name())), i);
        it = classes.insert(type, names);
    }
    return *it;
}

// Takes the first key that matches when case is ignored; an unknown key throws, so no caller gets
// a default.
int enumKeyValue(const QMetaEnum& enumeration, const QString& key)
{
    for (int i = 0; i < enumeration.keyCount(); ++i) {
        if (key.compare(QLatin1String(enumeration.key(i)), Qt::CaseInsensitive) == 0)
            return enumeration.value(i);
    }
    throwInvalidPropertyValue();
}

int intValue(const DesignValue& value)
{
    const qint64 number = integerValue(value);
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max())
        throwInvalidPropertyValue();
    return static_cast<int>(number);
}

// An enumeration's or a set's value as the property's own type.
QVariant enumVariant(const QMetaProperty& target, int number)
{
    // QVariant copies as many bytes as the type has from the address of an int, so an enumeration
    // of another size is refused.
    if (target.metaType().sizeOf() != sizeof(int))
        throwInvalidPropertyValue();
    return QVariant(target.metaType(), &number);
}

QVariant valueFor(const QMetaProperty& target, const DesignValue& value)
{
    // Flags come first because isEnumType() is true for them as well. Keys are joined bit by bit:
    // two keys worth 1 and 4 give 5, and an empty set gives 0.
    if (target.isFlagType()) {
        int bits = 0;
        for (const QString& key : setValue(value))
            bits |= enumKeyValue(target.enumerator(), key);
        return enumVariant(target, bits);
    }
    if (target.isEnumType()) {
        // Designs may also store an enumeration's number.
        if (value.kind == DesignValue::Kind::Integer)
            return enumVariant(target, intValue(value));
        return enumVariant(target, enumKeyValue(target.enumerator(), identifierValue(value)));
    }
    switch (target.metaType().id()) {
    case QMetaType::Bool:
        return booleanValue(value);
    case QMetaType::Int:
        // TColor is a plain qint32, so the meta type can't tell a colour from a number; only
        // "Color" in the property's name does. An int property named that way accepts colour
        // values.
        if (QLatin1String(target.name()).contains(QLatin1String("Color"), Qt::CaseInsensitive))
            return colorValue(value);
        return intValue(value);
    case QMetaType::UChar:
        // The range is checked before the cast, which would turn 256 into 0.
        return QVariant::fromValue(static_cast<uchar>(checkedRange(intValue(value), 0, 255)));
    case QMetaType::LongLong:
        return integerValue(value);
    case QMetaType::QString:
        return stringValue(value);
    case QMetaType::QStringList:
        return stringListValue(value);
    default:
        throwInvalidPropertyValue();
    }
}

} // namespace

// A property a class and its bases list in their "IgnoredDesignProperties"
// class information: designs carry it, nothing here uses it.
bool isIgnored(const QMetaObject* type, const QString& name)
{
    // The count takes in the base classes, so a class that lists names of its own still ignores
    // those of its bases.
    for (int i = 0; i < type->classInfoCount(); ++i) {
        const QMetaClassInfo info = type->classInfo(i);
        if (qstrcmp(info.name(), "IgnoredDesignProperties") != 0)
            continue;
        const QStringList names = QString::fromLatin1(info.value()).split(u',', Qt::SkipEmptyParts);
        for (const QString& ignored : names) {
            if (ignored.trimmed().compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool writeDesignProperty(QObject* component, const DesignProperty& property)
{
    const QMetaObject* type = component->metaObject();
    const QHash<QString, int>& properties = propertiesOf(type);
    // A real property wins over an ignored name, since the ignored lists are read only when this
    // search fails.
    const auto found = properties.constFind(lookupKey(property.name));
    if (found == properties.constEnd())
        return isIgnored(type, property.name);
    const QMetaProperty target = type->property(*found);
    // A read-only property is answered like a missing one, with false, not with the invalid-value
    // error.
    if (!target.isWritable())
        return false;
    if (!target.write(component, valueFor(target, property.value)))
        throwInvalidPropertyValue();
    return true;
}

} // namespace quilmo::platform
