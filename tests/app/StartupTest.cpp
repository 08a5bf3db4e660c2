// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start-up with a stored language whose module is damaged or
// incomplete, and the settings it leaves for the next start.

#include "Startup.h"
#include "Application.h"
#include "MessageBox.h"
#include "ModalBoxes.h"
#include "ModuleRecords.h"
#include "Settings.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "reinit.h"
#include "texty.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#ifdef __linux__
#include <sys/inotify.h>
#include <unistd.h>
#endif

using namespace quilmo;
using namespace quilmo::platform;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class StartupTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    QString settingsPath() const { return m_folder.filePath(QStringLiteral("quilmo.ini")); }

    // Starts the program in the test's folder with settings naming `language`
    // and a one-pair table; the module files are in the folder.
    bool start(const QByteArray& language)
    {
        PairTable table;
        table.append('a', 'b');
        const std::string settings = writeSettings(table, language.toStdString());
        QFile file(settingsPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(settings.data(), qint64(settings.size())) != qint64(settings.size()))
            return false;
        file.close();
        return CreateProgramWindows();
    }

    // A start that succeeds with no box on the way (a box fails the test).
    bool startsQuietly(const QByteArray& language)
    {
        bool started = false;
        const bool quiet = boxesAnswered({}, [&] { started = start(language); }).isEmpty();
        return started && quiet;
    }

    // Ends the program as main() does: the windows go, the characters
    // editor writing the settings; then the language is reset for the next
    // start in this process.
    void finish()
    {
        Application->destroyForms();
        InstallResourceModule(HInstance());
        Pairs.setLength(0);
        LanguageModule.clear();
    }

    IniFile savedSettings() const
    {
        const QByteArray bytes = readFile(settingsPath());
        return IniFile::parse(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir::setCurrent(m_folder.path()));
        const QDir modules(QStringLiteral(QUILMO_TEST_MODULES));
        for (const QString& name : modules.entryList({QStringLiteral("*.DLL")}, QDir::Files))
            QVERIFY(QFile::copy(modules.filePath(name), m_folder.filePath(name)));
    }

    void cleanup() { finish(); }

    void aModuleThatCannotBuildAWindowEndsTheStartWithTheSettingsKept_data()
    {
        QTest::addColumn<QByteArray>("module");
        QTest::addColumn<QString>("error");
        QTest::newRow("dialog design lacks a field")
            << QByteArray("MISSING_FIELD.DLL") << "Component RadioGroup1 of class TRadioGroup not found.";
        QTest::newRow("dialog design has the field of another class")
            << QByteArray("WRONG_CLASS.DLL") << "Component RadioGroup1 of class TRadioGroup not found.";
        QTest::newRow("no dialog design") << QByteArray("NO_DIALOG.DLL") << "Resource TForm3 not found.";
        QTest::newRow("unreadable dialog design, texts not in UTF-8")
            << QByteArray("UNREADABLE_DIALOG.DLL") << "Invalid stream format.";
        QTest::newRow("no dialog design, error texts empty")
            << QByteArray("BLANK_ERRORS.DLL") << "Resource TForm3 not found.";
    }
    void aModuleThatCannotBuildAWindowEndsTheStartWithTheSettingsKept()
    {
        QFETCH(QByteArray, module);
        QFETCH(QString, error);
        bool started = true;
        const QList<ShownBox> shown = boxesAnswered({IDOK}, [&] { started = start(module); });
        QVERIFY(!started);
        // The module lacks the platform's texts or holds them empty or
        // unreadable; the error reads as the program's own module words it.
        QCOMPARE(textsOf(shown), QStringList{error});
        finish();

        // The settings are written back as they were read: the language
        // as stored, not some other one.
        const IniFile saved = savedSettings();
        QCOMPARE(QByteArray::fromStdString(loadLanguage(saved, "")), module);
        PairTable pairs;
        QVERIFY(loadPairs(saved, pairs));
        QCOMPARE(pairs.PairCount(), 1);
        QCOMPARE(pairs.pair(0).Find, 'a');
    }

    void platformTextsAModuleLacksComeFromTheProgramsOwn()
    {
        // Stored in lower case, as a hand-edited file may hold it.
        QVERIFY(startsQuietly("no_platform_texts.dll"));
        QCOMPARE(QFileInfo(ResourceModules::instance().fileName(currentResourceModule())).fileName(),
                 QStringLiteral("NO_PLATFORM_TEXTS.DLL"));
        QCOMPARE(Form3->BitBtn1->Caption(), QStringLiteral("OK"));
        const QList<ShownBox> shown = boxesAnswered({IDYES}, [] {
            MessageBox(nullptr, QStringLiteral("?"), QStringLiteral("Confirm"), MB_YESNO | MB_ICONQUESTION);
        });
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
        // The program's messages follow the module alone: a missing one is empty.
        QCOMPARE(LoadMessage(kMsgError), QStringLiteral("Chyba"));
        QCOMPARE(LoadMessage(kMsgConfirm), QString());
    }

    void htmlInAModuleIsShownAsWrittenAndOpensNothing()
    {
        // The module's texts name this picture: a window that took them for
        // rich text would open it (or hang on a FIFO, or read /dev/zero).
        const QString picture = m_folder.filePath(QStringLiteral("watched.png"));
        QFile file(picture);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
#ifdef __linux__
        // Whether anything opened the picture is seen on Linux alone.
        const int opens = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        QVERIFY(opens >= 0);
        QVERIFY(inotify_add_watch(opens, QFile::encodeName(picture).constData(), IN_OPEN) >= 0);
#endif

        QVERIFY(startsQuietly("HTML.DLL"));
        // The answerer paints the box before it answers.
        const QList<ShownBox> shown = boxesAnswered({IDOK}, [] {
            MessageBox(nullptr, LoadMessage(kMsgNoTextToConvert), LoadMessage(kMsgError),
                       MB_OK | MB_ICONERROR);
        });
        QCOMPARE(textsOf(shown), QStringList{QStringLiteral("<img src=\"watched.png\">")});
        QCOMPARE(shown[0].format, Qt::PlainText);

        QWidget* button = Form3->BitBtn1->widget();
        QTextDocument toolTip;
        toolTip.setHtml(button->toolTip());
        QCOMPARE(toolTip.toPlainText(), QStringLiteral("<img src=\"watched.png\"> OK"));
        Form3->widget()->show();
        QToolTip::showText(button->mapToGlobal(QPoint(1, 1)), button->toolTip(), button);
        QCoreApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->grab();
        }
        QToolTip::hideText();
        Form3->widget()->hide();

#ifdef __linux__
        char event[sizeof(inotify_event) + 256];
        const ssize_t opened = read(opens, event, sizeof event);
        close(opens);
        QCOMPARE(opened, ssize_t(-1));
#endif
    }

    void theLanguageIsWrittenBackByteForByte()
    {
        const QByteArray language("\xC8"
                                  "ESK\xDD.DLL");
        QVERIFY(startsQuietly(language));
        finish();
        QCOMPARE(QByteArray::fromStdString(loadLanguage(savedSettings(), "")), language);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TApplication application;
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
