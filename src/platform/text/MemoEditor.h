// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QString>
#include <QTextLayout>

#include "MemoLayout.h"
#include "MemoStops.h"
#include "MemoText.h"

#include <functional>
#include <limits>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quilmo::platform {

// The editing widget of the multi-line text box, with the edit control's
// habits: a one-step undo that can itself be undone (Undo, then Undo again,
// toggles between the last two texts), consecutive typing undone as one
// edit, and Tab moving the focus unless tabs are wanted.
//
// It keeps the text as one string with a table of line starts and lays out
// only what is on screen: a line of megabytes costs a keystroke what a short
// one does. Lines are not wrapped; the text scrolls sideways.
class MemoEditor : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit MemoEditor(QWidget* parent = nullptr);

    // The whole text, line breaks as LF. Shares the box's buffer: no copy.
    QString text() const { return m_doc.text(); }
    // Sets the text, caret at the start, and forgets the undo step.
    void setPlainText(const QString& text);
    void clear() { setPlainText(QString()); }
    // Replaces the whole text as one edit Undo takes back; `previous` is the
    // text being replaced when the caller already holds it.
    void replaceAll(const QString& text, const QString& previous = QString());
    // The same with the new text in pieces, which `nextPiece` hands out one
    // after another until it returns false.
    void replaceAll(const std::function<bool(QString& piece)>& nextPiece, const QString& previous);
    // Types `text` over the selection, as one edit Undo takes back.
    void insertText(const QString& text);
    // Deletes the selection as one edit Undo takes back.
    void deleteSelection();
    // Brings back the text from before the last edit, which becomes the
    // edit that the next undo takes back.
    void undoLastEdit();
    bool canUndo() const { return m_undo.valid; }

    void selectAll();
    void copy() const;
    void cut();
    void paste();

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool tabChangesFocus() const { return m_tabChangesFocus; }
    void setTabChangesFocus(bool changes) { m_tabChangesFocus = changes; }

    // Characters in UTF-16 code units, as the text is stored; line breaks
    // count one each.
    qsizetype length() const { return m_doc.size(); }
    qsizetype lineCount() const { return m_doc.lineCount(); }
    // Where the line holding `position` starts, and where it ends: at its
    // line break, or at the end of the text.
    qsizetype lineStartAt(qsizetype position) const { return lineStart(lineOf(position)); }
    qsizetype lineEndAt(qsizetype position) const { return lineEnd(lineOf(position)); }
    // Grows by one with every change of the text.
    quint64 revision() const { return m_doc.revision(); }
    // Pieces of lines laid out by Qt so far: what edits and paints cost.
    quint64 piecesLaidOut() const { return m_layout.piecesLaidOut(); }

    qsizetype cursorPosition() const { return m_cursor; }
    qsizetype anchorPosition() const { return m_anchor; }
    qsizetype selectionStart() const { return qMin(m_cursor, m_anchor); }
    qsizetype selectionEnd() const { return qMax(m_cursor, m_anchor); }
    bool hasSelection() const { return m_cursor != m_anchor; }
    QString selectedText() const;
    // Moves the caret; with `keepAnchor` the selection stretches to it.
    void setCursorPosition(qsizetype position, bool keepAnchor = false);
    void setSelection(qsizetype anchor, qsizetype position);

    // Where the caret is drawn, in viewport coordinates: inside what an
    // input method is composing, while it composes.
    QRect cursorRect() const;
    QRect rectAt(qsizetype position) const;
    // The text position nearest to a point of the viewport.
    qsizetype positionAt(QPoint point) const;
    void ensureCursorVisible();

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

signals:
    void textChanged();
    void cursorPositionChanged();
    void selectionChanged();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    enum class Edit { None, Typing, Other };
    struct Snapshot
    {
        QString text;
        qsizetype position = 0;
        bool valid = false;
    };

    // Runs an action that may change the text, keeping the text from
    // before it for the undo unless it continues a run of typing. When the
    // action changes nothing, the undo keeps what it had.
    void edit(Edit kind, const std::function<void()>& action, const QString& previous = QString());
    // Replaces [from, to) with `with`, keeping the line table, the widths and
    // the caret in step.
    void replaceRange(qsizetype from, qsizetype to, QStringView with);
    // Takes `text` as the whole text and measures it again.
    void resetText(QString text, qsizetype caret);
    void typeText(const QString& text);
    void pasteFrom(QClipboard::Mode mode);
    bool handleMove(QKeyEvent* event);
    bool handleDelete(QKeyEvent* event);
    Edit editKind(const QKeyEvent* event) const;

    qsizetype lineOf(qsizetype position) const { return m_doc.lineOf(position); }
    qsizetype lineStart(qsizetype line) const { return m_doc.lineStart(line); }
    qsizetype lineEnd(qsizetype line) const { return m_doc.lineEnd(line); }
    qreal xOf(qsizetype position) const;
    void resetMetrics();
    qsizetype nextCursorPosition(qsizetype position) const { return m_stops.nextCursorPosition(position); }
    qsizetype previousCursorPosition(qsizetype position) const
    {
        return m_stops.previousCursorPosition(position);
    }
    qsizetype nextWordStart(qsizetype position) const { return m_stops.nextWordStart(position); }
    qsizetype previousWordStart(qsizetype position) const { return m_stops.previousWordStart(position); }
    qsizetype wordStart(qsizetype position) const { return m_stops.wordStart(position); }
    qsizetype wordEnd(qsizetype position) const { return m_stops.wordEnd(position); }
    qsizetype verticalMove(qsizetype lines, bool keepAnchor);

    int visibleLines() const;
    void updateScrollBars();
    // Has the scroll range follow widths that laying out pieces changed.
    void followLayout() const;
    void restartBlink();
    void updatePrimarySelection() const;
    void cursorMoved(qsizetype oldCursor, qsizetype oldAnchor);

    // The input method's composition: committed text goes in as typing; the
    // preedit is only drawn at the caret and never joins the text.
    void commitInput(const QInputMethodEvent& event);
    void setPreedit(const QInputMethodEvent& event);
    void layoutPreedit();
    // Forgets the preedit; when the text changed under it, the input method
    // is told to forget it too.
    void dropPreedit(bool resetInputMethod);
    qreal preeditWidth() const;
    qreal preeditCaretX() const;
    MemoLayout::Preedit currentPreedit() const;
    // The caret's x in its line while a composition is shown.
    qreal composedCaretX() const;
    // The part of the caret's line an input method is shown around it.
    std::pair<qsizetype, qsizetype> surroundingRange() const;

    MemoText m_doc;
    MemoStops m_stops;
    MemoLayout m_layout;
    qsizetype m_cursor = 0;
    qsizetype m_anchor = 0;
    // The x the caret keeps through Up and Down, or negative.
    qreal m_goalX = -1;

    Snapshot m_undo;
    Edit m_lastEdit = Edit::None;
    bool m_changed = false;
    bool m_readOnly = false;
    bool m_tabChangesFocus = true;

    // Selecting with the mouse: a drag past the edge scrolls on a timer;
    // a press soon after a double click selects the line.
    void dragTo(QPoint point);

    // Null while the input method composes nothing.
    std::unique_ptr<QTextLayout> m_preedit;
    int m_preeditCaret = 0;
    bool m_preeditCaretShown = true;

    QBasicTimer m_blink;
    QBasicTimer m_autoScroll;
    QPoint m_dragPoint;
    QElapsedTimer m_doubleClicked;
    bool m_caretShown = true;
    bool m_selecting = false;
    qsizetype m_wordAnchorStart = -1;
    qsizetype m_wordAnchorEnd = -1;
};

} // namespace quilmo::platform
