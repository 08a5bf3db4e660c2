// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringView>

class QObject;

// What a screen reader is told of the text box's changes. Each costs
// nothing while no reader listens.
namespace quilmo::platform::memoEvents {

// What [from, to) of `text` holds, kept before an edit for `textReplaced`:
// only while a reader listens, else empty.
QString textToBeRemoved(const QString& text, qsizetype from, qsizetype to);
// `removed` is what [position, ...) held before `inserted` took its place;
// only the edit's own text is copied, never the rest.
void textReplaced(QObject* box, qsizetype position, const QString& removed, QStringView inserted);
// The whole text `text` replaced `removed`.
void textReset(QObject* box, const QString& removed, const QString& text);
// No selection is told as an empty one at the caret, as Qt's own multi-line
// boxes tell it.
void selectionChanged(QObject* box, qsizetype anchor, qsizetype caret);

} // namespace quilmo::platform::memoEvents
