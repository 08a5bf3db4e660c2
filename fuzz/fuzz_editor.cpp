// The text box under a stream of edits: the input is a list of steps --
// type a piece of text (line breaks, tabs, marks, halves of pairs), select,
// press an editing or moving key, undo, replace everything, click -- and
// after them the box must hold a line table, widths and caret places equal
// to a fresh box given the same text. Runs under ASan: no step may read or
// write outside the text.

#include "GuiFuzzing.h"
#include "MemoEditor.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>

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
        static const char16_t units[] = {u'a',   u'Z',   u' ',   u'\n',  u'\t',  u'\r',  0x010D, 0x030C,
                                         0x0301, 0xD834, 0xDD1E, 0x2029, 0x4E2D, 0x0000, u'.',   u'_'};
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
