// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QStringView>

namespace quilmo::platform {

class MemoEditor;

// What a screen reader reads and edits of the text box: the text, the caret
// and the selection, through the same calls the keyboard uses.
//
// The text, the word, the line at an offset are found in a window of the
// text around it, never in the whole text: in a line of megabytes a query
// costs what it does in a short one, and gives what Qt's own answer on the
// whole text would.
class MemoAccessible : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface
{
public:
    explicit MemoAccessible(MemoEditor* editor);

    // Makes every MemoEditor get one of these; installed once, by the
    // text box's control.
    static void install();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text kind) const override;

    void selection(int index, int* start, int* end) const override;
    int selectionCount() const override;
    void addSelection(int start, int end) override;
    void removeSelection(int index) override;
    void setSelection(int index, int start, int end) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int start, int end) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int start, int end) override;
    QString attributes(int offset, int* start, int* end) const override;

    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                             int* end) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start,
                            int* end) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override;

    void deleteText(int start, int end) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int start, int end, const QString& text) override;

private:
    enum class Side { Before, At, After };
    QString textAround(Side side, int offset, QAccessible::TextBoundaryType type, int* start, int* end) const;
    QString lineAround(Side side, qsizetype offset, int* start, int* end) const;

    MemoEditor* editor() const;
};

} // namespace quilmo::platform
