// SPDX-License-Identifier: GPL-3.0-or-later
#include "reinit.h"
#include "Application.h"
#include "Exception.h"
#include "Form.h"
#include "Memo.h"
#include "ModuleRecords.h"
#include "StandardClasses.h"
#include "StatusBar.h"
#include "texty.h"

#include <QApplication>
#include <QTest>

using namespace quilmo;
using namespace quilmo::platform;

// Components and handlers are tied to the design by name, through the properties and slots
// declared here, so renaming one breaks its link to the test modules. The counters record how
// often each handler ran.
class TTestForm : public TForm
{
    Q_OBJECT
    Q_PROPERTY(quilmo::platform::TMemo* Memo1 MEMBER Memo1)
    Q_PROPERTY(quilmo::platform::TMemo* Choices MEMBER Choices)
    Q_PROPERTY(quilmo::platform::TStatusBar* StatusBar1 MEMBER StatusBar1)

public:
    using TForm::TForm;
    TMemo* Memo1 = nullptr;
    TMemo* Choices = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    int shows = 0;
    int changes = 0;

public slots:
    void FormShow(QObject*) { ++shows; }
    void Memo1Change(QObject*) { ++changes; }
};

// Module A has a design for this window, while B and the program have none, which shows how a
// window fares when the current module does not describe it.
class TOtherForm : public TForm
{
    Q_OBJECT

public:
    using TForm::TForm;
};

class ReinitTest : public QObject
{
    Q_OBJECT

    QString modulePath(const char* name) const
    {
        return QCoreApplication::applicationDirPath() + "/test_modules/" + name;
    }
    TTestForm* form = nullptr;
    TOtherForm* other = nullptr;

    QColor windowIconColour() const
    {
        // The test pictures differ in colour, so one pixel from the middle of the 16 x 16 image
        // tells them apart.
        return form->widget()->windowIcon().pixmap(16, 16).toImage().pixelColor(8, 8);
    }

private slots:
    void initTestCase()
    {
        // The order matters: the classes a design names must be registered, and module A
        // installed, before CreateForm builds the windows from it.
        registerStandardClasses();
        QVERIFY(LoadLanguageModule(modulePath("A.DLL")) != 0);
        Application->CreateForm(form);
        Application->CreateForm(other);
        QVERIFY(form->Memo1 != nullptr);
    }

    void formIsBuiltFromTheCurrentModule()
    {
        QCOMPARE(form->Caption(), QStringLiteral("Module A"));
        QCOMPARE(form->bounds(), QRect(100, 80, 400, 300));
        // The bounds include the window frame, while the widget's size covers only the area inside
        // it.
        QCOMPARE(form->widget()->size(), QSize(400 - kFrameWidth, 300 - kFrameHeight));
        QCOMPARE(form->Choices->text(), QStringLiteral("one\ntwo\nthree"));
        QCOMPARE(LoadMessage(kMsgEnterText), QStringLiteral("Zadajte text"));
    }

    void handlersBoundByNameFire()
    {
        form->Show();
        // The exact counts require that no earlier test shows this form or changes the memo, and
        // that building it fired neither handler.
        QCOMPARE(form->shows, 1);
        form->Memo1->editor()->setPlainText("x");
        QCOMPARE(form->changes, 1);
        form->Hide();
    }

    void anchoredControlFollowsTheWindow()
    {
        // Qt holds back resize events for a hidden widget, so the window has to be shown for the
        // memo to follow.
        form->Show();
        const QRect before = form->Memo1->widget()->geometry();
        form->widget()->resize(form->widget()->size() + QSize(50, 30));
        QCoreApplication::processEvents();
        QCOMPARE(form->Memo1->widget()->geometry().size(), before.size() + QSize(50, 30));
        form->Hide();
    }

    void switchingKeepsUserStateAndReplacesLists()
    {
        form->Memo1->editor()->setPlainText("user text");
        form->StatusBar1->setSimpleText("status text");
        // Kept to check that the switch unloads A, since currentResourceModule() names B
        // afterwards.
        const ModuleHandle a = currentResourceModule();
        QCOMPARE(windowIconColour(), QColor(Qt::red));

        const ModuleHandle b = LoadLanguageModule(modulePath("B.DLL"));
        QVERIFY(b != 0 && b != a);
        QVERIFY(!ResourceModules::instance().isLoaded(a)); // the previous module is released
        ReloadAllForms();

        QCOMPARE(form->Caption(), QStringLiteral("Module B"));
        QCOMPARE(form->bounds(), QRect(10, 20, 500, 350));
        QCOMPARE(form->Choices->text(), QStringLiteral("jeden\ndva"));
        QCOMPARE(form->Memo1->text(), QStringLiteral("user text"));
        QCOMPARE(form->StatusBar1->SimpleText(), QStringLiteral("status text"));
        // B's picture of the same name differs: it is shown, not A's kept.
        QCOMPARE(windowIconColour(), QColor(Qt::blue));
        // B has no design of the other window: it keeps its state, no error.
        QCOMPARE(other->Caption(), QStringLiteral("Other A"));
        QCOMPARE(LoadMessage(kMsgEnterText), QStringLiteral("Zadejte text"));
    }

    void installingTheCurrentModuleAgainRereadsEverything()
    {
        const ModuleHandle current = currentResourceModule();
        const int references = ResourceModules::instance().referenceCount(current);
        // Moves the window away from the design's 10, 20, 500 x 350, so that the re-read has
        // something to restore.
        form->setBounds(QRect(0, 0, 300, 200));
        const qint64 icon = form->widget()->windowIcon().cacheKey();
        QCOMPARE(LoadLanguageModule(modulePath("B.DLL")), current);
        // Loading the installed module again must not add a lasting reference, or it could not be
        // unloaded at the next switch.
        QCOMPARE(ResourceModules::instance().referenceCount(current), references);
        ReloadAllForms();
        QCOMPARE(form->bounds(), QRect(10, 20, 500, 350));
        // The same picture keeps its icon: a new one would add its pixmaps
        // to Qt's pixmap cache at every switch.
        QCOMPARE(form->widget()->windowIcon().cacheKey(), icon);
    }

    void failedLoadChangesNothing()
    {
        const ModuleHandle current = currentResourceModule();
        const int references = ResourceModules::instance().referenceCount(current);
        // A missing file and an empty name both give 0, and the current module stays installed
        // with its reference count unchanged.
        QCOMPARE(LoadLanguageModule(modulePath("MISSING.DLL")), ModuleHandle(0));
        QCOMPARE(LoadLanguageModule(QString()), ModuleHandle(0));
        QCOMPARE(currentResourceModule(), current);
        QCOMPARE(ResourceModules::instance().referenceCount(current), references);
    }

    void designNamingAForeignComponentStopsTheReread()
    {
        // The load itself succeeds; the error appears only when the design is applied to a window.
        QVERIFY(LoadLanguageModule(modulePath("BROKEN.DLL")) != 0);
        try {
            ReloadAllForms();
            QFAIL("no error for a component the window does not own");
        } catch (const Exception& error) {
            QCOMPARE(error.message(), QStringLiteral("Ancestor for 'Ghost1' not found"));
        }
        // What came before the foreign entry is assigned; later windows are not re-read.
        QCOMPARE(form->Caption(), QStringLiteral("Broken"));
        QCOMPARE(other->Caption(), QStringLiteral("Other A"));
    }

    void switchingBackToTheProgramsOwnModule()
    {
        const ModuleHandle own = LoadLanguageModule(Application->ExeName());
        QCOMPARE(own, HInstance());
        QCOMPARE(currentResourceModule(), HInstance());
        QCOMPARE(LoadMessage(kMsgEnterText), QStringLiteral("Enter text to convert"));
        // Installing the program's own module again releases nothing.
        QCOMPARE(LoadLanguageModule(Application->ExeName()), HInstance());
        QVERIFY(ResourceModules::instance().isLoaded(HInstance()));
        ReloadAllForms(); // the program's module has no design of these windows: no change, no error
        // The caption is the one the previous test left behind, which shows that the re-read
        // passed this window over.
        QCOMPARE(form->Caption(), QStringLiteral("Broken"));
    }

    void missingDesignAtCreationIsAnError()
    {
        // Relies on the program's own module being current, as the previous test left it. A
        // re-read passes over a window without a design, but create() has nothing to build from
        // and throws.
        TOtherForm lonely(nullptr);
        try {
            lonely.create();
            QFAIL("no error for a missing design");
        } catch (const Exception& error) {
            QCOMPARE(error.message(), QStringLiteral("Resource TOtherForm not found"));
        }
    }
};

int main(int argc, char** argv)
{
    // Declared first and so destroyed last, which keeps the QApplication alive for as long as the
    // TApplication and the test exist.
    QApplication app(argc, argv);
    TApplication application;
    ReinitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReinitTest.moc"
