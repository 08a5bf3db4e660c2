// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformTexts.h"

#include "ModuleRecords.h"
#include "StringTable.h"

namespace quilmo::platform {

namespace {

// Texts are cut as the program's messages are: a module's text, or a name
// from a design quoted in an error, of megabytes would freeze the box that
// lays it out.
constexpr std::size_t kMaxTextLength = 1023;

std::string cut(const QString& text)
{
    return truncateUtf8(text.toStdString(), kMaxTextLength);
}

// A module's stray directive stays in the text as written: these texts build
// the error messages, so formatting one must never fail.
QString formatText(quint16 id, std::initializer_list<std::string_view> arguments)
{
    const std::string text =
        formatString(platformText(id).toStdString(), arguments, UnfilledDirective::KeepAsWritten);
    return QString::fromStdString(truncateUtf8(text, kMaxTextLength));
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

QString platformText(quint16 id, const QString& argument)
{
    return formatText(id, {cut(argument)});
}

QString platformText(quint16 id, const QString& first, const QString& second)
{
    return formatText(id, {cut(first), cut(second)});
}

} // namespace quilmo::platform
