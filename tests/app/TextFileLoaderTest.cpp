// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFileLoader.h"
#include "Application.h"
#include "ModalBoxes.h"
#include "ProgramWindowsTest.h"
#include "RegularFile.h"
#include "Startup.h"
#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QMimeData>
#include <QTest>

#include <cstdio>

using namespace quilmo;
using namespace quilmo::platform;

// Loads fixture files from a temporary folder into the memo, through openTextFiles or through
// simulated drops on the editor, and checks the resulting text, the status bar and the message
// boxes. Loads that must be checked for boxes run inside boxesAnswered: an empty returned list
// stands for success, and the texts of the boxes show what was refused. The program's windows are
// built once in initTestCase and shared by the tests, while init puts the sentinel text "before"
// back ahead of each test and data row. The folder is shared too, so a name meant to be missing
// must not be written by another test.
class TextFileLoaderTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_folder;

    // Looked up through Form1 on each call, so it is usable only once initTestCase has created the
    // windows.
    MemoEditor* editor() const { return Form1->Memo1->editor(); }
    // Opening with WriteOnly truncates, so data rows can reuse a name. The file is closed when the
    // function returns, so the bytes are on disk before the caller loads them. A failure ends the
    // run with qFatal, because QVERIFY cannot leave a function that returns a value.
    QString write(const QString& name, const QByteArray& bytes)
    {
        QFile file(m_folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(name));
        return file.fileName();
    }
    // A file whose name is the folder's and then the given bytes, which Qt's
    // names (UTF-16) may not be able to hold.
    QByteArray writeNative(const QByteArray& name, const QByteArray& bytes)
    {
        // Only the folder goes through encodeName. The name is appended as raw bytes and never
        // passes through a QString, which would alter bytes that are not valid text.
        const QByteArray path = QFile::encodeName(m_folder.path()) + '/' + name;
        std::FILE* file = std::fopen(path.constData(), "wb");
        // The null test comes first, so fwrite is not reached without an open file. A short write
        // counts as a failure too.
        if (file == nullptr ||
            std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), file) != std::size_t(bytes.size()))
            qFatal("cannot write the fixture %s", path.constData());
        std::fclose(file);
        return path;
    }
    // Imitates the drag enter and the drop that the platform would deliver to the editor's
    // viewport. A QVERIFY that fails in here leaves only this function: the failure is recorded,
    // but the calling test runs on.
    void drop(const QList<QUrl>& urls)
    {
        QMimeData data;
        data.setUrls(urls);
        // The data also carries the first URL as text, so a drop handled as ordinary text would
        // insert the URL and fail the caller's comparison. With an empty list, value(0) gives an
        // empty URL instead of reading out of range.
        data.setText(urls.value(0).toString());
        QWidget* viewport = editor()->viewport();
        const QPointF middle = QRectF(viewport->rect()).center();
        QDragEnterEvent enter(middle.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &enter);
        // Qt delivers a drop only where the drag was accepted, so the drop is not sent unless the
        // enter was.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(middle, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // sendEvent handles the event before it returns, so the mime data and the event may live
        // on the stack.
        QCoreApplication::sendEvent(viewport, &drop);
    }

private slots:
    void initTestCase()
    {
        // The windows come first, as Form1 and its editor are used by everything below. A failure
        // here makes Qt Test skip the tests.
        QVERIFY(CreateProgramWindows());
        acceptFileDrops();
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1->widget()));
    }

    // Tests of failures expect this text to survive, and the undo test expects it to come back.
    void init() { editor()->setPlainText(QStringLiteral("before")); }

    void opensTheFileAsOneUndoableEdit_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The same text in three encodings. This row has no byte order mark and ends in a bare
        // line feed.
        QTest::addRow("UTF-8") << QByteArray("\xC5\xBDlu\xC5\xA5ou\xC4\x8Dk\xC3\xBD k\xC5\xAF\xC5\x88\n");
        // Here 0x8E stands where a character must begin, which UTF-8 does not allow. The row ends
        // in CR LF, yet the memo's text is expected to hold a single line feed.
        QTest::addRow("code page 1250") << QByteArray("\x8Elu\x9Dou\xE8k\xFD k\xF9\xF2\r\n");
        // FF FE marks little-endian units, so the bytes 7d 01 that follow are U+017D, the letter
        // Ž.
        QTest::addRow("UTF-16 with its mark")
            << QByteArray::fromHex("fffe7d016c0075006501"
                                   "6f0075000d016b00fd0020006b006f0148010a00");
    }

    void opensTheFileAsOneUndoableEdit()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(boxesAnswered({}, [&] { openTextFiles({write("text.txt", bytes)}); }).isEmpty());
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("Žluťoučký kůň\n"));
        // The text has 9 letters, a space, 3 letters and a line break. The expected 15 counts the
        // break as two, 9 + 1 + 3 + 2, also for the rows whose file holds only a line feed.
        QCOMPARE(Form1->StatusBar1->SimpleText(), QStringLiteral("15 characters"));
        // A single undo must bring the old text back, so replacing it and inserting the new one
        // have to form one step.
        Form1->A_Undo->Execute();
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("before"));
    }

    void aFileThatCannotBeOpenedIsReportedAndTheTextStays_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        // The length 10 is given because the bytes contain NULs; without it the array would end
        // after 7 bytes. The literal is split after \x7F because E is a hex digit and would be
        // taken into the escape.
        QTest::addRow("binary") << write("program.bin", QByteArray("\x7F"
                                                                   "ELF\x02\x01\x01\0\0\0",
                                                                   10))
                                << "is not a text file.";
        QTest::addRow("missing") << m_folder.filePath("missing.txt") << "Cannot read";
        QTest::addRow("a folder") << m_folder.path() << "Cannot read";
        // As a dropped URL's %00 gives: the system would open "cut.txt".
        QTest::addRow("a NUL in the name") << write("cut.txt", "text") + QChar(0) + ".bin"
                                           << "Cannot read";
        // 256 << 20 is 268435456 bytes, and the one added makes this the smallest size past the
        // limit.
        QFile large(m_folder.filePath("large.txt"));
        // Sparse: the size counts, nothing is written.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize((qint64(256) << 20) + 1));
        QTest::addRow("larger than 256 MB") << large.fileName() << "is larger than 256 MB.";
    }

    void aFileThatCannotBeOpenedIsReportedAndTheTextStays()
    {
        QFETCH(QString, name);
        QFETCH(QString, message);
        // Exactly one box is expected, answered with OK.
        const QList<ShownBox> boxes = boxesAnswered({IDOK}, [&] { openTextFiles({name}); });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].caption, QStringLiteral("Error"));
        // The box has to name the file by its absolute path with the platform's separators,
        // whatever form the name was passed in.
        QVERIFY2(boxes[0].text.contains(QDir::toNativeSeparators(QFileInfo(name).absoluteFilePath())) &&
                     boxes[0].text.contains(message),
                 qPrintable(boxes[0].text));
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("before"));
    }

    // The first file has no line break at its end, yet "two" must start on a new line, so a break
    // is put between them. The binary file in the middle must leave no empty line behind.
    void severalFilesFollowOneAnotherAndABadOneIsLeftOut()
    {
        const QString first = write("one.txt", "one");
        // The explicit length keeps the NUL and the b. Without it the array would be just "a",
        // which is valid text.
        const QString binary = write("zero.bin", QByteArray("a\0b", 3));
        const QString second = write("two.txt", "two\n");
        QCOMPARE(boxesAnswered({IDOK}, [&] { openTextFiles({first, binary, second}); }).size(), 1);
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("one\ntwo\n"));
    }

    void aFileDroppedOnTheBoxIsOpened()
    {
        drop({QUrl::fromLocalFile(write("dropped.txt", "dropped"))});
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("dropped"));
    }

    // A name with letters that no ANSI code page of Windows holds together:
    // named on the command line (UTF-8, as the program reads it), in Qt's
    // form and dropped.
    void aSlovakNameOpens_data()
    {
        QTest::addColumn<int>("how");
        QTest::addRow("on the command line") << 0;
        QTest::addRow("in Qt's form") << 1;
        QTest::addRow("dropped") << 2;
    }

    void aSlovakNameOpens()
    {
        QFETCH(int, how);
        const QString path = write(QStringLiteral("Čerešňa ŐŘ.txt"), "cherry");
        // The vector of std::string selects the overload that takes names as native bytes, the
        // QStringList the one that takes Qt's names. The drop goes through the editor's event
        // handling instead.
        const auto open = [&] {
            if (how == 0)
                openTextFiles(std::vector<std::string>{fileNameBytes(path).toStdString()});
            else if (how == 1)
                openTextFiles(QStringList{path});
            else
                drop({QUrl::fromLocalFile(path)});
        };
        QVERIFY(boxesAnswered({}, open).isEmpty());
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("cherry"));
    }

    // The name's bytes are not UTF-8 (code page 1250 "č"): decoded to a
    // QString they would become U+FFFD and name another file.
    void aNameThatIsNotUtf8OpensByItsBytes_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::addRow("on the command line") << false;
        QTest::addRow("dropped") << true;
    }

    void aNameThatIsNotUtf8OpensByItsBytes()
    {
#ifdef _WIN32
        QSKIP("Windows names are UTF-16: none is bytes that are not UTF-8");
#endif
        QFETCH(bool, dropped);
        // The name is kept as bytes from here on, both in the URL and in the argument.
        const QByteArray name = writeNative("n\xE8me.txt", "by its bytes");
        const auto open = [&] {
            // The byte 0xE8 becomes %E8 and the slashes stay, giving a URL that ends in
            // /n%E8me.txt. QUrl::fromLocalFile takes a QString and could not carry that byte.
            if (dropped)
                drop({QUrl::fromEncoded("file://" + name.toPercentEncoding("/"))});
            else
                openTextFiles(std::vector<std::string>{name.toStdString()});
        };
        QVERIFY(boxesAnswered({}, open).isEmpty());
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("by its bytes"));
    }

    void filesPastTheLimitForAllTogetherAreLeftOut()
    {
        const QString first = write("first.txt", "one");
        // Sparse, and below the limit for one file: 3 bytes before it take
        // the two together one byte past it.
        QFile large(m_folder.filePath("together.txt"));
        // This is 268435454 bytes, allowed on its own; with the 3 bytes of the first file the sum
        // is 268435457.
        QVERIFY(large.open(QIODevice::WriteOnly) && large.resize((qint64(256) << 20) - 2));
        // Loading this file after the refused one shows that the refused size is not counted: 3 +
        // 4 bytes are far below the limit.
        const QString last = write("last.txt", "two\n");
        const QList<ShownBox> boxes = boxesAnswered({IDOK}, [&] {
            openTextFiles({first, large.fileName(), last});
        });
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QDir::toNativeSeparators(QFileInfo(large).absoluteFilePath()) +
                                    " was left out: the files together would be larger than 256 MB.");
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("one\ntwo\n"));
    }

    // Of 13 failures the box lists the first 10 in the order given and sums up the other 3 in a
    // last line, which makes 11 lines.
    void manyFailuresShowInOneBox()
    {
        QStringList names;
        for (int i = 0; i < 13; ++i)
            names << m_folder.filePath(QStringLiteral("missing%1.txt").arg(i));
        // Placed after the missing files, to show that failures do not stop the files behind them
        // from loading.
        names << write("found.txt", "found");
        const QList<ShownBox> boxes = boxesAnswered({IDOK}, [&] { openTextFiles(names); });
        QCOMPARE(boxes.size(), 1);
        const QStringList lines = boxes[0].text.split(u'\n');
        QCOMPARE(lines.size(), 11);
        for (int i = 0; i < 10; ++i)
            QCOMPARE(lines[i], "Cannot read " + QDir::toNativeSeparators(names[i]) + ".");
        QCOMPARE(lines.last(), QStringLiteral("…and 3 more."));
        QCOMPARE(Form1->Memo1->text(), QStringLiteral("found"));
    }
};

int main(int argc, char** argv)
{
    return runProgramWindowsTest<TextFileLoaderTest>(argc, argv);
}

#include "TextFileLoaderTest.moc"
