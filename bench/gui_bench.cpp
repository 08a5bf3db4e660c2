// SPDX-License-Identifier: GPL-3.0-or-later
// Main-window timings on a 10 MB Slovak/Czech text: Convert end to end, the
// same text taken out and put back as one edit with nothing converted, one
// keystroke with its count update, and start-up to the first shown window.
// Then the same text as one line of 5 MB without a line break, the same
// with words of other scripts among its own, and 50 MB of such lines: the
// paste, a caret blink, a keystroke and Convert, each with the repaint that
// follows, and how many pieces of the line a keystroke lays out.
// Medians of several runs. Run offscreen: QT_QPA_PLATFORM=offscreen gui_bench

#include "Application.h"
#include "Corpus.h"
#include "StandardClasses.h"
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

// The corpus with every seventh word in another script: right-to-left,
// joined, shaped, emoji sequences.
QString mixScripts(QString text)
{
    static const QString others[] = {
        QString::fromUtf8("שָׁלוֹם"),
        QString::fromUtf8("مرحبا"),
        QString::fromUtf8("नमस्ते"),
        QString::fromUtf8("สวัสดี"),
        QString::fromUtf8("我们"),
        QString::fromUtf8("👍🏽"),
        QString::fromUtf8("👨‍👩‍👧"),
        QString::fromUtf8("🇸🇰"),
    };
    QString mixed;
    mixed.reserve(text.size() + text.size() / 8);
    qsizetype words = 0;
    qsizetype from = 0;
    for (qsizetype space = text.indexOf(u' '); space >= 0; space = text.indexOf(u' ', from)) {
        if (++words % 7 == 0)
            mixed += others[(words / 7) % std::size(others)] + u' ';
        else
            mixed += QStringView(text).sliced(from, space + 1 - from);
        from = space + 1;
    }
    mixed += QStringView(text).sliced(from);
    return mixed;
}

// Paste into the empty box, a caret blink, a keystroke in the middle and
// Convert, each with the repaint that follows.
void printPasteFigures(MemoEditor* editor, const QString& text, const char* what, double goalMs)
{
    QGuiApplication::clipboard()->setText(text);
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
    editor->setCursorPosition(editor->length() / 2);
    editor->ensureCursorVisible();
    view->repaint();
    const double blinkMs = medianMs(9, [&] { view->repaint(editor->cursorRect()); });
    const quint64 laidOut = editor->piecesLaidOut();
    const double keyMs = medianMs(9, [&] {
        QTest::keyClick(editor, Qt::Key_A);
        view->repaint();
    });
    const double piecesPerKey = double(editor->piecesLaidOut() - laidOut) / 9;
    const double convertMs = medianMs(3, [&] {
        Form1->Convert_it();
        view->repaint();
        Form1->Memo1->editor()->undoLastEdit();
    });
    std::printf("%s (%lld characters, %lld lines):\n", what, static_cast<long long>(text.size()),
                static_cast<long long>(editor->lineCount()));
    std::printf("  paste into the empty box              %8.1f ms   (goal <= %.0f)\n", pastes[1], goalMs);
    std::printf("  caret blink repaint                   %8.1f ms   (goal <= 100)\n", blinkMs);
    std::printf("  one keystroke and its repaint         %8.1f ms   (goal <= 20)\n", keyMs);
    std::printf("  pieces laid out per keystroke         %8.1f\n", piecesPerKey);
    std::printf("  Convert, its repaint and Undo         %8.1f ms   (goal: Convert <= %.0f)\n", convertMs,
                goalMs);
    std::fflush(stdout);
}

QString corpusText(std::size_t characters)
{
    const std::u16string corpus = quilmo_bench::generateText(characters);
    return QString::fromUtf16(corpus.data(), static_cast<qsizetype>(corpus.size()));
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
    // About 1.075 bytes of UTF-8 per character.
    QString line = corpusText(std::size_t(5) * 1000 * 1000 * 1000 / 1075);
    line.replace(u'\n', u' ');
    printPasteFigures(editor, line, "one line of 5 MB, Slovak/Czech, no line break", 1000);
    printPasteFigures(editor, mixScripts(line), "one line of 5 MB, mixed scripts, no line break", 1000);
    printPasteFigures(editor, mixScripts(corpusText(50 * 1000 * 1000)), "50 MB of lines, mixed scripts",
                      2000);
    Application->destroyForms();
    return 0;
}
