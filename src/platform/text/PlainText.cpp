#include "PlainText.h"

#include "X11Selection.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QStringDecoder>
#include <QTextDocument>

namespace quilmo::platform {

namespace {

QString fromUtf8KeepingBom(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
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

QString clipboardText(QClipboard::Mode mode)
{
    if (std::optional<QByteArray> bytes = readX11SelectionText(mode)) {
        // As Qt reads X11 text: a closing NUL is no part of it.
        if (bytes->endsWith('\0'))
            bytes->chop(1);
        return fromUtf8KeepingBom(*bytes);
    }
    return plainTextOf(QGuiApplication::clipboard()->mimeData(mode));
}

} // namespace quilmo::platform
