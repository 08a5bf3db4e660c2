// SPDX-License-Identifier: GPL-3.0-or-later
// Designs come from language modules, which anyone can hand the program:
// parsing one, reading it into a new window and reading it again into that
// window must end in the design or a reader error, never a fault.

#include "DesignParser.h"
#include "Exception.h"
#include "Form.h"
#include "GuiFuzzing.h"
#include "Reader.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>

#include <cstdint>
#include <cstdlib>

using namespace quilmo::platform;

// A window with one handler of each kind the designs bind, so OnClick and
// the like can resolve as well as fail.
class TFuzzForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;

public slots:
    void FormCreate(QObject*) {}
    void Click(QObject*) {}
    void KeyPress(QObject*, QChar*) {}
};

namespace {

// Applies the design to the window it built, as a language switch does.
class InheritedReader : public TReader
{
public:
    using TReader::TReader;

protected:
    void ReadPrefix(int& flags, int& childPos) override
    {
        TReader::ReadPrefix(flags, childPos);
        flags |= ffInherited;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static char name[] = "fuzz_design";
    setUpWindowsOnce(name);
    const QByteArray design(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        parseDesign(design);
    } catch (const Exception&) {
    }

    // Pictures are looked up in module 0, so every one reads as missing.
    auto* form = new TFuzzForm(nullptr);
    try {
        TReader(design, 0).ReadRootComponent(form);
    } catch (const Exception&) {
    }
    try {
        InheritedReader(design, 0).ReadRootComponent(form);
    } catch (const Exception&) {
    }
    delete form;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

#include "fuzz_design.moc"
