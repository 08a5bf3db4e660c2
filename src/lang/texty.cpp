#include "texty.h"

#include "StringTable.h"

#include <QFile>

namespace quilmo {

namespace {

// Until the module layer lands the program's own string table is the only
// one: a resource compiled into the executable.
const StringTable& programStringTable()
{
    static const StringTable table = [] {
        QFile file(QStringLiteral(":/quilmo/en/STRINGS"));
        if (!file.open(QIODevice::ReadOnly))
            return StringTable();
        const QByteArray text = file.readAll();
        return StringTable::parse(std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    }();
    return table;
}

} // namespace

QString LoadMessage(quint16 id)
{
    const std::string* text = programStringTable().find(id);
    if (text == nullptr)
        return QString();
    return QString::fromStdString(truncateUtf8(*text, kMaxMessageLength));
}

QString formatMessage(quint16 id, const QString& argument)
{
    const QByteArray format = LoadMessage(id).toUtf8();
    const QByteArray value = argument.toUtf8();
    return QString::fromStdString(formatString(std::string_view(format.constData(), format.size()),
                                               {std::string_view(value.constData(), value.size())}));
}

} // namespace quilmo
