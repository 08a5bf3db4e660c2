// SPDX-License-Identifier: GPL-3.0-or-later
// Language modules are files anyone can put beside the program: loading one,
// looking resources up in it and reading its string table must give the
// entries, a missing resource or a failed load, never a fault.

#include "ResourceModule.h"
#include "StringTable.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <unistd.h>

using namespace quilmo::platform;

namespace {

// The module is loaded through its file, as the program loads one; the name
// has a '/' so no search path is involved.
const QString& moduleFile()
{
    static const QString path = [] {
        const QByteArray dir = qgetenv("TMPDIR");
        return QString::fromLocal8Bit(dir.isEmpty() ? QByteArray("/tmp") : dir) +
               QStringLiteral("/fuzz_module_%1.dll").arg(::getpid());
    }();
    return path;
}

void setUpOnce()
{
    static int argc = 1;
    static char name[] = "fuzz_module";
    static char* argv[] = {name, nullptr};
    static const bool done = [] {
        new QCoreApplication(argc, argv);
        std::atexit([] { QFile::remove(moduleFile()); });
        return true;
    }();
    (void)done;
}

// Messages are formats filled in with a file name or a count: a
// translation's stray directive must be an error, not a fault.
void formatEveryMessage(const quilmo::StringTable& strings)
{
    for (std::uint16_t id = 65184; id != 0; ++id) {
        if (const std::string* message = strings.find(id)) {
            quilmo::truncateUtf8(*message, 40);
            try {
                quilmo::formatString(*message, {"C:\\Work\\quilmo.ini", "46"});
            } catch (const quilmo::FormatError&) {
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUpOnce();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const quilmo::StringTable direct = quilmo::StringTable::parse(text);
    formatEveryMessage(direct);

    {
        QFile file(moduleFile());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) !=
                static_cast<qint64>(size))
            std::abort();
    }
    ResourceModules& modules = ResourceModules::instance();
    const ModuleHandle module = modules.load(moduleFile());
    if (module == 0)
        return 0;
    if (modules.load(moduleFile()) != module || modules.referenceCount(module) != 2)
        std::abort();
    modules.release(module);
    // The file is read whole at load: later changes to it reach nothing.
    QFile::remove(moduleFile());
    QByteArray resource;
    for (const char* name : {"TFORM1", "tform2", "STRINGS", "logo.gif", "missing", ""})
        modules.findResource(module, QString::fromLatin1(name), &resource);
    formatEveryMessage(modules.stringTable(module));
    if (!modules.release(module) || modules.isLoaded(module))
        std::abort();
    return 0;
}
