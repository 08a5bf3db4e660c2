// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResourceModule.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <zip.h>

#include <optional>

namespace quilmo::platform {

namespace {

// Language modules are a few hundred KiB; the limits only keep a wrong or
// hostile file from exhausting memory (an entry may inflate far beyond its
// stored size).
constexpr qint64 maxModuleSize = qint64(256) << 20;
constexpr zip_uint64_t maxEntrySize = zip_uint64_t(64) << 20;

struct ZipDiscard
{
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct ZipFileClose
{
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipDiscard>;
using ZipFilePtr = std::unique_ptr<zip_file_t, ZipFileClose>;

// Reads one entry whole. libzip checks the CRC when the last byte has been
// read, so the data counts only after a read that hits the end cleanly; the
// extra byte asked for catches an entry that inflates past its stated size.
bool readEntry(zip_t* archive, zip_uint64_t index, QByteArray* data)
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE) ||
        stat.size > maxEntrySize)
        return false;
    ZipFilePtr file(zip_fopen_index(archive, index, 0));
    if (!file)
        return false;

    const auto size = static_cast<qsizetype>(stat.size);
    QByteArray buffer(size + 1, Qt::Uninitialized);
    qsizetype total = 0;
    for (;;) {
        const zip_int64_t n =
            zip_fread(file.get(), buffer.data() + total, zip_uint64_t(buffer.size() - total));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        total += static_cast<qsizetype>(n);
        if (total > size)
            return false;
    }
    if (total != size)
        return false;
    if (data) {
        buffer.truncate(size);
        *data = std::move(buffer);
    }
    return true;
}

} // namespace

struct ResourceModules::Module
{
    QString path;
    // The archive reads from this copy, never from the file, so a file changed
    // or removed after loading can't disturb the reads.
    QByteArray bytes;
    ZipPtr archive;
    // Lower-cased (ASCII) entry name -> index; the first of names that differ
    // only in case wins.
    QHash<QByteArray, zip_uint64_t> entries;
    int references = 1;
    std::optional<quilmo::StringTable> strings;

    static std::unique_ptr<Module> open(QString path, QByteArray bytes);
};

std::unique_ptr<ResourceModules::Module> ResourceModules::Module::open(QString path, QByteArray bytes)
{
    // libzip takes an empty file for an empty archive; as a module it is just
    // a broken file.
    if (bytes.isEmpty())
        return nullptr;

    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &error);
    if (!source) {
        zip_error_fini(&error);
        return nullptr;
    }
    // No ZIP_CHECKCONS: the archives the build packs (cmake -E tar) give the
    // uncompressed size in a local header that defers its CRC to a data
    // descriptor, which that check rejects. Nothing is lost: every read is
    // checked against the central directory's CRC and size.
    ZipPtr archive(zip_open_from_source(source, ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        zip_source_free(source);
        return nullptr;
    }

    auto module = std::make_unique<Module>();
    module->path = std::move(path);
    module->bytes = std::move(bytes);
    module->archive = std::move(archive);

    const zip_int64_t count = zip_get_num_entries(module->archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(module->archive.get(), zip_uint64_t(i), 0);
        if (!name || !*name)
            continue;
        const QByteArray key = QByteArray(name).toLower();
        if (key.endsWith('/'))
            continue;
        if (!module->entries.contains(key))
            module->entries.insert(key, zip_uint64_t(i));
    }
    return module;
}

ResourceModules::ResourceModules() = default;
ResourceModules::~ResourceModules() = default;

ResourceModules& ResourceModules::instance()
{
    static ResourceModules modules;
    return modules;
}

ModuleHandle ResourceModules::registerProgramModule(const QString& programPath, const QByteArray& zipData)
{
    if (m_program)
        return m_program;
    auto module = Module::open(QDir::cleanPath(programPath), zipData);
    if (!module)
        return 0;
    m_programPath = module->path;
    m_program = add(std::move(module));
    return m_program;
}

ModuleHandle ResourceModules::add(std::unique_ptr<Module> module)
{
    const ModuleHandle handle = ++m_lastHandle;
    m_modules.emplace(handle, std::move(module));
    return handle;
}

namespace {

// The file of that name in the folder: the exact name first, else one whose
// name differs only in case, as module names compare on the platform the
// settings files come from ("slovak.dll" typed by hand finds SLOVAK.DLL).
QString findInFolder(const QString& folder, const QString& name)
{
#ifndef _WIN32
    // Windows opens any case of the name as the file, so there the name the
    // folder holds comes from its listing, and a module loaded as
    // "slovak.dll" is the one loaded as SLOVAK.DLL.
    const QString exact = folder + QLatin1Char('/') + name;
    if (QFileInfo(exact).isFile())
        return exact;
#endif
    const QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    for (const QString& file : files) {
        if (file.compare(name, Qt::CaseInsensitive) == 0)
            return folder + QLatin1Char('/') + file;
    }
    return {};
}

} // namespace

QString ResourceModules::resolve(const QString& fileName) const
{
    if (fileName.contains(QLatin1Char('/'))) {
        const QFileInfo given(fileName);
        const QString found = findInFolder(given.path(), given.fileName());
        return found.isEmpty() ? fileName : found;
    }

    QStringList folders;
    if (!m_programPath.isEmpty()) {
        const QString programFolder = QFileInfo(m_programPath).absolutePath();
        folders << programFolder << QDir::cleanPath(programFolder + QStringLiteral("/../share/quilmo"));
    }
    folders << QDir::currentPath();
    for (const QString& folder : std::as_const(folders)) {
        if (const QString found = findInFolder(folder, fileName); !found.isEmpty())
            return found;
    }
    return {};
}

ModuleHandle ResourceModules::load(const QString& fileName)
{
    if (fileName.isEmpty())
        return 0;

    const auto addReference = [this](ModuleHandle handle) {
        ++m_modules.at(handle)->references;
        return handle;
    };

    if (m_program && QDir::cleanPath(fileName) == m_programPath)
        return addReference(m_program);

    const QString path = resolve(fileName);
    if (path.isEmpty())
        return 0;
    // FIFOs and devices are not files: reading one could block or never end.
    const QFileInfo info(path);
    if (!info.isFile())
        return 0;
    const QString canonical = info.canonicalFilePath();
    if (canonical.isEmpty())
        return 0;

    if (m_program && canonical == QFileInfo(m_programPath).canonicalFilePath())
        return addReference(m_program);
    for (const auto& [handle, module] : m_modules) {
        if (handle != m_program && module->path == canonical)
            return addReference(handle);
    }

    // Checked again on the opened file: the name may have been swapped for
    // a FIFO since.
    const std::optional<QByteArray> bytes = readRegularFile(canonical, maxModuleSize);
    if (!bytes)
        return 0;

    auto module = Module::open(canonical, *bytes);
    return module ? add(std::move(module)) : 0;
}

bool ResourceModules::release(ModuleHandle handle)
{
    const auto it = m_modules.find(handle);
    if (it == m_modules.end())
        return false;
    if (handle == m_program) {
        // Its resources back the program's own windows and texts for the
        // whole run, whatever the callers' counting.
        if (it->second->references > 1)
            --it->second->references;
        return true;
    }
    if (--it->second->references == 0)
        m_modules.erase(it);
    return true;
}

const ResourceModules::Module* ResourceModules::module(ModuleHandle handle) const
{
    const auto it = m_modules.find(handle);
    return it == m_modules.end() ? nullptr : it->second.get();
}

int ResourceModules::referenceCount(ModuleHandle handle) const
{
    const Module* m = module(handle);
    return m ? m->references : 0;
}

bool ResourceModules::isLoaded(ModuleHandle handle) const
{
    return module(handle) != nullptr;
}

QString ResourceModules::fileName(ModuleHandle handle) const
{
    const Module* m = module(handle);
    return m ? m->path : QString();
}

bool ResourceModules::findResource(ModuleHandle handle, const QString& name, QByteArray* data) const
{
    const Module* m = module(handle);
    if (!m)
        return false;
    const auto it = m->entries.constFind(name.toUtf8().toLower());
    if (it == m->entries.constEnd())
        return false;
    return readEntry(m->archive.get(), it.value(), data);
}

const quilmo::StringTable& ResourceModules::stringTable(ModuleHandle handle) const
{
    static const quilmo::StringTable empty;
    const auto it = m_modules.find(handle);
    if (it == m_modules.end())
        return empty;
    Module& m = *it->second;
    if (!m.strings) {
        QByteArray text;
        m.strings =
            findResource(handle, QStringLiteral("STRINGS"), &text)
                ? quilmo::StringTable::parse(std::string_view(text.constData(), std::size_t(text.size())))
                : quilmo::StringTable();
    }
    return *m.strings;
}

void ResourceModules::resetForTests()
{
    for (auto it = m_modules.begin(); it != m_modules.end();) {
        if (it->first == m_program) {
            it->second->references = 1;
            ++it;
        } else {
            it = m_modules.erase(it);
        }
    }
}

} // namespace quilmo::platform
