// SPDX-License-Identifier: GPL-3.0-or-later
#include "texty.h"

#include "ModuleRecords.h"
#include "StringTable.h"

namespace quilmo {

QString LoadMessage(quint16 id)
{
    using namespace quilmo::platform;
    // An unknown identifier gives a null pointer here and an empty text to the caller.
    const std::string* text = ResourceModules::instance().stringTable(currentResourceModule()).find(id);
    if (text == nullptr)
        return QString();
    return QString::fromStdString(truncateUtf8(*text, kMaxMessageLength));
}

QString formatMessage(quint16 id, const QString& argument)
{
    // The views passed to formatString own nothing, so both byte arrays are named locals that
    // outlive the call. An unknown identifier arrives as an empty format.
    const QByteArray format = LoadMessage(id).toUtf8();
    const QByteArray value = argument.toUtf8();
    return QString::fromStdString(formatString(std::string_view(format.constData(), format.size()),
                                               {std::string_view(value.constData(), value.size())}));
}

} // namespace quilmo
