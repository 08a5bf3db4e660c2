// SPDX-License-Identifier: GPL-3.0-or-later
#include "ModuleRecords.h"

#include <QCoreApplication>
#include <QFile>

namespace quilmo::platform {

namespace {

TLibModule& programRecord()
{
    static TLibModule record;
    return record;
}

} // namespace

void initProgramModule()
{
    TLibModule& record = programRecord();
    if (record.Instance != 0)
        return;
    QFile archive(QStringLiteral(":/quilmo/program.zip"));
    const QByteArray data = archive.open(QIODevice::ReadOnly) ? archive.readAll() : QByteArray();
    record.Instance =
        ResourceModules::instance().registerProgramModule(QCoreApplication::applicationFilePath(), data);
    record.ResInstance = record.Instance;
}

TLibModule* LibModuleList()
{
    initProgramModule();
    return &programRecord();
}

ModuleHandle HInstance()
{
    initProgramModule();
    return programRecord().Instance;
}

ModuleHandle FindResourceHInstance(ModuleHandle instance)
{
    for (TLibModule* record = LibModuleList(); record != nullptr; record = record->Next) {
        if (record->Instance == instance)
            return record->ResInstance;
    }
    return instance;
}

ModuleHandle currentResourceModule()
{
    return FindResourceHInstance(HInstance());
}

} // namespace quilmo::platform
