// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "GuardedCall.h"
#include "MessageBox.h"
#include "ModalBoxes.h"
#include "Settings.h"
#include "StandardClasses.h"
#include "Unit2.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include <sys/stat.h>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// An unreadable fixture comes back as an empty array, so a wrong name shows up only in the
// caller's later checks.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(QUILMO_TEST_DATA "/settings/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held, and closes it on return, so the form can read the bytes
// straight away. A failed open marks the running test as failed but returns only from this helper;
// the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// Qt Test runs the slots in the order they are declared, and they share the globals Form2, Pairs,
// LanguageModule and IniFileName. A test that depends on the table therefore sets or loads it
// first. Several tests also use the IniFileName left by the last FormCreate, so moving them can
// change which file they touch.
class CharactersEditorTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_directory;
    QStringList items() const { return Form2->ComboBox1->items(); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_directory.isValid());
        // Must come before CreateForm: the settings path is taken from the current directory while
        // the form is being created.
        QDir::setCurrent(m_directory.path());
        registerStandardClasses();
        QVERIFY(Application->CreateForm(Form2));
        QVERIFY(Form2->ComboBox1 && Form2->MaskEdit1 && Form2->BitBtn2 && Form2->BitBtn3);
    }

    void settingsPathFollowsTheCurrentDirectory()
    {
        QCOMPARE(IniFileName, m_directory.path() + "/quilmo.ini");
        QCOMPARE(Pairs.PairCount(), 46); // no file: the defaults
        QDir::setCurrent("/");
        Form2->FormCreate(Form2);
        QCOMPARE(IniFileName, QStringLiteral("/quilmo.ini"));
        // This restores the directory only. IniFileName still points into the root folder until
        // the next test calls FormCreate again.
        QDir::setCurrent(m_directory.path());
    }

    void loadReadsTheFileOfTheCurrentDirectory()
    {
        writeFile(m_directory.filePath("quilmo.ini"), fixture("language-missing.ini"));
        Form2->FormCreate(Form2);
        QCOMPARE(Pairs.PairCount(), 1);
        // With no language to take from the settings, the executable's own name is expected as the
        // module.
        QCOMPARE(LanguageModule, Application->ExeName());
    }

    void saveReplacesTheFileWhole()
    {
        // The additional section is the probe here: a save that merged its values into the old
        // file would keep it.
        writeFile(IniFileName, fixture("defaults-slovak.ini") + "[Extra]\r\nkept=no\r\n");
        quilmo::set_default(Pairs);
        // Ten pairs are numbered 0 to 9, so the saved file must have a key 9 and no key 10. The
        // "Count=10" line cannot upset the second check, because no equals sign follows its 10.
        Pairs.setLength(10);
        LanguageModule = "SLOVAK.DLL";
        Form2->Save_Config();
        const QByteArray saved = readFile(IniFileName);
        QVERIFY(saved.startsWith("[Main]\r\nCount=10\r\nLanguage=SLOVAK.DLL\r\n"));
        QVERIFY(saved.contains("9="));
        QVERIFY(!saved.contains("10="));
        QVERIFY(!saved.contains("Extra"));
    }

    void failedSaveReportsThePathAndKeepsTheOldFile()
    {
        // Root ignores permission bits: an immutable folder refuses even root.
        const QString folder = m_directory.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/quilmo.ini";
        writeFile(path, fixture("count-3.ini"));
        // A chattr that cannot be started also gives a nonzero result, so the test is skipped then
        // too.
        if (QProcess::execute("chattr", {"+i", folder}) != 0)
            QSKIP("this file system cannot make a folder immutable");
        const QString savedName = IniFileName;
        IniFileName = path;
        // FormDestroy saves the settings. guardedCall turns the resulting exception into a message
        // box, and boxesAnswered presses OK and returns the boxes that were shown.
        const QList<ShownBox> shown =
            boxesAnswered({IDOK}, [] { guardedCall([] { Form2->FormDestroy(Form2); }); });
        // The flag and the path are put back before the first check, since a failing QCOMPARE
        // leaves the function at once. A folder still immutable could not be removed with the
        // temporary directory.
        QProcess::execute("chattr", {"-i", folder});
        IniFileName = savedName;
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, "Unable to write to " + path + ".");
        QCOMPARE(readFile(path), fixture("count-3.ini"));
    }

    void saveUnderARegularFileFails()
    {
        // A regular file stands where the path needs a folder, so the save fails for any user,
        // without permissions or chattr.
        writeFile(m_directory.filePath("plain"), "not a folder");
        const QString savedName = IniFileName;
        IniFileName = m_directory.filePath("plain/quilmo.ini");
        const QList<ShownBox> shown =
            boxesAnswered({IDOK}, [] { guardedCall([] { Form2->Save_Config(); }); });
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, "Unable to write to " + IniFileName + ".");
        IniFileName = savedName;
    }

    void linkedSettingsAreReadThroughButReplacedOnSave()
    {
        // Whoever can put a link in the folder must not choose the file the save overwrites.
        const QString target = m_directory.filePath("elsewhere.ini");
        writeFile(target, fixture("count-3.ini"));
        // QFile::link does not overwrite, so the name has to be free first.
        QFile::remove(IniFileName);
        QVERIFY(QFile::link(target, IniFileName));
        Form2->FormCreate(Form2);
        QCOMPARE(Pairs.PairCount(), 3);
        // One pair instead of the three just loaded makes the new contents differ from the
        // target's, so a write through the link would be noticed.
        Pairs.setLength(1);
        Form2->Save_Config();
        QCOMPARE(readFile(target), fixture("count-3.ini"));
        QVERIFY(!QFileInfo(IniFileName).isSymLink());
        QVERIFY(readFile(IniFileName).startsWith("[Main]\r\nCount=1\r\n"));
        // The file that takes the link's place is expected to have the permissions of the file the
        // link led to.
        QCOMPARE(QFileInfo(IniFileName).permissions(), QFileInfo(target).permissions());
        QFile::remove(IniFileName);
    }

    void settingsThatAreNoRegularFileReadAsAnEmptyFile()
    {
        // A FIFO would block the start-up for good if it were opened to be read.
        QFile::remove(IniFileName);
        QCOMPARE(mkfifo(QFile::encodeName(IniFileName).constData(), 0600), 0);
        // Both values differ from the expected defaults, so the checks below pass only if
        // FormCreate really resets them.
        Pairs.setLength(1);
        LanguageModule = "SLOVAK.DLL";
        Form2->FormCreate(Form2);
        QCOMPARE(Pairs.PairCount(), 46);
        QCOMPARE(LanguageModule, Application->ExeName());
        QFile::remove(IniFileName);
    }

    void listShowsTheTable()
    {
        quilmo::set_default(Pairs);
        Form2->FormShow(Form2);
        QCOMPARE(items().size(), 46);
        QCOMPARE(items().first(), QStringLiteral("ľ - l"));
        QCOMPARE(Form2->ComboBox1->ItemIndex(), 0);

        // The list drops down below its box, eight items high, and scrolls.
        Form2->widget()->show();
        auto* box = static_cast<QComboBox*>(Form2->ComboBox1->widget());
        box->showPopup();
        QAbstractItemView* list = box->view();
        // The popup may become visible only after events are processed, so this polls instead of
        // checking once.
        QTRY_VERIFY(list->isVisible());
        const int rowHeight = list->sizeHintForRow(0);
        // Eight rows are wanted; the ninth row's height is an allowance for the frame around them.
        QVERIFY2(list->height() <= 9 * rowHeight, qPrintable(QString::number(list->height())));
        QVERIFY(list->verticalScrollBar()->maximum() > 0);
        box->hidePopup();
        Form2->widget()->hide();
    }

    void deleteRemovesTheSelectedPairAfterYes()
    {
        quilmo::set_default(Pairs);
        Form2->FormShow(Form2);
        Form2->MaskEdit1->setText("x - y");
        const auto deleteSelected = [] { Form2->BitBtn2Click(Form2); };
        // Answering No must leave both the table and the half-typed text alone.
        QCOMPARE(boxesAnswered({IDNO}, deleteSelected).size(), 1);
        QCOMPARE(Pairs.PairCount(), 46);
        QCOMPARE(Form2->MaskEdit1->Text(), QStringLiteral("x - y"));

        Form2->ComboBox1->setItemIndex(10); // ň - n
        QCOMPARE(boxesAnswered({IDYES}, deleteSelected).size(), 1);
        QCOMPARE(Pairs.PairCount(), 45);
        // Pairs before the deleted index keep their place and later ones move down by one: index 9
        // is unchanged, and index 10 now holds what was at 11.
        QCOMPARE(Pairs.pair(9).Find, 0xFA);  // ú
        QCOMPARE(Pairs.pair(10).Find, 0xF4); // ô
        QCOMPARE(Form2->ComboBox1->ItemIndex(), 0);
        QCOMPARE(Form2->MaskEdit1->Text(), QStringLiteral("  -  "));
    }

    void deleteOnAnEmptyListIsARangeError()
    {
        Pairs.setLength(1);
        Form2->FormShow(Form2);
        // Removing the last remaining pair is still allowed; only the next attempt, with nothing
        // selected to remove, fails.
        QCOMPARE(boxesAnswered({IDYES}, [] { Form2->BitBtn2Click(Form2); }).size(), 1);
        QCOMPARE(Pairs.PairCount(), 0);
        // The question comes before the range check, so two answers are needed: Yes to the
        // deletion, then OK to the error.
        const QList<ShownBox> shown =
            boxesAnswered({IDYES, IDOK}, [] { guardedCall([] { Form2->BitBtn2Click(Form2); }); });
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last().text, QStringLiteral("Range check error."));
        QCOMPARE(Pairs.PairCount(), 0);
    }

    void addNewAppendsAndSelectsThePair()
    {
        quilmo::set_default(Pairs);
        Form2->FormShow(Form2);
        Form2->MaskEdit1->setText("a - b");
        Form2->BitBtn3Click(Form2);
        QCOMPARE(Pairs.PairCount(), 47);
        // The defaults fill indexes 0 to 45, so the appended pair lands at 46.
        QCOMPARE(Pairs.pair(46), (TCharPair{'a', 'b'}));
        QCOMPARE(Form2->ComboBox1->ItemIndex(), 46);
        QCOMPARE(Form2->MaskEdit1->Text(), QStringLiteral("  -  "));

        // The previous add blanked the edit field, so a second click finds nothing to add and the
        // count stays at 47.
        const QList<ShownBox> shown = boxesAnswered({IDOK}, [] { Form2->BitBtn3Click(Form2); });
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, QStringLiteral("There is nothing to add !"));
        QCOMPARE(Pairs.PairCount(), 47);

        // One blank side is still a pair. The first and fifth characters count: here a space is
        // replaced by x.
        Form2->MaskEdit1->setText("  - x");
        Form2->BitBtn3Click(Form2);
        QCOMPARE(Pairs.pair(47), (TCharPair{' ', 'x'}));
        QCOMPARE(items().last(), QStringLiteral("  - x"));
    }
};

int main(int argc, char** argv)
{
    // Destruction runs in reverse: first the application, then the test with its temporary folder,
    // and last the QApplication that the widgets depend on.
    QApplication app(argc, argv);
    CharactersEditorTest test;
    // Goes first, so the editor saves into the test's folder while it exists.
    TApplication application;
    return QTest::qExec(&test, argc, argv);
}

#include "CharactersEditorTest.moc"
