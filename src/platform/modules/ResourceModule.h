// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "StringTable.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>

namespace quilmo::platform {

// A loaded module; 0 is none. Handles are never reused within the process, so
// a stale handle kept after its release can't reach another module.
using ModuleHandle = quint32;

// The process-wide registry of resource modules. A module is a ZIP archive of
// named resources (designs, STRINGS, pictures), opened as data only: nothing
// in it is ever executed. The calls follow the Windows module calls the
// program's behaviour is defined by (LoadLibrary, FreeLibrary, FindResource).
// GUI thread only.
class ResourceModules
{
public:
    static ResourceModules& instance();

    // The program's own module, an archive held in memory, registered under
    // the program's full path. Returns its handle, 0 when the data is not a
    // readable archive. A second call replaces nothing and returns the first
    // call's handle.
    ModuleHandle registerProgramModule(const QString& programPath, const QByteArray& zipData);
    ModuleHandle programModule() const { return m_program; }

    // Loads a module file, or counts one more reference when it is loaded
    // already. The program's own path gives the program's own module. A name
    // without '/' is searched in the program's folder, its data folder
    // (../share/quilmo), then the current directory. Returns 0 for an empty
    // name, a missing file or a file that is not a readable archive.
    ModuleHandle load(const QString& fileName);

    // Drops one reference; the last one closes the module. The program's own
    // module stays open. False for an unknown handle.
    bool release(ModuleHandle handle);

    int referenceCount(ModuleHandle handle) const;
    bool isLoaded(ModuleHandle handle) const;
    QString fileName(ModuleHandle handle) const;

    // Looks for a resource in that module alone; names compare case-blind
    // (ASCII). A damaged entry (bad CRC, truncated, undecodable), a directory
    // entry or an entry over 64 MiB reads as missing.
    bool findResource(ModuleHandle module, const QString& name, QByteArray* data = nullptr) const;

    // The module's STRINGS, parsed on first use and kept while the module is
    // loaded. Empty when the entry is missing or damaged, or the handle unknown.
    const quilmo::StringTable& stringTable(ModuleHandle module) const;

    // Closes every module but the program's own, whose count returns to one.
    void resetForTests();

    ResourceModules(const ResourceModules&) = delete;
    ResourceModules& operator=(const ResourceModules&) = delete;

private:
    struct Module;

    ResourceModules();
    ~ResourceModules();

    QString resolve(const QString& fileName) const;
    ModuleHandle add(std::unique_ptr<Module> module);
    const Module* module(ModuleHandle handle) const;

    std::map<ModuleHandle, std::unique_ptr<Module>> m_modules;
    ModuleHandle m_program = 0;
    ModuleHandle m_lastHandle = 0;
    QString m_programPath;
};

} // namespace quilmo::platform
