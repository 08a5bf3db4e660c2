// SPDX-License-Identifier: GPL-3.0-or-later
#include "TextFileLoader.h"

#include "Application.h"
#include "GuardedCall.h"
#include "MessageBox.h"
#include "RegularFile.h"
#include "TextDecoding.h"
#include "Unit1.h"
#include "texty.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace quilmo {

using namespace platform;

namespace {

// Messages of the file opening, beside the program's fourteen in every
// module's string table.
enum FileMessageId : quint16 {
    kMsgNotTextFile = 65246,    // "%s is not a text file."
    kMsgFileTooLarge = 65247,   // "%s is larger than 256 MB."
    kMsgCannotReadFile = 65248, // "Cannot read %s."
    kMsgFilesTooLarge = 65249,  // "%s was left out: the files together would be larger than 256 MB."
    kMsgMoreFailures = 65250,   // "…and %s more."
};

// Far above any text a person edits, and the box stays usable at this size.
// It holds for each file and for all the files opened at once, counted in
// the files' bytes.
constexpr qint64 kLargestText = qint64(256) << 20;

// The error box names this many files; it counts the rest.
constexpr qsizetype kFailuresNamed = 10;

struct Failure
{
    quint16 message;
    QByteArray nativeName;
};

quint16 readFailure(qint64 size, qint64 room)
{
    if (size > kLargestText)
        return kMsgFileTooLarge;
    if (size > room)
        return kMsgFilesTooLarge;
    return kMsgCannotReadFile;
}

// Each file's text starts on a line of its own.
void appendFileText(QString& joined, std::u16string_view text)
{
    const bool needsLineBreak = !joined.isEmpty() && !joined.endsWith(u'\n');
    const qsizetype needed = joined.size() + (needsLineBreak ? 1 : 0) + static_cast<qsizetype>(text.size());
    // Exact for the first file, doubling after it, so that a thousand small
    // files copy the text gathered so far only a few times; never beyond
    // the limit, as each character took at least one of the files' bytes.
    if (joined.capacity() < needed)
        joined.reserve(joined.isEmpty() ? needed : qMax(needed, qMin(2 * joined.capacity(), kLargestText)));
    if (needsLineBreak)
        joined += u'\n';
    joined.append(QStringView(text.data(), static_cast<qsizetype>(text.size())));
}

// The files' texts one after the other; nothing when no file could be read.
// One file at a time: at most one file's bytes and decoded text are held
// besides the texts gathered, whatever the number of files.
std::optional<QString> readTextFiles(const QList<QByteArray>& nativeNames, QList<Failure>& failures)
{
    QString joined;
    bool anyRead = false;
    qint64 total = 0;
    for (const QByteArray& name : nativeNames) {
        // Checked against the size of the opened file, before a byte is read.
        const qint64 room = kLargestText - total;
        RegularFileContent content = readRegularFileContent(name, room);
        if (!content.bytes) {
            failures.append({readFailure(content.size, room), name});
            continue;
        }
        const qint64 size = content.bytes->size();
        const std::optional<std::u16string> text = decodeTextFile(
            std::string_view(content.bytes->constData(), static_cast<std::size_t>(content.bytes->size())));
        content.bytes.reset(); // before the text is copied on
        if (!text) {
            failures.append({kMsgNotTextFile, name});
            continue;
        }
        appendFileText(joined, *text);
        total += size;
        anyRead = true;
    }
    if (!anyRead)
        return std::nullopt;
    joined.squeeze();
    return joined;
}

QString shownName(const QByteArray& nativeName)
{
    // A name that is not UTF-8 shows U+FFFD for the bytes it cannot show.
    return QDir::toNativeSeparators(QFileInfo(fileNameText(nativeName)).absoluteFilePath());
}

// One box for all, however many files failed.
void showFailures(const QList<Failure>& failures)
{
    if (failures.isEmpty())
        return;
    guardedCall([&] {
        QStringList lines;
        for (const Failure& failure : failures.first(qMin(failures.size(), kFailuresNamed)))
            lines.append(formatMessage(failure.message, shownName(failure.nativeName)));
        if (failures.size() > kFailuresNamed)
            lines.append(formatMessage(kMsgMoreFailures, QString::number(failures.size() - kFailuresNamed)));
        const QString caption = LoadMessage(kMsgError);
        MessageBox(Form1, lines.join(u'\n'), caption, MB_OK | MB_ICONERROR);
    });
}

void openNativeFiles(const QList<QByteArray>& nativeNames)
{
    QList<Failure> failures;
    if (const std::optional<QString> text = readTextFiles(nativeNames, failures); text && Form1 != nullptr)
        Form1->Memo1->editor()->replaceAll(*text);
    // The text is let go first: the box waits for the user.
    showFailures(failures);
}

QByteArray nativeName(const QUrl& url)
{
#ifdef _WIN32
    // Windows names are UTF-16 throughout; the path of file:///C:/… is /C:/….
    return fileNameBytes(url.toLocalFile());
#else
    // A name that is not UTF-8 stays percent-escaped in the URL, where
    // toLocalFile() would put U+FFFD in place of its bytes.
    if (!url.host().isEmpty())
        return fileNameBytes(url.toLocalFile());
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
#endif
}

bool isFileDrop(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return !urls.isEmpty() &&
           std::all_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

class FileDropFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
            return QObject::eventFilter(watched, event);
        // The drag events derive from the drop event.
        auto* drop = static_cast<QDropEvent*>(event);
        if (!isFileDrop(drop->mimeData()))
            return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        if (type == QEvent::Drop) {
            QList<QByteArray> names;
            for (const QUrl& url : drop->mimeData()->urls())
                names.append(nativeName(url));
            openNativeFiles(names);
        }
        return true;
    }
};

} // namespace

void openTextFiles(const std::vector<std::string>& nativeNames)
{
    QList<QByteArray> names;
    names.reserve(static_cast<qsizetype>(nativeNames.size()));
    for (const std::string& name : nativeNames)
        names.append(QByteArray::fromStdString(name));
    openNativeFiles(names);
}

void openTextFiles(const QStringList& paths)
{
    QList<QByteArray> names;
    names.reserve(paths.size());
    for (const QString& path : paths)
        names.append(fileNameBytes(path));
    openNativeFiles(names);
}

void acceptFileDrops()
{
    QWidget* viewport = Form1->Memo1->editor()->viewport();
    viewport->installEventFilter(new FileDropFilter(viewport));
}

} // namespace quilmo
