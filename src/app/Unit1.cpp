// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit1.h"

#include "Application.h"
#include "MessageBox.h"
#include "TextConversion.h"
#include "Unit2.h"
#include "Unit3.h"
#include "about.h"
#include "reinit.h"
#include "texty.h"

#include <QCoreApplication>
#include <QEventLoop>

namespace quilmo {

using namespace platform;

TForm1* Form1 = nullptr;

namespace {

// Characters converted at a time when Convert writes the text back: small
// beside the text, which the new text is built from, and large enough that
// handing out pieces costs nothing measurable.
constexpr std::size_t kConvertPiece = std::size_t{1} << 16;

} // namespace

void TForm1::FormCreate(QObject*)
{
    Application->setTitle(QStringLiteral("Quilmo"));
}

void TForm1::FormShow(QObject*)
{
    StatusBar1->setSimpleText(LoadMessage(kMsgEnterText));
}

void TForm1::Memo1Change(QObject*)
{
    // From the box's own counters, not a copy of the text, so typing stays
    // cheap in a large text. The length counts a line break as one and a
    // character beyond U+FFFF as two, as the box stores them.
    const MemoEditor& editor = *Memo1->editor();
    const auto lineBreaks = static_cast<std::size_t>(editor.lineCount() - 1);
    const std::size_t count =
        displayLength(static_cast<std::size_t>(editor.length()) - lineBreaks, lineBreaks);
    StatusBar1->setSimpleText(count == 0 ? LoadMessage(kMsgEnterText)
                                         : formatMessage(kMsgCharacters, QString::number(count)));
}

void TForm1::Convert_it()
{
    const QString original = Memo1->text();
    if (original.isEmpty()) {
        const QString caption = LoadMessage(kMsgError);
        const QString message = LoadMessage(kMsgNoTextToConvert);
        MessageBox(nullptr, message, caption, MB_OK | MB_ICONERROR);
        StatusBar1->setSimpleText(LoadMessage(kMsgNoTextEntered));
        return;
    }
    StatusBar1->setSimpleText(LoadMessage(kMsgWorking));
    // Shows the status before the work starts. Keys and clicks wait for the
    // work to end: handled now, they would edit the text being converted and
    // be overwritten, or start a second Convert inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    // The converted text goes into the box piece by piece, so that besides
    // the box's copy only the original (kept for Undo) exists whole. Whether
    // anything changes is known before the box is touched.
    const CharacterMap map(Pairs);
    const std::u16string_view source(reinterpret_cast<const char16_t*>(original.utf16()),
                                     static_cast<std::size_t>(original.size()));
    std::size_t at = 0;
    bool changed = false;
    const auto nextPiece = [&](QString& piece) {
        if (at >= source.size())
            return false;
        const std::size_t end = utf16PieceEnd(source, at, kConvertPiece);
        piece = original.mid(static_cast<qsizetype>(at), static_cast<qsizetype>(end - at));
        // A decomposed letter becomes one character: the piece may get shorter.
        const auto converted = map.applyToUtf16(reinterpret_cast<char16_t*>(piece.data()),
                                                static_cast<std::size_t>(piece.size()));
        piece.truncate(static_cast<qsizetype>(converted.size));
        changed = changed || converted.changed;
        at = end;
        return true;
    };
    // A piece at a time until one changes; an unchanged text is never written.
    QString piece;
    while (!changed && nextPiece(piece))
        continue;
    if (changed) {
        at = 0;
        // One edit replacing the whole text, so Undo brings back the original.
        Memo1->editor()->replaceAll(nextPiece, original);
    }
    StatusBar1->setSimpleText(LoadMessage(kMsgWorkDone));
}

void TForm1::A_ConvertExecute(QObject*)
{
    Convert_it();
}

void TForm1::A_CopyExecute(QObject*)
{
    MemoEditor* editor = Memo1->editor();
    editor->selectAll();
    editor->copy();
    editor->setCursorPosition(0);
    editor->ensureCursorVisible();
}

void TForm1::A_PasteExecute(QObject*)
{
    Memo1->editor()->paste();
}

void TForm1::A_ClearExecute(QObject*)
{
    MemoEditor* editor = Memo1->editor();
    editor->selectAll();
    editor->deleteSelection();
    StatusBar1->setSimpleText(LoadMessage(kMsgReady));
}

void TForm1::A_SelectAllExecute(QObject*)
{
    Memo1->editor()->selectAll();
}

void TForm1::A_UndoExecute(QObject*)
{
    Memo1->editor()->undoLastEdit();
}

void TForm1::A_EditListExecute(QObject*)
{
    Form2->ShowModal();
}

void TForm1::A_set_defaultExecute(QObject*)
{
    // Both boxes belong to the hidden characters editor, so the main window
    // stays usable while they are shown.
    QString caption = LoadMessage(kMsgConfirm);
    QString message = LoadMessage(kMsgSetDefaultQuestion);
    if (MessageBox(Form2, message, caption, MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    Form2->set_default();
    caption = LoadMessage(kMsgInformation);
    message = LoadMessage(kMsgListSetToDefault);
    MessageBox(Form2, message, caption, MB_OK | MB_ICONINFORMATION);
}

void TForm1::A_AboutExecute(QObject*)
{
    About_Form->ShowModal();
}

void TForm1::A_Sel_LanguegeExecute(QObject*)
{
    // Exact, case-sensitive tests: a name edited in the settings file (say in
    // lower case) matches none and leaves the dialog's last selection.
    TRadioGroup* choice = Form3->RadioGroup1;
    if (LanguageModule == kSlovakModule)
        choice->setItemIndex(1);
    if (LanguageModule == kCzechModule)
        choice->setItemIndex(2);
    if (LanguageModule == Application->ExeName())
        choice->setItemIndex(0);

    if (Form3->ShowModal() != TModalResult::mrOk)
        return;

    // The radio items in the order every module's design keeps. Another
    // index can come only from a module's own design of the dialog, and
    // chooses nothing.
    const QStringList modules = {Application->ExeName(), kSlovakModule, kCzechModule};
    const int item = choice->itemIndex();
    if (item < 0 || item >= modules.size())
        return;
    const QString chosen = modules[item];
    const ModuleHandle loaded = LoadLanguageModule(chosen);
    // Set even when the load failed: the dialog preselects the failed choice
    // next time and the settings file stores it.
    LanguageModule = chosen;
    if (loaded == 0) {
        // Fixed English, not the string table: the box must read the same
        // whichever module is installed.
        MessageBox(nullptr, QStringLiteral("Error setting language!"), QStringLiteral("Error"),
                   MB_OK | MB_ICONERROR);
        return;
    }
    ReloadAllForms();
}

} // namespace quilmo
