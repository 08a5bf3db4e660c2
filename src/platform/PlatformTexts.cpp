#include "PlatformTexts.h"

#include "ModuleRecords.h"
#include "StringTable.h"

namespace quilmo::platform {

namespace {

// Texts are cut as the program's messages are: a module's text, or a name
// from a design quoted in an error, of megabytes would freeze the box that
// lays it out.
constexpr std::size_t kMaxTextLength = 1023;

QString cut(const QString& text)
{
    if (static_cast<std::size_t>(text.size()) <= kMaxTextLength)
        return text;
    return QString::fromStdString(truncateUtf8(text.toStdString(), kMaxTextLength));
}

} // namespace

QString platformText(quint16 id)
{
    // A language module that lacks one of these texts, or holds it empty or
    // not as UTF-8, would leave a button or an error box blank or garbled:
    // the program's own wording stands in for it.
    const ResourceModules& modules = ResourceModules::instance();
    const std::string* text = modules.stringTable(currentResourceModule()).find(id);
    if (text == nullptr || text->empty() ||
        !QByteArrayView(text->data(), qsizetype(text->size())).isValidUtf8())
        text = modules.stringTable(HInstance()).find(id);
    return text == nullptr ? QString() : QString::fromStdString(truncateUtf8(*text, kMaxTextLength));
}

namespace {

QString substitute(QString format, std::initializer_list<QString> arguments)
{
    QString result;
    auto next = arguments.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() && format[i + 1] == u's' && next != arguments.end()) {
            result += cut(*next++);
            ++i;
        } else {
            result += format[i];
        }
    }
    return cut(result);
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
