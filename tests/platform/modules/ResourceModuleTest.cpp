// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResourceModule.h"
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

// The cmake the build packs modules with, so the reader is tried on the
// archives the program really ships.
#ifndef QUILMO_CMAKE_COMMAND
#error "QUILMO_CMAKE_COMMAND must name the cmake executable"
#endif

using quilmo::platform::ModuleHandle;
using quilmo::platform::ResourceModules;

namespace {

// Builds small ZIP archives, writes them to temporary folders and checks what the shared
// ResourceModules registry makes of them: where it searches, how handles are counted, which
// entries it finds and how it meets damage. The program's own module is registered once from
// memory before the tests; other modules are loaded from files. Each test or data row starts with
// empty folders and ends with a registry reset, so neither files nor handles pass from one to the
// next. Lookups mostly go through resource(), which turns a failed one into a comparable value.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives "<missing>" for a failed lookup, so a missing entry differs from an empty one and a data
// table can expect absence like any other content.
QByteArray resource(ModuleHandle module, const QString& name)
{
    QByteArray data;
    return ResourceModules::instance().findResource(module, name, &data) ? data : QByteArray("<missing>");
}

// Where an entry's stored bytes start: after its local header, whose name and
// extra field lengths sit at offsets 26 and 28.
qsizetype entryDataOffset(const QByteArray& archive, const QByteArray& name)
{
    // Takes the first occurrence as the name in the local header, so the name must not appear
    // earlier in the archive, for example in another entry's content. The fixed part of that
    // header is the 30 bytes before the name.
    const qsizetype nameAt = archive.indexOf(name);
    const qsizetype header = nameAt - 30;
    // The length is little-endian. Going through quint8 keeps a byte above 127 from turning
    // negative where char is signed and spoiling the sum. With a name at 30, seven bytes long, and
    // no extra field, the data starts at 37.
    const auto extra = quint8(archive[header + 28]) | quint8(archive[header + 29]) << 8;
    return nameAt + name.size() + extra;
}

} // namespace

// The registry is one instance for the whole process, so the tests share it and depend on init()
// and cleanup() to part them. The program module is the exception: initTestCase() registers it
// once and it has to outlive every reset.
class ResourceModuleTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bareNamesAreSearched_data();
    void bareNamesAreSearched();
    void loadingAgainSharesTheModule();
    void programPathGivesTheProgramModule_data();
    void programPathGivesTheProgramModule();
    void programModuleIsRegisteredOnce();
    void unreadableFilesFailToLoad_data();
    void unreadableFilesFailToLoad();
    void damagedArchivesNeverGiveWrongData_data();
    void damagedArchivesNeverGiveWrongData();
    void namesCompareCaseBlind_data();
    void namesCompareCaseBlind();
    void lookupsStayInTheirModule();
    void oversizedEntriesReadAsMissing();
    void fileChangedAfterLoadingStillReads();
    void modulesPackedByTheBuildRead();
    void stringTables();

private:
    QString folder(const QString& tag) const;

    // Parent of all folders used here; it is deleted with its content when the test object goes.
    QTemporaryDir m_root;
    // Path the program module is registered under. No test writes a file there, as the module's
    // bytes come from memory.
    QString m_programPath;
};

// The layout matters: the registry is told only the program's path, so it has to find share/quilmo
// as a sibling of bin. A tag other than "program" and "data", in practice "current", gives the
// work folder.
QString ResourceModuleTest::folder(const QString& tag) const
{
    if (tag == QLatin1String("program"))
        return m_root.filePath(QStringLiteral("bin"));
    if (tag == QLatin1String("data"))
        return m_root.filePath(QStringLiteral("share/quilmo"));
    return m_root.filePath(QStringLiteral("work"));
}

// Runs before the first init(), so the program's folder does not exist yet; registering must work
// from the path text and the bytes alone. PROGRAM_ONLY is a name no other loaded module uses,
// which lets later tests recognise this module.
void ResourceModuleTest::initTestCase()
{
    QVERIFY(m_root.isValid());
    m_programPath = folder(QStringLiteral("program")) + QStringLiteral("/quilmo");
    const QByteArray own = makeArchive({
        {"STRINGS", "65232 Own text\n"},
        {"TFORM1", "object Form1: TForm1\nend\n"},
        {"PROGRAM_ONLY", "own"},
    });
    QVERIFY(ResourceModules::instance().registerProgramModule(m_programPath, own) != 0);
}

// Drops what the test loaded, even when it failed halfway and released nothing. Since
// initTestCase() is not run again, the reset must keep the program module.
void ResourceModuleTest::cleanup()
{
    ResourceModules::instance().resetForTests();
}

// Runs before each data row as well. Without the wipe a LANG.DLL left in bin by one row would be
// found first by the next.
void ResourceModuleTest::init()
{
    for (const char* tag : {"program", "data", "current"}) {
        QDir dir(folder(QLatin1String(tag)));
        // On the first run the folders are not there yet; removing a folder that does not exist
        // counts as success.
        QVERIFY(dir.removeRecursively());
        QVERIFY(dir.mkpath(QStringLiteral(".")));
    }
    // Has to come after the loop: the work folder was just deleted and made anew, and the process
    // must stand in the new one for bare and relative names to be looked up there.
    QVERIFY(QDir::setCurrent(folder(QStringLiteral("current"))));
}

// Each of the first rows takes away the folder that won before, so the next in the order program,
// data, current has to answer.
void ResourceModuleTest::bareNamesAreSearched_data()
{
    QTest::addColumn<QStringList>("presentIn");
    QTest::addColumn<QString>("name");     // {data} stands for the data folder
    QTest::addColumn<QString>("expected"); // folder loaded from, empty: fails

    const QStringList all{"program", "data", "current"};
    QTest::newRow("program folder first") << all << "LANG.DLL"
                                          << "program";
    QTest::newRow("data folder second") << QStringList{"data", "current"} << "LANG.DLL"
                                        << "data";
    QTest::newRow("current folder last") << QStringList{"current"} << "LANG.DLL"
                                         << "current";
    QTest::newRow("nowhere") << QStringList{} << "LANG.DLL"
                             << "";
    QTest::newRow("a name in other case finds the file") << all << "lang.dll"
                                                         << "program";
    // The order of the folders holds for inexact matches too: data wins over current although
    // neither file is spelled Lang.Dll.
    QTest::newRow("in other case, folders keep their order") << QStringList{"data", "current"} << "Lang.Dll"
                                                             << "data";
    // The slash makes it a path, so the copy in the program folder is passed over and the one in
    // the work folder is loaded.
    QTest::newRow("relative path is not searched") << all << "./LANG.DLL"
                                                   << "current";
    QTest::newRow("absolute path is taken as given") << all << "{data}/LANG.DLL"
                                                     << "data";
}

void ResourceModuleTest::bareNamesAreSearched()
{
    QFETCH(QStringList, presentIn);
    QFETCH(QString, name);
    QFETCH(QString, expected);

    // Each copy stores the tag of its own folder in FOLDER, so the content read back tells which
    // file was chosen.
    for (const QString& tag : presentIn)
        writeFile(folder(tag) + QStringLiteral("/LANG.DLL"), makeArchive({{"FOLDER", tag.toUtf8()}}));
    // A folder of the module's name must not stop the search.
    if (!presentIn.contains(QStringLiteral("program")))
        QVERIFY(QDir(folder(QStringLiteral("program"))).mkdir(QStringLiteral("LANG.DLL")));
    name.replace(QStringLiteral("{data}"), folder(QStringLiteral("data")));

    auto& modules = ResourceModules::instance();
    const ModuleHandle module = modules.load(name);
    // In the "nowhere" row the only thing called LANG.DLL is the directory in the program folder,
    // and that must not load.
    if (expected.isEmpty()) {
        QCOMPARE(module, 0u);
        return;
    }
    QVERIFY(module != 0);
    QCOMPARE(resource(module, QStringLiteral("FOLDER")), expected.toUtf8());
    // The name reported is the real file's, in its case on disk: asking for lang.dll still gives a
    // path ending in LANG.DLL.
    QCOMPARE(modules.fileName(module),
             QFileInfo(folder(expected) + QStringLiteral("/LANG.DLL")).canonicalFilePath());
}

// Loads one file by bare name, by full path and through a link. Modules are told apart by the file
// they come from, not by the name asked for, so all three give one handle with a count of 3.
void ResourceModuleTest::loadingAgainSharesTheModule()
{
    auto& modules = ResourceModules::instance();
    const QString path = folder(QStringLiteral("current")) + QStringLiteral("/LANG.DLL");
    writeFile(path, makeArchive({{"STRINGS", "65232 Text\n"}}));
    QVERIFY(QFile::link(path, folder(QStringLiteral("current")) + QStringLiteral("/link.dll")));

    const ModuleHandle module = modules.load(QStringLiteral("LANG.DLL"));
    QVERIFY(module != 0);
    QCOMPARE(modules.load(path), module);
    QCOMPARE(modules.load(QStringLiteral("link.dll")), module);
    QCOMPARE(modules.referenceCount(module), 3);

    // The count goes from 3 to 1, and one reference is enough to keep the content readable.
    QVERIFY(modules.release(module));
    QVERIFY(modules.release(module));
    QVERIFY(modules.isLoaded(module));
    QCOMPARE(resource(module, QStringLiteral("STRINGS")), QByteArray("65232 Text\n"));

    // The third release unloads the module. From here the handle is dead: a further release
    // returns false, and each query gives an empty answer, not an error.
    QVERIFY(modules.release(module));
    QVERIFY(!modules.isLoaded(module));
    QCOMPARE(modules.referenceCount(module), 0);
    QVERIFY(!modules.release(module));
    QVERIFY(!modules.findResource(module, QStringLiteral("STRINGS")));
    QCOMPARE(modules.stringTable(module).size(), std::size_t(0));
    QVERIFY(modules.fileName(module).isEmpty());

    // A stale handle must not come to mean another module.
    const ModuleHandle again = modules.load(path);
    QVERIFY(again != 0);
    QVERIFY(again != module);
}

void ResourceModuleTest::programPathGivesTheProgramModule_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isProgram");

    const QString bin = folder(QStringLiteral("program"));
    QTest::newRow("as registered") << bin + "/quilmo" << true;
    QTest::newRow("with ./") << bin + "/./quilmo" << true;
    QTest::newRow("with ../") << bin + "/../bin/quilmo" << true;
    QTest::newRow("doubled slash") << bin + "//quilmo" << true;
    // Matching in any case is for bare names only. This is a path, it differs from the registered
    // one and no such file exists, so loading gives 0.
    QTest::newRow("other case") << bin + "/QUILMO" << false;
}

// There is no file at the registered path, so the load can succeed only by recognising the path
// itself, after ./, ../ and doubled slashes are resolved.
void ResourceModuleTest::programPathGivesTheProgramModule()
{
    QFETCH(QString, name);
    QFETCH(bool, isProgram);

    auto& modules = ResourceModules::instance();
    const ModuleHandle program = modules.programModule();
    // The registration itself is the one reference; each row must start from it again, whatever
    // the row before released.
    QCOMPARE(modules.referenceCount(program), 1);
    if (!isProgram) {
        QCOMPARE(modules.load(name), 0u);
        return;
    }
    QCOMPARE(modules.load(name), program);
    QCOMPARE(modules.load(name), program);
    QCOMPARE(modules.referenceCount(program), 3);
    // Five releases against a count of 3: each must report success, yet the program module stays
    // loaded, so an extra release elsewhere cannot take the program's own resources away.
    for (int i = 0; i < 5; ++i)
        QVERIFY(modules.release(program));
    QVERIFY(modules.isLoaded(program));
    QCOMPARE(resource(program, QStringLiteral("PROGRAM_ONLY")), QByteArray("own"));
}

void ResourceModuleTest::programModuleIsRegisteredOnce()
{
    auto& modules = ResourceModules::instance();
    const ModuleHandle program = modules.programModule();
    QVERIFY(program != 0);
    QCOMPARE(modules.fileName(program), m_programPath);
    // A second registration hands back the first handle and ignores both the new path and the new
    // bytes.
    QCOMPARE(modules.registerProgramModule(QStringLiteral("/elsewhere/other"),
                                           makeArchive({{"PROGRAM_ONLY", "other"}})),
             program);
    QCOMPARE(resource(program, QStringLiteral("PROGRAM_ONLY")), QByteArray("own"));
    QCOMPARE(modules.fileName(program), m_programPath);
}

void ResourceModuleTest::unreadableFilesFailToLoad_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content"); // null: no file of that name

    QTest::newRow("empty name") << "" << QByteArray();
    QTest::newRow("missing file") << "NONE.DLL" << QByteArray();
    QTest::newRow("missing file in a path") << "sub/NONE.DLL" << QByteArray();
    QTest::newRow("text file") << "TEXT.DLL" << QByteArray("65232 Not an archive\n");
    // Empty but not null, so a file of zero bytes is written; the null arrays above mean that no
    // file is made.
    QTest::newRow("empty file") << "EMPTY.DLL" << QByteArray("");
    // Passes a check of the first four bytes but has no directory or end record, so a look at the
    // signature is not enough to accept a file.
    QTest::newRow("ZIP signature only") << "SIG.DLL" << QByteArray("PK\x03\x04", 4);
}

void ResourceModuleTest::unreadableFilesFailToLoad()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);

    // Must test for null, not for empty, or the "empty file" row would turn into another missing
    // file.
    if (!content.isNull())
        writeFile(folder(QStringLiteral("current")) + QLatin1Char('/') + name, content);
    QCOMPARE(ResourceModules::instance().load(name), 0u);
}

// The damaged place is the landmark's offset plus delta. Rows with an empty last column leave it
// open whether the archive loads; they only demand that whatever is found is right.
void ResourceModuleTest::damagedArchivesNeverGiveWrongData_data()
{
    QTest::addColumn<QString>("damage"); // truncate, flip, grow, shrink or random
    QTest::addColumn<QString>("landmark");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QString>("mustReadMissing"); // when set, the archive loads and that entry alone is lost

    QTest::newRow("truncated to 1 byte") << "truncate"
                                         << "start" << 1 << "";
    QTest::newRow("truncated in local header") << "truncate"
                                               << "start" << 20 << "";
    QTest::newRow("truncated in stored data") << "truncate"
                                              << "stored" << 100 << "";
    QTest::newRow("truncated in deflated data") << "truncate"
                                                << "deflated" << 10 << "";
    QTest::newRow("truncated at central directory") << "truncate"
                                                    << "central" << 0 << "";
    QTest::newRow("truncated in central directory") << "truncate"
                                                    << "central" << 30 << "";
    QTest::newRow("truncated in end record") << "truncate"
                                             << "end" << 12 << "";
    QTest::newRow("last byte cut") << "truncate"
                                   << "size" << -1 << "";

    QTest::newRow("flipped local signature") << "flip"
                                             << "start" << 0 << "";
    QTest::newRow("flipped local sizes") << "flip"
                                         << "start" << 20 << "";
    // Damage inside an entry's data leaves the directory whole, so here the module must load and
    // only the entry that was hit may be lost.
    QTest::newRow("flipped stored data") << "flip"
                                         << "stored" << 100 << "STORED";
    // The entry has 1000 bytes, so 999 is its last one: the check has to cover the data to its
    // very end.
    QTest::newRow("flipped last stored byte") << "flip"
                                              << "stored" << 999 << "STORED";
    QTest::newRow("flipped deflated data") << "flip"
                                           << "deflated" << 5 << "DEFLATED";
    QTest::newRow("flipped central signature") << "flip"
                                               << "central" << 0 << "";
    QTest::newRow("flipped central CRC") << "flip"
                                         << "central" << 16 << "";
    QTest::newRow("flipped central size") << "flip"
                                          << "central" << 24 << "";
    QTest::newRow("flipped central name length") << "flip"
                                                 << "central" << 28 << "";
    QTest::newRow("flipped local header offset") << "flip"
                                                 << "central" << 42 << "";
    QTest::newRow("flipped entry count") << "flip"
                                         << "end" << 10 << "";
    QTest::newRow("flipped directory offset") << "flip"
                                              << "end" << 16 << "";

    // Headers that lie about a stored entry's size while its CRC still holds.
    QTest::newRow("central size one more") << "grow"
                                           << "stored entry" << 24 << "STORED";
    QTest::newRow("central size one less") << "shrink"
                                           << "stored entry" << 24 << "STORED";
    // Starts at 20 so that both size fields, at 20 and 24, are lowered. They then agree on 999 and
    // comparing them with each other shows nothing wrong.
    QTest::newRow("central sizes one less") << "shrink both"
                                            << "stored entry" << 20 << "STORED";

    // For random rows delta is the seed, not an offset; fixed seeds make a failure repeatable.
    for (int seed : {1, 2, 3})
        QTest::addRow("random bytes %d", seed) << "random"
                                               << "start" << seed << "";
    // A genuine end record behind the noise leads the reader on to follow a directory offset that
    // now points to random bytes.
    QTest::newRow("random bytes after an end record") << "random"
                                                      << "end" << 4 << "";
}

// Builds a good archive, spoils it in one way, then compares what can still be read with the
// original content. Failing to load or to find an entry is acceptable in most rows; wrong bytes
// never are.
void ResourceModuleTest::damagedArchivesNeverGiveWrongData()
{
    QFETCH(QString, damage);
    QFETCH(QString, landmark);
    QFETCH(int, delta);
    QFETCH(QString, mustReadMissing);

    // Long and repetitive, so that the deflated entry is really compressed and its stored bytes
    // differ from the text.
    QByteArray text;
    for (int i = 0; i < 200; ++i)
        text += "object Label" + QByteArray::number(i) + ": TLabel\n  Caption = 'Text'\nend\n";
    const QMap<QString, QByteArray> original{
        {"STRINGS", "65232 Text\n"},
        {"STORED", QByteArray(1000, 'S')},
        {"DEFLATED", text},
    };
    QByteArray bytes = makeArchive({
        {"STRINGS", original["STRINGS"]},
        {"STORED", original["STORED"]},
        {"DEFLATED", original["DEFLATED"], true},
    });
    // Measured on the intact archive, before the damage moves or spoils the signatures and names
    // searched for. The last "STORED" is the name in the central directory, whose fixed part takes
    // 46 bytes before the name; the entry's data is all 'S' and cannot match.
    const QMap<QString, qsizetype> landmarks{
        {"start", 0},
        {"stored", entryDataOffset(bytes, "STORED")},
        {"deflated", entryDataOffset(bytes, "DEFLATED")},
        {"central", bytes.indexOf("PK\x01\x02")},
        {"stored entry", bytes.lastIndexOf("STORED") - 46},
        {"end", bytes.lastIndexOf("PK\x05\x06")},
        {"size", bytes.size()},
    };
    // Meaningless for the random rows, which do not use it.
    const qsizetype at = landmarks[landmark] + delta;

    if (damage == QLatin1String("truncate")) {
        bytes.truncate(at);
    } else if (damage == QLatin1String("flip")) {
        // Inverts all eight bits, so the byte is sure to change: 'S' (0x53) becomes 0xAC.
        bytes[at] = char(bytes[at] ^ 0xFF);
    } else if (damage != QLatin1String("random")) {
        // Added to an unsigned 32-bit value, -1 wraps round to a subtraction: a size of 1000
        // becomes 999, and growing gives 1001.
        const int step = damage == QLatin1String("grow") ? 1 : -1;
        // Runs once for a single field and twice for "shrink both", 4 bytes apart.
        for (qsizetype field = at; field <= (damage == QLatin1String("shrink both") ? at + 4 : at);
             field += 4)
            qToLittleEndian(qFromLittleEndian<quint32>(bytes.constData() + field) + step,
                            bytes.data() + field);
    } else {
        QRandomGenerator random{quint32(delta)};
        // The size must stay a multiple of 4, as the buffer is filled as 1024 32-bit numbers and
        // left uninitialized until then.
        QByteArray noise(4096, Qt::Uninitialized);
        random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        bytes = landmark == QLatin1String("start") ? noise : noise + bytes.mid(landmarks["end"]);
    }
    writeFile(folder(QStringLiteral("current")) + QStringLiteral("/BROKEN.DLL"), bytes);

    auto& modules = ResourceModules::instance();
    const ModuleHandle module = modules.load(QStringLiteral("BROKEN.DLL"));
    // Without this a reader that refused the whole archive would pass, though only one entry is
    // damaged.
    if (!mustReadMissing.isEmpty())
        QVERIFY(module != 0);
    if (module == 0)
        return;
    for (auto it = original.cbegin(); it != original.cend(); ++it) {
        QByteArray data;
        const bool found = modules.findResource(module, it.key(), &data);
        // Three cases: the named entry must not be found; in a row that names one, the others must
        // read whole, and a failed lookup shows there as empty data; in the remaining rows an
        // entry may be missing but not wrong.
        if (it.key() == mustReadMissing)
            QVERIFY2(!found, qPrintable(it.key()));
        else if (!mustReadMissing.isEmpty())
            QCOMPARE(data, it.value());
        else if (found)
            QCOMPARE(data, it.value());
    }
    // The string table is read from STRINGS by its own path, so it is held to the same rule: no
    // text for 65232, or the right one.
    const auto* strings = modules.stringTable(module).find(65232);
    if (strings)
        QCOMPARE(*strings, std::string("Text"));
}

void ResourceModuleTest::namesCompareCaseBlind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("expected"); // "<missing>" when not found

    QTest::newRow("as stored") << "TFORM1" << QByteArray("form");
    QTest::newRow("lower case") << "tform1" << QByteArray("form");
    QTest::newRow("mixed case") << "tForm1" << QByteArray("form");
    QTest::newRow("lower-case entry asked in capitals") << "CONVERT.PNG" << QByteArray("png");
    // Asked for as stored; it shows that names outside ASCII survive the way through the archive.
    QTest::newRow("non-ASCII name") << "PÍSMENÁ" << QByteArray("utf8");
    QTest::newRow("prefix") << "TFORM" << QByteArray("<missing>");
    QTest::newRow("trailing space") << "TFORM1 " << QByteArray("<missing>");
    QTest::newRow("empty") << "" << QByteArray("<missing>");
    // The archive does hold an entry called pictures/, but a directory is no resource, with or
    // without its slash.
    QTest::newRow("directory entry") << "pictures/" << QByteArray("<missing>");
    QTest::newRow("directory without slash") << "pictures" << QByteArray("<missing>");
    QTest::newRow("file in a directory") << "PICTURES/A.PNG" << QByteArray("nested");
}

// All rows query the same archive. It mixes stored and deflated entries, names in both cases, a
// directory and a file inside it.
void ResourceModuleTest::namesCompareCaseBlind()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, expected);

    writeFile(folder(QStringLiteral("current")) + QStringLiteral("/NAMES.DLL"),
              makeArchive({
                  {"TFORM1", "form"},
                  {"convert.png", "png", true},
                  {"PÍSMENÁ", "utf8"},
                  {"pictures/", ""},
                  {"pictures/a.png", "nested"},
              }));
    const ModuleHandle module = ResourceModules::instance().load(QStringLiteral("NAMES.DLL"));
    QVERIFY(module != 0);
    QCOMPARE(resource(module, name), expected);
}

// TFORM1 is in all three modules with different content, so a lookup that strayed would return the
// wrong text; the names held by one module only show that a miss does not fall through to another
// module or to the program.
void ResourceModuleTest::lookupsStayInTheirModule()
{
    auto& modules = ResourceModules::instance();
    const QString current = folder(QStringLiteral("current"));
    writeFile(current + QStringLiteral("/A.DLL"), makeArchive({{"TFORM1", "a"}, {"A_ONLY", "a"}}));
    writeFile(current + QStringLiteral("/B.DLL"), makeArchive({{"TFORM1", "b"}, {"B_ONLY", "b"}}));
    const ModuleHandle a = modules.load(QStringLiteral("A.DLL"));
    const ModuleHandle b = modules.load(QStringLiteral("B.DLL"));
    const ModuleHandle program = modules.programModule();
    QVERIFY(a != 0 && b != 0 && a != b);

    QCOMPARE(resource(a, QStringLiteral("TFORM1")), QByteArray("a"));
    QCOMPARE(resource(b, QStringLiteral("TFORM1")), QByteArray("b"));
    QCOMPARE(resource(program, QStringLiteral("TFORM1")), QByteArray("object Form1: TForm1\nend\n"));
    QVERIFY(!modules.findResource(a, QStringLiteral("B_ONLY")));
    QVERIFY(!modules.findResource(a, QStringLiteral("PROGRAM_ONLY")));
    QVERIFY(!modules.findResource(program, QStringLiteral("A_ONLY")));
    // 0 is what a failed load returns, so a caller that did not check it must get a miss, not the
    // program's resources. The next line does the same with a number that was not handed out.
    QVERIFY(!modules.findResource(0, QStringLiteral("TFORM1")));
    QVERIFY(!modules.findResource(b + 1000, QStringLiteral("TFORM1")));
}

void ResourceModuleTest::oversizedEntriesReadAsMissing()
{
    // Zeros deflate to a small file, the way a hostile module would hide a
    // huge entry.
    const qsizetype limit = qsizetype(64) << 20;
    // One byte over the limit of 67108864. AT_LIMIT borrows the start of this buffer without
    // copying it, so the buffer must live until the archive is built.
    const QByteArray zeros(limit + 1, '\0');
    writeFile(folder(QStringLiteral("current")) + QStringLiteral("/BIG.DLL"),
              makeArchive({
                  {"AT_LIMIT", QByteArray::fromRawData(zeros.constData(), limit), true},
                  {"OVER_LIMIT", zeros, true},
              }));
    auto& modules = ResourceModules::instance();
    const ModuleHandle module = modules.load(QStringLiteral("BIG.DLL"));
    QVERIFY(module != 0);
    QByteArray data;
    // The limit itself is still allowed; one more byte makes the entry read as missing while the
    // module stays loaded.
    QVERIFY(modules.findResource(module, QStringLiteral("AT_LIMIT"), &data));
    QCOMPARE(data.size(), limit);
    QVERIFY(!modules.findResource(module, QStringLiteral("OVER_LIMIT"), &data));
}

// A loaded module must not depend on its file any more, since the file may be replaced or deleted
// while the program runs.
void ResourceModuleTest::fileChangedAfterLoadingStillReads()
{
    const QString path = folder(QStringLiteral("current")) + QStringLiteral("/LANG.DLL");
    writeFile(path, makeArchive({{"TFORM1", QByteArray(5000, 'x')}}));
    const ModuleHandle module = ResourceModules::instance().load(path);
    QVERIFY(module != 0);
    // Overwrites the same file in place with 100 bytes that are no archive. Reading the entry from
    // disk only when asked would now fail or give other content.
    writeFile(path, QByteArray(100, 'y'));
    QCOMPARE(resource(module, QStringLiteral("TFORM1")), QByteArray(5000, 'x'));
    QVERIFY(QFile::remove(path));
    QCOMPARE(resource(module, QStringLiteral("TFORM1")), QByteArray(5000, 'x'));
}

// Packs files with cmake's own tar command and reads them back, to cover whatever header fields
// and compression that tool chooses.
void ResourceModuleTest::modulesPackedByTheBuildRead()
{
    QTemporaryDir source;
    QVERIFY(source.isValid());
    // Random bytes hardly compress, which sets this entry apart from the two short texts; the seed
    // is fixed so that each run packs the same picture.
    QByteArray picture(3000, Qt::Uninitialized);
    QRandomGenerator random{7};
    random.fillRange(reinterpret_cast<quint32*>(picture.data()), picture.size() / 4);
    const QMap<QString, QByteArray> files{
        {"STRINGS", "65232 Vlastný text\n"},
        {"TFORM1", "object Form1: TForm1\n  Caption = 'Tamborel'\nend\n"},
        {"convert.png", picture},
    };
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        writeFile(source.filePath(it.key()), it.value());

    // The command line of quilmo_add_module.
    const QString output = folder(QStringLiteral("program")) + QStringLiteral("/SLOVAK.DLL");
    QProcess tar;
    // Running inside the source folder lets the files be given by bare name, so the entries are
    // called STRINGS and not by a longer path.
    tar.setWorkingDirectory(source.path());
    tar.start(QStringLiteral(QUILMO_CMAKE_COMMAND),
              QStringList{"-E", "tar", "cf", output, "--format=zip", "--"} + files.keys());
    // The exit code means something only once the process has ended, so the wait comes first.
    QVERIFY(tar.waitForFinished());
    QCOMPARE(tar.exitCode(), 0);

    auto& modules = ResourceModules::instance();
    const ModuleHandle module = modules.load(QStringLiteral("SLOVAK.DLL"));
    QVERIFY(module != 0);
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(resource(module, it.key()), it.value());
    QCOMPARE(*modules.stringTable(module).find(65232), std::string("Vlastný text"));
}

// Covers a good table, the program's own, a module without one, a damaged one and no module at
// all. The last three give an empty table, so callers need no separate error path.
void ResourceModuleTest::stringTables()
{
    auto& modules = ResourceModules::instance();
    const QString current = folder(QStringLiteral("current"));
    // The entry is in lower case on purpose: the table is found in any case. The second text holds
    // a backslash and an n, not a line break, because a real one would end the entry's line.
    writeFile(current + QStringLiteral("/SLOVAK.DLL"),
              makeArchive({{"strings", "65232 Vlastný text\n65233 Riadok\\nďalší\n"}}));
    writeFile(current + QStringLiteral("/NONE.DLL"), makeArchive({{"TFORM1", "form"}}));
    QByteArray damaged = makeArchive({{"STRINGS", "65232 Text\n"}});
    const qsizetype text = entryDataOffset(damaged, "STRINGS");
    // Turns 65232 into 75232. The line is still well formed, so only the entry's checksum can show
    // that it was changed.
    damaged[text] = '7';
    writeFile(current + QStringLiteral("/DAMAGED.DLL"), damaged);

    const ModuleHandle slovak = modules.load(QStringLiteral("SLOVAK.DLL"));
    const ModuleHandle program = modules.programModule();
    QVERIFY(slovak != 0);

    // Kept as a reference: asking again below must give the same object, so a table once handed
    // out stays in place while its module is loaded.
    const quilmo::StringTable& table = modules.stringTable(slovak);
    QCOMPARE(table.size(), std::size_t(2));
    QCOMPARE(*table.find(65232), std::string("Vlastný text"));
    // The two characters \n in the file have become one real line break.
    QCOMPARE(*table.find(65233), std::string("Riadok\nďalší"));
    QCOMPARE(&modules.stringTable(slovak), &table);
    QCOMPARE(*modules.stringTable(program).find(65232), std::string("Own text"));

    QCOMPARE(modules.stringTable(modules.load(QStringLiteral("NONE.DLL"))).size(), std::size_t(0));
    const ModuleHandle damagedModule = modules.load(QStringLiteral("DAMAGED.DLL"));
    // A spoiled table does not stop the module from loading; just its texts are lost.
    QVERIFY(damagedModule != 0);
    QCOMPARE(modules.stringTable(damagedModule).size(), std::size_t(0));
    QCOMPARE(modules.stringTable(0).size(), std::size_t(0));
}

// Creates a core application without a GUI, so the test runs with no display.
QTEST_GUILESS_MAIN(ResourceModuleTest)
#include "ResourceModuleTest.moc"
