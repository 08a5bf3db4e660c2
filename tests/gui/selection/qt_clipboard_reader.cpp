// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own reading of a paste and a drop, to compare the text box with: a
// window that on Ctrl+V takes the clipboard's text, and takes the text
// dropped on it, as QPlainTextEdit does (hasText(), then text()). Each
// text read is told on standard output as its length and its NULs.

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QWidget>

#include <cstdio>

namespace {

void tell(const char* way, const QMimeData* source)
{
    const QString text = source != nullptr && source->hasText() ? source->text() : QString();
    std::printf("%s %lld characters, %lld NULs\n", way, static_cast<long long>(text.size()),
                static_cast<long long>(text.count(QChar(0))));
    std::fflush(stdout);
}

class Reader : public QWidget
{
public:
    Reader()
    {
        setWindowTitle(QStringLiteral("Qt reader"));
        setAcceptDrops(true);
        resize(400, 300);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Paste))
            tell("pasted", QGuiApplication::clipboard()->mimeData());
    }
    void dragEnterEvent(QDragEnterEvent* event) override
    {
        if (event->mimeData()->hasText())
            event->acceptProposedAction();
    }
    void dropEvent(QDropEvent* event) override
    {
        event->acceptProposedAction();
        tell("dropped", event->mimeData());
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    Reader reader;
    reader.show();
    return application.exec();
}
