// SPDX-License-Identifier: GPL-3.0-or-later
// Peak memory of Convert on a large pasted text, in the real main window.
// Not a test: bench/memory/measure_memory.sh runs it and prints the figures.
//   convert_memory [MEGABYTES [steps]]   (default 200 MB of UTF-8 text)
// Prints the resident memory after start-up, after the paste, the peak during
// Convert, and the peaks relative to the text's size. With "steps", then
// takes Convert's steps one by one and prints the peak each adds.

#include "Application.h"
#include "Corpus.h"
#include "MemoEditor.h"
#include "RegisterControls.h"
#include "StandardClasses.h"
#include "Unit1.h"
#include "Unit2.h"

#include <QApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// VmRSS or VmHWM of this process, in MiB.
double statusMiB(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtod(line.c_str() + std::strlen(field) + 1, nullptr) / 1024.0;
    }
    return 0;
}

// From here on VmHWM is the peak of what follows (Linux 4.0 and later).
void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

} // namespace

int main(int argc, char** argv)
{
    const double megabytes = argc > 1 ? std::strtod(argv[1], nullptr) : 200;
    QApplication qtApplication(argc, argv);
    TApplication application;
    registerStandardClasses();
    registerControls();
    Application->setTitle("Quilmo");
    Application->CreateForm(Form1);
    Application->CreateForm(Form2);
    Form1->Show();
    QCoreApplication::processEvents();
    const double startRss = statusMiB("VmRSS:");

    // The text arrives as UTF-8, as a paste from another program does; the
    // corpus is about 1.075 bytes of UTF-8 per character.
    qsizetype utf8Bytes = 0;
    qsizetype characters = 0;
    {
        std::u16string corpus = quilmo_bench::generateText(static_cast<std::size_t>(megabytes * 1e6 / 1.075));
        QByteArray utf8 = QString::fromUtf16(corpus.data(), qsizetype(corpus.size())).toUtf8();
        corpus = {};
        utf8Bytes = utf8.size();
        QString pasted = QString::fromUtf8(utf8);
        utf8 = {};
        characters = pasted.size();
        // What a paste does with the clipboard's text: one insertion at the caret.
        Form1->Memo1->editor()->insertText(pasted);
    }
    QCoreApplication::processEvents();
    const double pastedRss = statusMiB("VmRSS:");
    const double pastePeak = statusMiB("VmHWM:");

    resetPeak();
    Form1->Convert_it();
    QCoreApplication::processEvents();
    const double convertPeak = statusMiB("VmHWM:");
    const double afterRss = statusMiB("VmRSS:");

    const double textMiB = double(utf8Bytes) / (1024.0 * 1024.0);
    std::printf("text                        %9.1f MiB of UTF-8, %lld characters (%.1f MiB as UTF-16)\n",
                textMiB, static_cast<long long>(characters), double(characters) * 2 / (1024.0 * 1024.0));
    std::printf("after start-up              %9.1f MiB resident\n", startRss);
    std::printf("after the paste             %9.1f MiB resident (peak so far %.1f MiB)\n", pastedRss,
                pastePeak);
    std::printf("peak during Convert         %9.1f MiB   = %.2f x the UTF-8 text\n", convertPeak,
                convertPeak / textMiB);
    std::printf("Convert's own extra at peak %9.1f MiB   = %.2f x the UTF-8 text\n", convertPeak - pastedRss,
                (convertPeak - pastedRss) / textMiB);
    std::printf("after Convert (undo kept)   %9.1f MiB resident\n", afterRss);

    std::fflush(stdout);
    // The windows' teardown would save the settings; nothing here needs it.
    if (argc < 3 || std::strcmp(argv[2], "steps") != 0)
        std::_Exit(0);

    // Convert's steps one by one, on the converted text (nothing left to map,
    // so the box would not be written: write it anyway, as a first Convert
    // does).
    MemoEditor* editor = Form1->Memo1->editor();
    const auto step = [&](const char* name, double before) {
        const double peak = statusMiB("VmHWM:");
        std::printf("  %-34s +%7.1f MiB at its peak\n", name, peak - before);
        resetPeak();
        return statusMiB("VmRSS:");
    };
    resetPeak();
    double before = statusMiB("VmRSS:");
    {
        const QString text = Form1->Memo1->text();
        before = step("take the text out (toRawText)", before);
        // The pieces Convert hands the box: copies of a million characters.
        qsizetype at = 0;
        editor->replaceAll(
            [&](QString& piece) {
                if (at >= text.size())
                    return false;
                piece = text.mid(at, qsizetype{1} << 20);
                at += piece.size();
                return true;
            },
            text);
        step("write it back in pieces, original kept", before);
    }
    std::fflush(stdout);
    std::_Exit(0);
}
