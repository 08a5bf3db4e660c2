// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesignContext.h"
#include "DesignTree.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstddef>

namespace quilmo::platform {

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

// The value, when it lies in the range; else the invalid-value error, for
// property writers whose range is narrower than their type's.
int checkedRange(int value, int minimum, int maximum);

// Property, value and class names in designs compare case-blind.
inline bool isNamed(const QString& name, const char* expected)
{
    return name.compare(QLatin1String(expected), Qt::CaseInsensitive) == 0;
}

} // namespace quilmo::platform
