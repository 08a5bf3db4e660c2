// SPDX-License-Identifier: GPL-3.0-or-later
// The text box under a stream of edits: the input is a list of steps --
// type a piece of text (line breaks, tabs, marks, halves of pairs), select,
// press an editing or moving key, undo, replace everything, click -- and
// after them the box must hold a line table, widths and caret places equal
// to a fresh box given the same text, and short lines must put the caret
// where Qt's own layout of them does. Runs under ASan: no step may read or
// write outside the text.

#include "GuiFuzzing.h"
#include "MemoEditor.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QTextLayout>

#include <cstdint>
#include <cstdlib>

using quilmo::platform::MemoEditor;

namespace {

class Steps
{
public:
    Steps(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool empty() const { return m_at >= m_size; }
    uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // A text of up to 15 units drawn from the ones that make layout hard.
    QString text()
    {
        // Latin with marks, pairs and their halves, Han; right-to-left
        // letters and points, joined Arabic, an Indic cluster, a joiner, an
        // emoji with a skin tone, a keycap.
        static const char16_t units[] = {u'a',   u'Z',   u' ',   u'\n',  u'\t',  u'\r',  0x010D, 0x030C,
                                         0x0301, 0xD834, 0xDD1E, 0x2029, 0x4E2D, 0x0000, u'.',   u'_',
                                         0x05E9, 0x05B8, 0x0645, 0x0628, 0x0928, 0x094D, 0x200D, 0xD83D,
                                         0xDC4D, 0xD83C, 0xDFFD, u'1',   0x20E3, 0xFE0F, u'5',   0x0E2A};
        QString text;
        for (int n = byte() % 16; n > 0; --n)
            text += QChar(units[byte() % std::size(units)]);
        return text;
    }
    qsizetype position(qsizetype length) { return length == 0 ? 0 : (byte() | byte() << 8) % (length + 1); }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

void press(MemoEditor& editor, uint8_t which)
{
    static const QKeyCombination keys[] = {
        Qt::Key_Left,
        Qt::Key_Right,
        Qt::Key_Up,
        Qt::Key_Down,
        Qt::Key_Home,
        Qt::Key_End,
        Qt::Key_PageUp,
        Qt::Key_PageDown,
        Qt::Key_Backspace,
        Qt::Key_Delete,
        Qt::Key_Return,
        Qt::SHIFT | Qt::Key_Left,
        Qt::SHIFT | Qt::Key_Down,
        Qt::SHIFT | Qt::Key_End,
        Qt::CTRL | Qt::Key_Left,
        Qt::CTRL | Qt::Key_Right,
        Qt::CTRL | Qt::Key_Backspace,
        Qt::CTRL | Qt::Key_Delete,
        Qt::CTRL | Qt::Key_Home,
        Qt::CTRL | Qt::Key_End,
        Qt::CTRL | Qt::Key_A,
        Qt::CTRL | Qt::Key_X,
        Qt::CTRL | Qt::Key_V,
        Qt::CTRL | Qt::Key_Z,
        Qt::Key_X,
    };
    const QKeyCombination key = keys[which % std::size(keys)];
    QTest::keyClick(&editor, key.key(), key.keyboardModifiers());
}

void check(MemoEditor& editor, MemoEditor& fresh)
{
    fresh.setPlainText(editor.text());
    if (editor.lineCount() != editor.text().count(u'\n') + 1 || editor.length() != editor.text().size())
        std::abort();
    // A piece that needs shaping keeps its letters' advances as its width
    // until it is shown (beyond what a measure lays out at once, or when
    // an edit moved the tabs in it): each box is walked through from the
    // start first, which lays out every piece where it stands.
    for (MemoEditor* box : {&editor, &fresh}) {
        for (qsizetype line = 0; line <= box->length();) {
            const qsizetype end = box->lineEndAt(line);
            for (qsizetype position = line; position < end; position += 256)
                box->rectAt(position);
            box->rectAt(end);
            line = end + 1;
        }
    }
    // The scroll ranges follow what that found.
    QCoreApplication::processEvents();
    const auto contentWidth = [](const MemoEditor& box) {
        return box.horizontalScrollBar()->maximum() + box.horizontalScrollBar()->pageStep();
    };
    if (contentWidth(editor) != contentWidth(fresh))
        std::abort();
    for (MemoEditor* box : {&editor, &fresh}) {
        box->horizontalScrollBar()->setValue(0);
        box->verticalScrollBar()->setValue(0);
    }
    for (qsizetype position = 0; position <= editor.length(); position += 1 + editor.length() / 64) {
        if (editor.rectAt(position) != fresh.rectAt(position))
            std::abort();
    }
    // Short lines against Qt's own layout of them: the caret within a
    // pixel of where it puts each of its stops.
    QFont font = editor.font();
    font.setKerning(false);
    const QString& text = editor.text();
    qsizetype start = 0;
    for (int line = 0; line < 8 && start <= text.size(); ++line) {
        const qsizetype end = text.indexOf(u'\n', start) < 0 ? text.size() : text.indexOf(u'\n', start);
        // (Qt 6.4 places a tab after a space a whole stop further when an
        // earlier tab is in the line; there the box keeps the true stops.)
        const QStringView shown = QStringView(text).sliced(start, end - start);
        const qsizetype firstTab = shown.indexOf(u'\t');
        const bool qtMisplacesTabs = firstTab >= 0 && shown.sliced(firstTab + 1).contains(u" \t");
        if (end - start <= 200 && !qtMisplacesTabs) {
            QTextLayout reference(text.sliced(start, end - start), font);
            QTextOption option;
            option.setWrapMode(QTextOption::NoWrap);
            reference.setTextOption(option);
            reference.beginLayout();
            reference.createLine().setLineWidth(1e9);
            reference.endLayout();
            const int left = editor.rectAt(start).x() - qRound(reference.lineAt(0).cursorToX(0));
            for (int stop = 0;; stop = reference.nextCursorPosition(stop)) {
                if (qAbs(editor.rectAt(start + stop).x() - left - reference.lineAt(0).cursorToX(stop)) > 1.5)
                    std::abort();
                if (stop == reference.nextCursorPosition(stop))
                    break;
            }
        }
        start = end + 1;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv)
{
    setUpWindowsOnce((*argv)[0]);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static MemoEditor* editor = [] {
        auto* box = new MemoEditor;
        box->resize(200, 120);
        box->show();
        return box;
    }();
    static MemoEditor* fresh = [] {
        auto* box = new MemoEditor;
        box->resize(200, 120);
        box->show();
        return box;
    }();
    // Each input starts from an empty box and empty clipboards: what one
    // input cut must not be pasted, grown, by the next.
    editor->setPlainText(QString());
    QGuiApplication::clipboard()->clear();
    QGuiApplication::clipboard()->clear(QClipboard::Selection);
    editor->setFocus();
    Steps steps(data, size);
    // Cutting everything and pasting it twice doubles the text. Past 2^17
    // units (a line of a million pixels, where a float width no longer
    // holds) an input would spend its time allocating, and longer lines are
    // no different here.
    for (int count = 0; !steps.empty() && count < 200 && editor->length() < (1 << 17); ++count) {
        switch (steps.byte() % 8) {
        case 0:
            editor->insertText(steps.text());
            break;
        case 1: {
            const qsizetype anchor = steps.position(editor->length());
            editor->setSelection(anchor, steps.position(editor->length()));
            break;
        }
        case 2:
        case 3:
            press(*editor, steps.byte());
            break;
        case 4:
            editor->undoLastEdit();
            break;
        case 5:
            editor->replaceAll(steps.text());
            break;
        case 6: {
            const QPoint point(steps.byte() - 20, steps.byte() - 20);
            QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, point);
            break;
        }
        default:
            editor->grab();
            break;
        }
    }
    check(*editor, *fresh);
    return 0;
}
