#include "TextFileLoader.h"

#include "Application.h"
#include "MessageBox.h"
#include "RegularFile.h"
#include "TextDecoding.h"
#include "Unit1.h"
#include "texty.h"

#include <QDir>
#include <QDropEvent>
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
};

// Far above any text a person edits, and the box stays usable at this size.
constexpr qint64 kLargestTextFile = qint64(256) << 20;

struct FileText
{
    QString text;
    quint16 error = 0;
};

FileText readTextFile(const QString& path)
{
    // The size first, so a file too large is named as such; the read itself
    // takes regular files only (a pipe or a device could block or never end).
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kLargestTextFile)
        return {{}, kMsgFileTooLarge};
    const std::optional<QByteArray> bytes = readRegularFile(path, kLargestTextFile);
    if (!bytes)
        return {{}, kMsgCannotReadFile};
    const auto text =
        decodeTextFile(std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
    if (!text)
        return {{}, kMsgNotTextFile};
    return {QString::fromStdU16String(*text)};
}

void showFileError(quint16 message, const QString& path)
{
    const QString shownPath = QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath());
    guardedCall([&] {
        const QString caption = LoadMessage(kMsgError);
        const QString text = formatMessage(message, shownPath);
        MessageBox(Form1, text, caption, MB_OK | MB_ICONERROR);
    });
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
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls())
                paths.append(url.toLocalFile());
            openTextFiles(paths);
        }
        return true;
    }
};

} // namespace

void openTextFiles(const QStringList& paths)
{
    QString joined;
    bool anyRead = false;
    for (const QString& path : paths) {
        const FileText file = readTextFile(path);
        if (file.error != 0) {
            showFileError(file.error, path);
            continue;
        }
        if (!joined.isEmpty() && !joined.endsWith(u'\n'))
            joined += u'\n';
        joined += file.text;
        anyRead = true;
    }
    if (anyRead && Form1 != nullptr)
        Form1->Memo1->editor()->replaceAll(joined);
}

void acceptFileDrops()
{
    QWidget* viewport = Form1->Memo1->editor()->viewport();
    viewport->installEventFilter(new FileDropFilter(viewport));
}

} // namespace quilmo
