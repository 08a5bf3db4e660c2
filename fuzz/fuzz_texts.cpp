// SPDX-License-Identifier: GPL-3.0-or-later
// Every text a language module carries reaches the user through a message
// box, a window's design (captions, labels, list items, status text) or a
// tool tip. The input is a module's string table; its texts are shown
// through the code the windows use -- boxes laid out and painted, a window
// read from a design that holds them, its hint shown as a tool tip -- and
// none may fault, hang or read a file (the build runs under ASan).

#include "Application.h"
#include "Exception.h"
#include "Form.h"
#include "GuiFuzzing.h"
#include "MessageBox.h"
#include "ModuleRecords.h"
#include "PlatformTexts.h"
#include "Reader.h"
#include "ResourceModule.h"
#include "StringTable.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>

#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace quilmo::platform;

class TFuzzTextForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

namespace {

// Enough texts to fill every place below a few times over; more only slow
// the run.
constexpr std::size_t kMaxTexts = 24;
constexpr std::size_t kMaxMessageLength = 1023;

const QByteArray& moduleFile()
{
    static const QByteArray path = [] {
        const QByteArray dir = qgetenv("TMPDIR");
        return (dir.isEmpty() ? QByteArray("/tmp") : dir) + "/fuzz_texts_" + QByteArray::number(::getpid()) +
               ".dll";
    }();
    return path;
}

void setUpOnce()
{
    static char name[] = "fuzz_texts";
    setUpWindowsOnce(name);
    static const bool removeAtExit = [] {
        std::atexit([] { QFile::remove(QString::fromLocal8Bit(moduleFile())); });
        return true;
    }();
    (void)removeAtExit;
}

// A module holding just this string table, written as any ZIP tool would.
bool writeModule(const std::uint8_t* data, std::size_t size)
{
    int error = 0;
    zip_t* archive = zip_open(moduleFile().constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        return false;
    zip_source_t* source = zip_source_buffer(archive, data, size, 0);
    if (source == nullptr || zip_file_add(archive, "STRINGS", source, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(source);
        zip_discard(archive);
        return false;
    }
    return zip_close(archive) == 0;
}

// Answers every box shown while the program waits in it, once laid out and
// painted as the user would see it.
void answerBoxesWhenShown()
{
    QTimer::singleShot(0, [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box != nullptr && box->isVisible()) {
                box->grab();
                box->buttons().constFirst()->click();
            }
        }
    });
}

// A design string that spells the text out character by character, so any
// text fits.
QByteArray designString(const QString& text)
{
    if (text.isEmpty())
        return "''";
    QByteArray quoted;
    for (const char32_t c : text.toUcs4())
        quoted += '#' + QByteArray::number(static_cast<uint>(c));
    return quoted;
}

QByteArray designWith(const std::vector<QString>& texts)
{
    std::size_t next = 0;
    const auto text = [&] { return designString(texts[next++ % texts.size()]); };
    QByteArray design = "object Form1: TFuzzTextForm\n  Caption = " + text() + "\n";
    design += "  object Label1: TLabel\n    Caption = " + text() + "\n    Hint = " + text() +
              "\n    ShowHint = True\n  end\n";
    design += "  object GroupBox1: TGroupBox\n    Caption = " + text() + "\n";
    design += "    object BitBtn1: TBitBtn\n      Caption = " + text() + "\n      Hint = " + text() +
              "\n      ShowHint = True\n    end\n  end\n";
    design += "  object RadioGroup1: TRadioGroup\n    Caption = " + text() +
              "\n    Items.Strings = (\n      " + text() + "\n      " + text() +
              ")\n    ItemIndex = 0\n  end\n";
    design += "  object ComboBox1: TComboBox\n    Items.Strings = (\n      " + text() + ")\n  end\n";
    design +=
        "  object StatusBar1: TStatusBar\n    SimplePanel = True\n    SimpleText = " + text() + "\n  end\n";
    return design + "end\n";
}

void showInAWindow(const std::vector<QString>& texts)
{
    auto* form = new TFuzzTextForm(nullptr);
    try {
        TReader(designWith(texts), 0).ReadRootComponent(form);
        form->widget()->grab();
        for (const char* name : {"Label1", "BitBtn1"}) {
            if (auto* control = form->component<TControl>(QString::fromLatin1(name))) {
                QToolTip::showText(QPoint(0, 0), control->widget()->toolTip(), control->widget());
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (widget->isVisible() && widget->inherits("QTipLabel"))
                        widget->grab();
                }
                QToolTip::hideText();
            }
        }
    } catch (const Exception&) {
        // A text the design cannot hold is the reader's error, shown in a box.
    }
    delete form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    setUpOnce();
    if (!writeModule(data, size))
        std::abort();
    ResourceModules& modules = ResourceModules::instance();
    const ModuleHandle module = modules.load(QString::fromLocal8Bit(moduleFile()));
    if (module == 0)
        return 0;
    // Installed as a language switch installs it: boxes take their button
    // captions and errors their wording from it.
    LibModuleList()->ResInstance = module;

    std::vector<QString> texts;
    const quilmo::StringTable& strings = modules.stringTable(module);
    for (std::uint32_t id = 0; id <= 0xFFFF && texts.size() < kMaxTexts; ++id) {
        if (const std::string* text = strings.find(static_cast<std::uint16_t>(id)))
            texts.push_back(QString::fromStdString(quilmo::truncateUtf8(*text, kMaxMessageLength)));
    }
    for (std::size_t i = 0; i < texts.size() && i < 4; ++i) {
        answerBoxesWhenShown();
        MessageBox(nullptr, texts[i], texts[(i + 1) % texts.size()], MB_YESNO | MB_ICONQUESTION);
    }
    if (!texts.empty()) {
        answerBoxesWhenShown();
        Application->ShowException(Exception(platformText(kErrReadingProperty, texts.front(),
                                                          platformText(kErrPictureNotFound, texts.back()))));
        showInAWindow(texts);
    }

    LibModuleList()->ResInstance = HInstance();
    modules.release(module);
    return 0;
}

#include "fuzz_texts.moc"
