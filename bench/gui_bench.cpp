// Main-window timings on a 10 MB Slovak/Czech text: Convert end to end, the
// same text taken out and put back as one edit with nothing converted, one
// keystroke with its count update, and start-up to the first shown window.
// Then the same text as one line of 5 MB without a line break: its paste, a
// caret blink, a keystroke and Convert, each with the repaint that follows.
// Medians of several runs. Run offscreen: QT_QPA_PLATFORM=offscreen gui_bench

#include "Application.h"
#include "Classes.h"
#include "Corpus.h"
#include "Startup.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "about.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

template <typename F> double medianMs(int runs, F&& work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void printLongLineFigures(MemoEditor* editor, std::size_t utf8Bytes)
{
    // About 1.075 bytes of UTF-8 per character.
    std::u16string corpus = quilmo_bench::generateText(utf8Bytes * 1000 / 1075);
    std::replace(corpus.begin(), corpus.end(), u'\n', u' ');
    const QString line = QString::fromUtf16(corpus.data(), static_cast<qsizetype>(corpus.size()));
    QGuiApplication::clipboard()->setText(line);
    QWidget* view = editor->viewport();
    const auto pasteIntoEmptyBox = [&] {
        editor->clear();
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        Form1->A_Paste->Execute();
        view->repaint();
        return timer.nsecsElapsed() / 1e6;
    };
    std::vector<double> pastes;
    for (int i = 0; i < 3; ++i)
        pastes.push_back(pasteIntoEmptyBox());
    std::sort(pastes.begin(), pastes.end());
    const double blinkMs = medianMs(9, [&] { view->repaint(editor->cursorRect()); });
    const double keyMs = medianMs(9, [&] {
        QTest::keyClick(editor, Qt::Key_A);
        view->repaint();
    });
    const double convertMs = medianMs(3, [&] {
        Form1->Convert_it();
        view->repaint();
        Form1->Memo1->editor()->undoLastEdit();
    });
    std::printf("one line of %zu bytes of UTF-8 (%lld characters), no line break:\n",
                quilmo_bench::utf8Length(corpus), static_cast<long long>(line.size()));
    std::printf("  paste into the empty box              %8.1f ms   (goal <= 1000)\n", pastes[1]);
    std::printf("  caret blink repaint                   %8.1f ms   (goal <= 100)\n", blinkMs);
    std::printf("  one keystroke and its repaint         %8.1f ms   (goal <= 100)\n", keyMs);
    std::printf("  Convert, its repaint and Undo         %8.1f ms   (goal: Convert <= 1000)\n", convertMs);
}

} // namespace

int main(int argc, char** argv)
{
    QElapsedTimer startup;
    startup.start();
    QApplication qtApplication(argc, argv);
    TApplication application;
    if (!CreateProgramWindows())
        return 1;
    Form1->Show();
    QCoreApplication::processEvents();
    const double startupMs = startup.nsecsElapsed() / 1e6;

    const std::u16string corpus = quilmo_bench::generateText(10 * 1000 * 1000);
    const QString text = QString::fromUtf16(corpus.data(), static_cast<qsizetype>(corpus.size()));
    MemoEditor* editor = Form1->Memo1->editor();

    const double convertMs = medianMs(3, [&] {
        editor->setPlainText(text);
        Form1->Convert_it();
    });
    // Convert includes the reload above; time the reload alone to subtract it.
    const double loadMs = medianMs(3, [&] { editor->setPlainText(text); });
    const double baselineMs = medianMs(3, [&] {
        QString copy = Form1->Memo1->text();
        copy.detach();
        editor->replaceAll(copy);
    });
    editor->setPlainText(text);
    editor->setCursorPosition(editor->length());
    const double keyMs = medianMs(20, [&] { QTest::keyClick(editor, Qt::Key_A); });

    std::printf("start-up to the first shown window     %8.1f ms   (goal < 500)\n", startupMs);
    std::printf("Convert, 10 MB text                   %8.1f ms\n", convertMs - loadMs);
    std::printf("take out and put back, one edit       %8.1f ms\n", baselineMs);
    std::printf("Convert / take-out-and-put-back        %8.2f     (goal <= 3)\n",
                (convertMs - loadMs) / baselineMs);
    std::printf("one keystroke with its count           %8.3f ms   (goal < 5)\n", keyMs);
    std::fflush(stdout);
    printLongLineFigures(editor, 5 * 1000 * 1000);
    Application->destroyForms();
    return 0;
}
