// Main-window timings on a 10 MB Slovak/Czech text: Convert end to end, the
// same text taken out and put back as one edit with nothing converted, one
// keystroke with its count update, and start-up to the first shown window.
// Run offscreen: QT_QPA_PLATFORM=offscreen gui_bench

#include "Application.h"
#include "Classes.h"
#include "Startup.h"
#include "Corpus.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "about.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTextCursor>

#include <algorithm>
#include <cstdio>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

template <typename F> double bestMs(int runs, F&& work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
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
    QPlainTextEdit* editor = Form1->Memo1->editor();

    const double convertMs = bestMs(3, [&] {
        editor->setPlainText(text);
        Form1->Convert_it();
    });
    // Convert includes the reload above; time the reload alone to subtract it.
    const double loadMs = bestMs(3, [&] { editor->setPlainText(text); });
    const double baselineMs = bestMs(3, [&] {
        const QString copy = Form1->Memo1->text();
        QTextCursor cursor(editor->document());
        cursor.select(QTextCursor::Document);
        cursor.insertText(copy);
    });
    editor->setPlainText(text);
    editor->moveCursor(QTextCursor::End);
    const double keyMs = bestMs(20, [&] { QTest::keyClick(editor, Qt::Key_A); });

    std::printf("start-up to the first shown window     %8.1f ms   (goal < 500)\n", startupMs);
    std::printf("Convert, 10 MB text                   %8.1f ms\n", convertMs - loadMs);
    std::printf("take out and put back, one edit       %8.1f ms\n", baselineMs);
    std::printf("Convert / take-out-and-put-back        %8.2f     (goal <= 3)\n", (convertMs - loadMs) / baselineMs);
    std::printf("one keystroke with its count           %8.3f ms   (goal < 5)\n", keyMs);
    Application->destroyForms();
    return 0;
}
