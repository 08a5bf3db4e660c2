#pragma once

#include <QPlainTextEdit>

#include <functional>

class QMimeData;

namespace quilmo::platform {

// The editing widget of the multi-line text box, with the edit control's
// habits: a one-step undo that can itself be undone (Undo, then Undo again,
// toggles between the last two texts), consecutive typing undone as one
// edit, and Tab moving the focus unless tabs are wanted.
class MemoEditor : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit MemoEditor(QWidget* parent = nullptr);

    // The whole text, line breaks as LF.
    QString text() const;
    // Replaces the whole text as one edit Undo takes back; `previous` is the
    // text being replaced when the caller already holds it.
    void replaceAll(const QString& text, const QString& previous = QString());
    // The same with the new text in pieces, which `nextPiece` hands out one
    // after another until it returns false: a large new text then never
    // exists whole beside the box's own copy.
    void replaceAll(const std::function<bool(QString& piece)>& nextPiece, const QString& previous);
    // Deletes the selection as one edit Undo takes back.
    void deleteSelection();
    // Brings back the text from before the last edit, which becomes the
    // edit that the next undo takes back.
    void undoLastEdit();
    bool canUndo() const { return m_undo.valid; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    enum class Edit { None, Typing, Other };
    struct Snapshot
    {
        QString text;
        int position = 0;
        bool valid = false;
    };

    // Runs an action that may change the text, keeping the text from
    // before it for the undo unless it continues a run of typing. When the
    // action changes nothing, the undo keeps what it had. `previous` is the
    // current text when the caller already holds it (saves a copy).
    template <typename Action> void edit(Edit kind, Action&& action, const QString& previous = QString());
    Edit editKind(const QKeyEvent* event) const;

    Snapshot m_undo;
    Edit m_lastEdit = Edit::None;
    bool m_changed = false;
};

} // namespace quilmo::platform
