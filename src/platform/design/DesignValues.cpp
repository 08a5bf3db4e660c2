// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignValues.h"

#include "Colors.h"
#include "Exception.h"
#include "PlatformTexts.h"

namespace quilmo::platform {

void throwInvalidPropertyValue()
{
    throw Exception(platformText(kErrInvalidPropertyValue));
}

int checkedRange(int value, int minimum, int maximum)
{
    if (value < minimum || value > maximum)
        throwInvalidPropertyValue();
    return value;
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
