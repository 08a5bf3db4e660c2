// SPDX-License-Identifier: GPL-3.0-or-later
#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace quilmo::platform {

void applyQtTranslations(ModuleHandle module)
{
    static QTranslator* installed = nullptr;
    if (installed != nullptr) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    QByteArray locale;
    if (!ResourceModules::instance().findResource(module, QStringLiteral("QTLOCALE"), &locale))
        return;
    const QString name = QString::fromLatin1(locale.trimmed());
    if (name.isEmpty() || name.size() > 16)
        return;
    auto* translator = new QTranslator;
    if (translator->load(QStringLiteral("qtbase_") + name,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
        QCoreApplication::installTranslator(translator)) {
        installed = translator;
    } else {
        delete translator;
    }
}

} // namespace quilmo::platform
