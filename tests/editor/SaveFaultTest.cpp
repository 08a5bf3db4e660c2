// SPDX-License-Identifier: GPL-3.0-or-later
// The settings save cut short at every byte it writes: by a write error, by
// the program being killed, and by a full disk. Each time the settings file
// must be the previous one or the new one, whole, never missing or cut.
//
// The faults are the system's own: a file size limit (RLIMIT_FSIZE) ends the
// writes at a chosen byte, with an error while SIGXFSZ is ignored and with
// the process's death while it is not; a tiny tmpfs makes the disk full.

#include "Application.h"
#include "Exception.h"
#include "Settings.h"
#include "Unit2.h"

#include <QApplication>
#include <QDir>
#include <QTest>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

void setFileSizeLimit(rlim_t bytes)
{
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

// The limit for one save, lifted again whatever the save does.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        setFileSizeLimit(bytes);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }

private:
    rlimit m_saved{};
};

// Runs the save; returns the error's text, empty when it saved.
QString trySave(TForm2& form)
{
    try {
        form.Save_Config();
        return {};
    } catch (const Exception& error) {
        return error.message();
    }
}

} // namespace

class SaveFaultTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;
    TForm2* m_form = nullptr; // never created from its design, so it saves only when told
    QByteArray m_previous;    // the file before each save
    QByteArray m_next;        // what the save writes

    QStringList filesLeft() const { return QDir(m_directory.path()).entryList(QDir::Files | QDir::Hidden); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_directory.isValid());
        m_form = new TForm2(nullptr);
        IniFileName = m_directory.filePath(QLatin1String(kSettingsFileName));

        quilmo::set_default(Pairs);
        m_previous = QByteArray::fromStdString(writeSettings(Pairs, "SLOVAK.DLL"));
        Pairs.setLength(10);
        LanguageModule = QStringLiteral("CZECH.DLL");
        m_next = QByteArray::fromStdString(writeSettings(Pairs, "CZECH.DLL"));
        QVERIFY(m_next.size() > 100);
    }

    void init() { QVERIFY(writeFile(IniFileName, m_previous)); }

    void cleanupTestCase() { delete m_form; }

    void failedWriteAtEveryByteKeepsThePreviousFile()
    {
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        for (qsizetype limit = 0; limit <= m_next.size(); ++limit) {
            QVERIFY(writeFile(IniFileName, m_previous));
            QString error;
            {
                const FileSizeLimit cut(static_cast<rlim_t>(limit));
                error = trySave(*m_form);
            }
            const QByteArray now = readFile(IniFileName);
            if (limit < m_next.size()) {
                QVERIFY2(error.contains(IniFileName), qPrintable(QString("no error cut at %1").arg(limit)));
                QVERIFY2(now == m_previous, qPrintable(QString("file changed when cut at %1").arg(limit)));
            } else {
                QVERIFY2(error.isEmpty(), qPrintable(error));
                QCOMPARE(now, m_next);
            }
            // No half-written copy is left beside it either.
            QCOMPARE(filesLeft(), QStringList{QLatin1String(kSettingsFileName)});
        }
        std::signal(SIGXFSZ, handler);
    }

    void killedAtEveryByteLeavesAWholeFile()
    {
        for (qsizetype limit = 0; limit <= m_next.size(); ++limit) {
            QVERIFY(writeFile(IniFileName, m_previous));
            const pid_t child = fork();
            QVERIFY(child >= 0);
            if (child == 0) {
                // SIGXFSZ's default action ends the process at the first
                // byte past the limit, in the middle of the save.
                std::signal(SIGXFSZ, SIG_DFL);
                setFileSizeLimit(static_cast<rlim_t>(limit));
                _exit(trySave(*m_form).isEmpty() ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(waitpid(child, &status, 0), child);
            const QByteArray now = readFile(IniFileName);
            if (limit < m_next.size()) {
                QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ,
                         qPrintable(QString("not killed when cut at %1").arg(limit)));
                QVERIFY2(now == m_previous, qPrintable(QString("file changed when killed at %1").arg(limit)));
            } else {
                QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
                QCOMPARE(now, m_next);
            }
            // A killed save may leave its unfinished copy under another
            // name; the settings file is never that copy.
            for (const QString& name : filesLeft()) {
                if (name != QLatin1String(kSettingsFileName))
                    QFile::remove(m_directory.filePath(name));
            }
        }
    }

    void fullDiskKeepsThePreviousFile()
    {
        // A private mount namespace: the tmpfs is seen by this thread alone
        // and goes away with the process, whatever happens to the test.
        if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("mounting a tmpfs needs root (CAP_SYS_ADMIN)");
        QTemporaryDir mountPoint;
        QVERIFY(mountPoint.isValid());
        const QByteArray target = QFile::encodeName(mountPoint.path());
        QVERIFY(mount("tmpfs", target.constData(), "tmpfs", 0, "size=64k") == 0);
        const QString savedName = IniFileName;
        IniFileName = mountPoint.filePath(QLatin1String(kSettingsFileName));
        QVERIFY(writeFile(IniFileName, m_previous));

        // Fill every byte the disk has left.
        const QString fillerPath = mountPoint.filePath(QStringLiteral("filler"));
        {
            QFile filler(fillerPath);
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(512, 'x');
            while (filler.write(block) == block.size()) {
            }
            while (filler.write("x", 1) == 1) {
            }
        }
        const QString error = trySave(*m_form);
        const QByteArray afterFailure = readFile(IniFileName);
        const QStringList namesAfterFailure = QDir(mountPoint.path()).entryList(QDir::Files | QDir::Hidden);

        QFile::remove(fillerPath);
        const QString errorWithRoom = trySave(*m_form);
        const QByteArray afterSuccess = readFile(IniFileName);

        IniFileName = savedName;
        umount2(target.constData(), MNT_DETACH);

        QCOMPARE(error, "Unable to write to " + mountPoint.filePath(QLatin1String(kSettingsFileName)));
        QCOMPARE(afterFailure, m_previous);
        QCOMPARE(namesAfterFailure,
                 (QStringList{QStringLiteral("filler"), QLatin1String(kSettingsFileName)}));
        QVERIFY2(errorWithRoom.isEmpty(), qPrintable(errorWithRoom));
        QCOMPARE(afterSuccess, m_next);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TApplication application;
    SaveFaultTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SaveFaultTest.moc"
