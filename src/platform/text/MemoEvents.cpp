// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoEvents.h"

#include <QAccessible>

namespace quilmo::platform::memoEvents {

namespace {

void notify(QObject* box, qsizetype position, const QString& removed, const QString& inserted)
{
    const auto at = static_cast<int>(position);
    if (removed.isEmpty() && inserted.isEmpty())
        return;
    if (removed.isEmpty()) {
        QAccessibleTextInsertEvent event(box, at, inserted);
        QAccessible::updateAccessibility(&event);
    } else if (inserted.isEmpty()) {
        QAccessibleTextRemoveEvent event(box, at, removed);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleTextUpdateEvent event(box, at, removed, inserted);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace

QString textToBeRemoved(const QString& text, qsizetype from, qsizetype to)
{
    // A removal is told with the removed text, however long: a shortened
    // one would tell the reader a wrong length. The copy is the size of the
    // edit, and is made only while a reader listens.
    return QAccessible::isActive() ? text.mid(from, to - from) : QString();
}

void textReplaced(QObject* box, qsizetype position, const QString& removed, QStringView inserted)
{
    if (QAccessible::isActive())
        notify(box, position, removed, inserted.toString());
}

void textReset(QObject* box, const QString& removed, const QString& text)
{
    if (QAccessible::isActive())
        notify(box, 0, removed, text);
}

void selectionChanged(QObject* box, qsizetype anchor, qsizetype caret)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextSelectionEvent event(box, static_cast<int>(qMin(anchor, caret)),
                                        static_cast<int>(qMax(anchor, caret)));
    event.setCursorPosition(static_cast<int>(caret));
    QAccessible::updateAccessibility(&event);
}

} // namespace quilmo::platform::memoEvents
