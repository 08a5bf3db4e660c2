// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlainText.h"

#include "X11Selection.h"

#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QTextDocument>

namespace quilmo::platform {

namespace {

QString fromUtf8KeepingBom(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<QString> textOf(const X11SelectionText& read)
{
    if (read.outcome != X11SelectionText::Outcome::Read)
        return std::nullopt;
    QByteArrayView bytes(read.bytes);
    // As Qt reads X11 text: a closing NUL is no part of it.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return read.isLatin1 ? QString::fromLatin1(bytes) : fromUtf8KeepingBom(bytes);
}

} // namespace

QString plainToolTip(const QString& text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return Qt::convertFromPlainText(text, Qt::WhiteSpacePre);
}

QString plainTextOf(const QMimeData* source)
{
    if (source == nullptr)
        return QString();
    QString text = source->text();
    // The format text() reads first.
    const QString format = source->hasFormat(QStringLiteral("text/plain;charset=utf-8"))
                               ? QStringLiteral("text/plain;charset=utf-8")
                               : QStringLiteral("text/plain");
    const QByteArray bytes = source->data(format);
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return text;
    // Bytes held as such read back one character longer than text() gave
    // them: the mark it dropped. A text held as such (this program's own
    // copy) converts to bytes that read back to itself.
    QString whole = fromUtf8KeepingBom(bytes);
    return whole.size() == text.size() + 1 ? whole : text;
}

std::optional<QString> clipboardText(QClipboard::Mode mode)
{
    const X11SelectionText read = readX11SelectionText(mode);
    if (read.outcome != X11SelectionText::Outcome::NotRead)
        return textOf(read);
    const QMimeData* source = QGuiApplication::clipboard()->mimeData(mode);
    if (source == nullptr || !source->hasText())
        return std::nullopt;
    return plainTextOf(source);
}

std::optional<QString> droppedText(const QDropEvent& drop)
{
    // A drag of this program's own is no other program's selection, and
    // its owner could not answer while the drop waits for it.
    if (drop.source() == nullptr) {
        const X11SelectionText read = readX11DropText();
        if (read.outcome != X11SelectionText::Outcome::NotRead)
            return textOf(read);
    }
    const QMimeData* source = drop.mimeData();
    if (source == nullptr || !source->hasText())
        return std::nullopt;
    return plainTextOf(source);
}

} // namespace quilmo::platform
