#include "PlatformTexts.h"

#include "ModuleRecords.h"
#include "StringTable.h"

namespace quilmo::platform {

QString platformText(quint16 id)
{
    // A language module that lacks one of these texts would leave a button
    // or an error box blank: the program's own wording stands in for it.
    const ResourceModules& modules = ResourceModules::instance();
    const std::string* text = modules.stringTable(currentResourceModule()).find(id);
    if (text == nullptr)
        text = modules.stringTable(HInstance()).find(id);
    return text == nullptr ? QString() : QString::fromStdString(*text);
}

namespace {

QString substitute(QString format, std::initializer_list<QString> arguments)
{
    QString result;
    auto next = arguments.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next != arguments.end()) {
            result += *next++;
            ++i;
        } else {
            result += format[i];
        }
    }
    return result;
}

} // namespace

QString platformText(quint16 id, const QString& argument)
{
    return substitute(platformText(id), {argument});
}

QString platformText(quint16 id, const QString& first, const QString& second)
{
    return substitute(platformText(id), {first, second});
}

} // namespace quilmo::platform
