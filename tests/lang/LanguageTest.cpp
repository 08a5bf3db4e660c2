// SPDX-License-Identifier: GPL-3.0-or-later
#include "Application.h"
#include "DesignParser.h"
#include "Exception.h"
#include "ModalBoxes.h"
#include "ModuleRecords.h"
#include "RegisterControls.h"
#include "ResourceModule.h"
#include "StandardClasses.h"
#include "Startup.h"
#include "StringTable.h"
#include "Unit1.h"
#include "Unit2.h"
#include "Unit3.h"
#include "about.h"
#include "reinit.h"
#include "texty.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenuBar>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <functional>

using namespace quilmo;
using namespace quilmo::platform;

namespace {

// How selectLanguage ends the dialog: Ok clicks its button, EnterOnTheChoice sends Return to the
// checked radio button and leaves the rest to the dialog, CloseBox closes the form without either.
enum class Answer { Ok, EnterOnTheChoice, CloseBox };

// What the user saw on the way: the language dialog as it opened, and the
// message boxes.
struct Seen
{
    bool dialogShown = false;
    bool dialogModal = false;
    // Starts at a value no test expects, so a dialog that never opened cannot pass for one that
    // opened with some item selected.
    int preselected = -2;
    QList<ShownBox> boxes;
};

// Runs the Select language command as the user would: when the dialog
// opens, the user clicks the item (or leaves the selection when item is -1)
// and answers; the message boxes on the way get the box answers, and any
// further box fails the test.
Seen selectLanguage(int item, Answer answer, const QList<int>& boxAnswers = {})
{
    // The dialog callback fills this object by reference while boxesAnswered is still running; the
    // assignment that follows sets the boxes field alone, so what the callback noted is kept.
    Seen seen;
    seen.boxes = boxesAnswered(
        boxAnswers, [] { Form1->A_Sel_Languege->Execute(); },
        [&](QWidget* dialog) {
            // The callback may be handed another dialog than the language one, which must be
            // neither clicked nor recorded.
            if (dialog != Form3->widget())
                return;
            seen.dialogShown = true;
            // Modality and the preselected item can only be seen while the dialog is up, and the
            // item has to be read before the click below changes it.
            seen.dialogModal = QApplication::activeModalWidget() == dialog;
            seen.preselected = Form3->RadioGroup1->itemIndex();
            if (item >= 0)
                Form3->RadioGroup1->buttons().at(item)->click();
            switch (answer) {
            case Answer::Ok:
                Form3->BitBtn1->Click();
                break;
            case Answer::EnterOnTheChoice: {
                // Looked up after the click above, so Return goes to the item just chosen. This
                // answer needs a selected item, because the index goes straight into at().
                QRadioButton* chosen = Form3->RadioGroup1->buttons().at(Form3->RadioGroup1->itemIndex());
                chosen->setFocus();
                QTest::keyClick(chosen, Qt::Key_Return);
                break;
            }
            case Answer::CloseBox:
                Form3->Close();
                break;
            }
        });
    return seen;
}

QStringList menuTitles()
{
    // The texts keep their ampersands, so a comparison of titles such as "&Súbor" covers the
    // access keys too.
    QStringList titles;
    for (QAction* menu : Form1->ActionMainMenuBar1->menuBar()->actions())
        titles << menu->text();
    return titles;
}

QList<TForm*> programWindows()
{
    // The pointers are read at each call, so the windows must have been created first. The order
    // is fixed because objectCounts() and iconKeys() build lists that are compared position by
    // position.
    return {Form1, Form2, Form3, About_Form};
}

// Each window's objects: its components and the widgets and commands they
// show.
QList<qsizetype> objectCounts()
{
    // An object found below both the form and its widget would count twice. That does no harm, as
    // the sums are only compared with earlier sums of the same kind.
    QList<qsizetype> counts;
    for (const TForm* form : programWindows())
        counts << form->findChildren<QObject*>().size() + form->widget()->findChildren<QObject*>().size();
    return counts;
}

// The cache keys of the icons the windows show, under which Qt's pixmap
// cache keeps every picture it draws from them.
QList<qint64> iconKeys()
{
    // A cache key belongs to the icon's data and not to its looks: an icon built anew from the
    // same picture gets another key. Equal lists therefore mean that the icons themselves were
    // kept.
    QList<qint64> keys;
    for (const TForm* form : programWindows()) {
        keys << form->widget()->windowIcon().cacheKey();
        for (const QAction* command : form->widget()->findChildren<QAction*>())
            keys << command->icon().cacheKey();
        for (const QAbstractButton* button : form->widget()->findChildren<QAbstractButton*>())
            keys << button->icon().cacheKey();
    }
    return keys;
}

QAction* toolButtonFor(const TAction* command)
{
    // The tool bar's actions are matched to a command by the long half of its hint, shown as
    // status tip. Both sides follow the language, so the search works after a switch, but it has
    // to be repeated then. Separators are passed over, and the first match wins.
    for (QAction* action : Form1->ActionToolBar1->toolBar()->actions()) {
        if (action->statusTip() == TControl::longHint(command->Hint()) && !action->isSeparator())
            return action;
    }
    return nullptr;
}

const QStringList kDesigns = {"TFORM1", "TFORM2", "TFORM3", "TABOUT_FORM"};

QByteArray resource(ModuleHandle module, const QString& name)
{
    // The outcome of the search is not reported, so a caller that must know whether the resource
    // exists checks the bytes for emptiness.
    QByteArray data;
    ResourceModules::instance().findResource(module, name, &data);
    return data;
}

// The reader's error for a design, or empty when it reads.
QString designErrorOf(const QByteArray& design)
{
    // The parsed design is dropped, since only the message matters. The message is worded in the
    // language installed at the time, which lets the tests check the translated string through the
    // parser. Exceptions of other types pass through.
    try {
        parseDesign(design);
    } catch (const Exception& error) {
        return error.message();
    }
    return QString();
}

// What a translation must keep of a design: every component's place, name
// and class, the handlers it binds, and the commands and controls its
// collections refer to. Texts, positions and sizes may differ.
void collectSkeleton(const QList<DesignProperty>& properties, const QString& where, QStringList& out)
{
    // Identifier properties outside this list and without the "On" prefix, such as an alignment,
    // are left out of the skeleton, so a translation may change them unnoticed.
    static const QStringList references = {"Action", "ActionBar", "Control", "ActionManager", "Images"};
    for (const DesignProperty& property : properties) {
        if (property.value.kind == DesignValue::Kind::Identifier &&
            (property.name.startsWith(u"On") || references.contains(property.name)))
            out << where + u'.' + property.name + u'=' + property.value.text;
        // The index in the path pins a reference to its place in the collection: a menu bar's
        // entry gives "….ActionBars[0].ActionBar=ActionMainMenuBar1". Reordering items that hold
        // references shows as a difference; an item that holds none at any depth leaves no line.
        for (qsizetype i = 0; i < property.value.items.size(); ++i)
            collectSkeleton(property.value.items[i].properties,
                            where + u'.' + property.name + u'[' + QString::number(i) + u']', out);
    }
}

QStringList skeleton(const DesignNode& node, const QString& parent = {})
{
    // Paths grow from the root: "object A: T" gives "/A:T", and a child B of class U gives
    // "/A:T/B:U". Each node's line comes first, then its references, then its children in order,
    // so moving a component to another parent or changing the order of siblings changes the list.
    const QString where = parent + u'/' + node.name + u':' + node.className;
    QStringList out{where};
    collectSkeleton(node.properties, where, out);
    for (const DesignNode& child : node.children)
        out << skeleton(child, where);
    return out;
}

// The access key a caption gives ("S&elect" -> 'e'), or a null character.
QChar accessKey(const QString& caption)
{
    // Stopping one short of the end keeps caption[i + 1] in range and makes a trailing ampersand
    // give no key.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != u'&')
            continue;
        // A doubled ampersand is a literal one, so both are stepped over: "A && &B" skips the pair
        // at 2 and 3 and gives 'b'. Lower case makes "&E" and "&e" count as the same key.
        if (caption[i + 1] != u'&')
            return caption[i + 1].toLower();
        ++i;
    }
    return {};
}

QString stringProperty(const QList<DesignProperty>& properties, const QString& name)
{
    // A missing property and an empty one both come back as an empty string; propertyValue() is
    // the one that tells them apart.
    for (const DesignProperty& property : properties) {
        if (property.name == name)
            return property.value.text;
    }
    return {};
}

const DesignNode* findNode(const DesignNode& node, const QString& name)
{
    // Searches depth first, the node itself included. The result points into the tree passed in,
    // so it is valid only while that tree lives and is unchanged.
    if (node.name == name)
        return &node;
    for (const DesignNode& child : node.children) {
        if (const DesignNode* found = findNode(child, name))
            return found;
    }
    return nullptr;
}

const DesignValue* propertyValue(const QList<DesignProperty>& properties, const QString& name)
{
    // The pointer leads into the list given, so the owner of the list must outlive it; null means
    // the property is absent.
    for (const DesignProperty& property : properties) {
        if (property.name == name)
            return &property.value;
    }
    return nullptr;
}

void collectCaptions(const DesignNode& node, QStringList& out)
{
    // Starts at the children, so the caption of the node passed in, a window's title, is not
    // collected. Captions from all depths land in one flat list.
    for (const DesignNode& child : node.children) {
        if (const QString caption = stringProperty(child.properties, "Caption"); !caption.isEmpty())
            out << caption;
        collectCaptions(child, out);
    }
}

// Names every access key that repeats among the captions.
QStringList repeatedAccessKeys(const QStringList& captions)
{
    QStringList repeated;
    QHash<QChar, QString> seen;
    for (const QString& caption : captions) {
        const QChar key = accessKey(caption);
        if (key.isNull())
            continue;
        // The map holds the latest caption for a key, so three captions A, B and C with the same
        // key are reported as "A / B" and "B / C". Captions without a key never clash.
        if (seen.contains(key))
            repeated << seen.value(key) + QStringLiteral(" / ") + caption;
        seen.insert(key, caption);
    }
    return repeated;
}

} // namespace

// The tests share one set of windows, built once in initTestCase(). Around each data row init()
// empties the stored language name and the editor, and cleanup() brings back the modules and
// English. The dialog's selection, the status text and the window's geometry are not reset, so a
// test that depends on them sets them itself.
class LanguageTest : public QObject
{
    Q_OBJECT

    // The test's current directory, the last place the module search looks:
    // the test program's own folder holds no modules, so a module is missing
    // exactly when it is missing here.
    QTemporaryDir m_folder;

    QString moduleInFolder(const QString& name) const { return m_folder.filePath(name); }

    void putModule(const QString& name)
    {
        // QFile::copy fails when the target exists, so a module already in place is left alone;
        // this lets cleanup() call the method after every test, whether or not the module was
        // removed.
        if (!QFile::exists(moduleInFolder(name)))
            QVERIFY(QFile::copy(QStringLiteral(QUILMO_MODULE_DIR "/") + name, moduleInFolder(name)));
    }

    QString editorText() const { return Form1->Memo1->text(); }
    QString status() const { return Form1->StatusBar1->SimpleText(); }

    // A switch that must succeed: any box on the way fails the test.
    void switchTo(int item) { QVERIFY(selectLanguage(item, Answer::Ok).boxes.isEmpty()); }

private slots:
    void initTestCase()
    {
        // The order matters: the folder must exist before it becomes the current directory, and
        // the modules must be in it before a test switches language.
        QVERIFY(m_folder.isValid());
        QVERIFY(QDir::setCurrent(m_folder.path()));
        putModule(kSlovakModule);
        putModule(kCzechModule);

        QVERIFY(CreateProgramWindows());
        // selectLanguage() uses both controls without a check, so their absence has to stop the
        // run here.
        QVERIFY(Form3->RadioGroup1 && Form3->BitBtn1);
        Form1->Show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1->widget()));
    }

    void init()
    {
        // An empty name matches no choice, so the dialog opens with whatever selection the test
        // left in it.
        LanguageModule.clear();
        Form1->Memo1->editor()->clear();
    }

    // Undoes what a test that failed half-way may have left: another
    // language installed, a module removed.
    void cleanup()
    {
        putModule(kSlovakModule);
        putModule(kCzechModule);
        // HInstance() stands for the program's own English module. When it is current there is
        // nothing to undo; otherwise it is loaded first and the windows are read again from it
        // afterwards.
        if (currentResourceModule() != HInstance()) {
            LoadLanguageModule(Application->ExeName());
            ReloadAllForms();
        }
    }

    void dialogIsBuiltFromItsDesign()
    {
        // Runs ahead of the other tests, so the values seen are those the design gave and not
        // leftovers of a switch.
        QCOMPARE(Form3->Caption(), QStringLiteral("Select language"));
        QCOMPARE(Form3->widget()->size(), QSize(201, 148));
        QCOMPARE(Form3->RadioGroup1->items(), QStringList({"English", "Slovenský", "Česky"}));
        QCOMPARE(Form3->RadioGroup1->itemIndex(), 0);
        QCOMPARE(Form3->BitBtn1->Caption(), QStringLiteral("OK"));
        QVERIFY(Form3->BitBtn1->isDefault());
    }

    void preselectsOnlyAnExactName_data()
    {
        QTest::addColumn<QString>("languageModule");
        QTest::addColumn<int>("leftSelected");
        QTest::addColumn<int>("preselected");
        const QString program = QCoreApplication::applicationFilePath();
        // In the rows that match, the selection left behind differs from the expected one, so 0
        // turning into 1 shows that the name moved it. In the rows that match nothing the two are
        // equal: the selection has to stay.
        QTest::newRow("Slovak module name") << kSlovakModule << 0 << 1;
        QTest::newRow("Czech module name") << kCzechModule << 0 << 2;
        QTest::newRow("the program's own path") << program << 2 << 0;
        QTest::newRow("name in lower case matches nothing") << QStringLiteral("slovak.dll") << 2 << 2;
        QTest::newRow("name with a trailing space matches nothing") << QStringLiteral("CZECH.DLL ") << 1 << 1;
        QTest::newRow("empty (no settings yet) matches nothing") << QString() << 1 << 1;
        // Same file name in another folder: the stored path is compared whole, so item 2 stays
        // selected instead of English.
        QTest::newRow("program moved since English was chosen")
            << QStringLiteral("/opt/old-place/") + QFileInfo(program).fileName() << 2 << 2;
    }
    void preselectsOnlyAnExactName()
    {
        QFETCH(QString, languageModule);
        QFETCH(int, leftSelected);
        QFETCH(int, preselected);
        LanguageModule = languageModule;
        Form3->RadioGroup1->setItemIndex(leftSelected);
        // Closing without OK shows the preselection while leaving the stored name alone, which the
        // last check confirms.
        const Seen seen = selectLanguage(-1, Answer::CloseBox);
        QVERIFY(seen.dialogShown);
        QVERIFY(seen.dialogModal);
        QCOMPARE(seen.preselected, preselected);
        QCOMPARE(LanguageModule, languageModule);
    }

    void closingTheDialogChangesNothingButTheSelection()
    {
        // A name in the wrong case matches no item, so preselection cannot overwrite the pick of
        // item 2 when the dialog opens a second time.
        LanguageModule = QStringLiteral("slovak.dll");
        Form3->RadioGroup1->setItemIndex(0);
        selectLanguage(2, Answer::CloseBox);
        QCOMPARE(LanguageModule, QStringLiteral("slovak.dll"));
        QCOMPARE(currentResourceModule(), HInstance());
        QCOMPARE(Form1->A_Convert->Caption(), QStringLiteral("&Convert"));

        // Nothing matches the stored name, so the user's last pick stays.
        QCOMPARE(selectLanguage(-1, Answer::CloseBox).preselected, 2);
    }

    void enterOnTheChoicePressesOk()
    {
        // No box may appear on the way, and the stored name and installed module must be those
        // that OK would give.
        QVERIFY(selectLanguage(1, Answer::EnterOnTheChoice).boxes.isEmpty());
        QCOMPARE(LanguageModule, kSlovakModule);
        QCOMPARE(QFileInfo(ResourceModules::instance().fileName(currentResourceModule())).fileName(),
                 kSlovakModule);
    }

    void switchingTranslatesEveryWindowAndKeepsTheUsersText_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QStringList>("menus");
        QTest::addColumn<QStringList>("captions"); // language dialog, characters editor, About
        QTest::addColumn<QString>("exitTip");
        QTest::addColumn<QString>("exitStatus");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("characters");
        QTest::addColumn<QString>("designError");
        QTest::newRow("Slovak") << 1 << kSlovakModule
                                << QStringList{"&Súbor", "&Upraviť", "&Možnosti", "&Pomocník"}
                                << QStringList{"Výber jazyka", "Editor znakov", "O programe..."} << "Koniec"
                                << "Ukončí aplikáciu"
                                << "Chyba"
                                << "Počet znakov: 12"
                                << "Riadok 2: očakáva sa '='";
        QTest::newRow("Czech") << 2 << kCzechModule
                               << QStringList{"&Soubor", "Úpr&avy", "&Možnosti", "&Nápověda"}
                               << QStringList{"Výběr jazyka", "Editor znaků", "O programu..."} << "Konec"
                               << "Ukončí aplikaci"
                               << "Chyba"
                               << "Počet znaků: 12"
                               << "Řádek 2: očekává se '='";
    }
    void switchingTranslatesEveryWindowAndKeepsTheUsersText()
    {
        QFETCH(int, item);
        QFETCH(QString, module);
        QFETCH(QStringList, menus);
        QFETCH(QStringList, captions);
        QFETCH(QString, exitTip);
        QFETCH(QString, exitStatus);
        QFETCH(QString, error);
        QFETCH(QString, characters);
        QFETCH(QString, designError);

        const QString text = QStringLiteral("Žltý kôň\nÚsvit");
        Form1->Memo1->editor()->setPlainText(text);
        const QString statusBefore = status();
        switchTo(item);

        QCOMPARE(LanguageModule, module);
        QCOMPARE(QFileInfo(ResourceModules::instance().fileName(currentResourceModule())).fileName(), module);
        QCOMPARE(menuTitles(), menus);
        QCOMPARE(QStringList({Form3->Caption(), Form2->Caption(), About_Form->Caption()}), captions);
        // Searched for only after the switch, because the status tip it is matched by has changed
        // language along with the command's hint.
        QAction* exitButton = toolButtonFor(Form1->FileExit1);
        QVERIFY(exitButton != nullptr);
        QCOMPARE(exitButton->toolTip(), exitTip);
        QCOMPARE(editorText(), text);
        QCOMPARE(status(), statusBefore);
        // Hovering puts the command's long hint in the status bar, so the check that the switch
        // left the status alone has to come before it.
        exitButton->hover();
        QCOMPARE(status(), exitStatus);
        QCOMPARE(LoadMessage(kMsgError), error);
        QCOMPARE(formatMessage(kMsgCharacters, "12"), characters);
        QCOMPARE(designErrorOf("object A: T\n  Left 1\nend"), designError);
        // The re-read dialog design selects English again; the stored name
        // brings the choice back at the next showing.
        QCOMPARE(Form3->RadioGroup1->itemIndex(), 0);
        QCOMPARE(selectLanguage(-1, Answer::CloseBox).preselected, item);

        // The handle is taken before going back to English, as afterwards nothing else here tells
        // which module should have been unloaded.
        const ModuleHandle translated = currentResourceModule();
        switchTo(0);
        QVERIFY(!ResourceModules::instance().isLoaded(translated));
        QCOMPARE(LanguageModule, QCoreApplication::applicationFilePath());
        QCOMPARE(menuTitles(), QStringList({"&File", "&Edit", "&Options", "&Help"}));
        QCOMPARE(Form3->Caption(), QStringLiteral("Select language"));
        QCOMPARE(toolButtonFor(Form1->FileExit1)->toolTip(), QStringLiteral("Exit"));
        QCOMPARE(LoadMessage(kMsgError), QStringLiteral("Error"));
        QCOMPARE(designErrorOf("object A: T\n  Left 1\nend"), QStringLiteral("Line 2: '=' expected"));
        QCOMPARE(editorText(), text);
    }

    void choosingTheCurrentLanguageAgainRereadsEveryWindow_data()
    {
        QTest::addColumn<int>("item");
        QTest::newRow("English") << 0;
        QTest::newRow("Slovak") << 1;
    }
    void choosingTheCurrentLanguageAgainRereadsEveryWindow()
    {
        QFETCH(int, item);
        if (item != 0)
            switchTo(item);
        const ModuleHandle current = currentResourceModule();
        // Counted with the language already installed, so the second switch must add and drop one
        // reference to end at the same number.
        const int references = ResourceModules::instance().referenceCount(current);
        Form1->Memo1->editor()->setPlainText("kept");
        Form1->StatusBar1->setSimpleText("status kept");
        // Moves the window away from the position and size its design gives, so that finding 192,
        // 107 and 652 by 473 later proves the design was read again. The editor and status texts
        // set above must survive the same reading.
        Form1->widget()->setGeometry(QRect(20, 30, 700, 520));
        Form3->RadioGroup1->setItemIndex(2);

        switchTo(item);

        QCOMPARE(LanguageModule, item == 0 ? QCoreApplication::applicationFilePath() : kSlovakModule);
        QCOMPARE(currentResourceModule(), current);
        // The program's own module is never released, so only a language
        // module's count shows the reference the load added being dropped.
        if (item != 0)
            QCOMPARE(ResourceModules::instance().referenceCount(current), references);
        QCOMPARE(Form1->widget()->pos(), QPoint(192, 107));
        QCOMPARE(Form1->widget()->size(), QSize(652, 473));
        // In the Slovak row the switch itself clicks item 1, so 0 can only come from the dialog's
        // design being read again.
        QCOMPARE(Form3->RadioGroup1->itemIndex(), 0);
        QCOMPARE(editorText(), QStringLiteral("kept"));
        QCOMPARE(status(), QStringLiteral("status kept"));
    }

    // A switch re-reads the designs into the same windows: however often the
    // user switches, the windows hold the objects one switch leaves, and the
    // pictures, the same in every module, keep their icons.
    void switchingAgainAndAgainKeepsNothingBehind()
    {
        // The first switch makes what is made once (Qt's catalogue, a
        // label's text layout).
        switchTo(1);
        switchTo(0);
        // Objects given to deleteLater() remain children of their windows until this event is
        // delivered. Delivering it here keeps them out of the baseline, and the same call after
        // the loop keeps them out of the second count.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const QList<qsizetype> objects = objectCounts();
        const QList<qint64> icons = iconKeys();

        // Starting from English, this goes through all six changes between two different
        // languages: 0 to 1, 1 to 2, 2 to 0, 0 to 2, 2 to 1 and 1 to 0. It ends in English, the
        // language the baseline was taken in.
        for (const int item : {1, 2, 0, 2, 1, 0})
            switchTo(item);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(objectCounts(), objects);
        QCOMPARE(iconKeys(), icons);
    }

    void missingModuleShowsTheFixedEnglishError_data()
    {
        QTest::addColumn<int>("installedItem");
        QTest::addColumn<int>("missingItem");
        QTest::addColumn<QString>("missingModule");
        QTest::addColumn<QString>("convertCaption");
        QTest::newRow("Slovak missing while English is on") << 0 << 1 << kSlovakModule << "&Convert";
        // With Slovak installed the box must still be in English, while the windows keep their
        // Slovak captions.
        QTest::newRow("Czech missing while Slovak is on") << 1 << 2 << kCzechModule << "&Konvertovať";
    }
    void missingModuleShowsTheFixedEnglishError()
    {
        QFETCH(int, installedItem);
        QFETCH(int, missingItem);
        QFETCH(QString, missingModule);
        QFETCH(QString, convertCaption);
        switchTo(installedItem);
        const ModuleHandle installed = currentResourceModule();
        const int references = ResourceModules::instance().referenceCount(installed);
        const QStringList menus = menuTitles();
        // The file goes only after the first switch, and is a different module from the installed
        // one. cleanup() copies it back, also when a check below fails.
        QVERIFY(QFile::remove(moduleInFolder(missingModule)));

        const QList<ShownBox> boxes = selectLanguage(missingItem, Answer::Ok, {IDOK}).boxes;

        QCOMPARE(boxes.size(), 1);
        const ShownBox& box = boxes[0];
        QCOMPARE(box.caption, QStringLiteral("Error"));
        QCOMPARE(box.text, QStringLiteral("Error setting language!"));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QVERIFY(!box.owned);
        // The choice is stored although its module could not be loaded, while the installed
        // module, its reference count and the menus stay as they were.
        QCOMPARE(LanguageModule, missingModule);
        QCOMPARE(currentResourceModule(), installed);
        QCOMPARE(ResourceModules::instance().referenceCount(installed), references);
        QCOMPARE(menuTitles(), menus);
        QCOMPARE(Form1->A_Convert->Caption(), convertCaption);

        // Selecting English by hand first shows that the stored name, and not the last click,
        // brings the missing language back as the preselection.
        Form3->RadioGroup1->setItemIndex(0);
        QCOMPARE(selectLanguage(-1, Answer::CloseBox).preselected, missingItem);
    }

    void modulesKeepTheEnglishDesigns_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("design");
        for (const QString& module : {kSlovakModule, kCzechModule}) {
            for (const QString& design : kDesigns)
                QTest::addRow("%s %s", qPrintable(module), qPrintable(design)) << module << design;
        }
    }
    void modulesKeepTheEnglishDesigns()
    {
        QFETCH(QString, module);
        QFETCH(QString, design);
        // Loaded directly, without installing it as the current language, so the windows are
        // untouched. The handle is released once the design's bytes have been fetched.
        const ModuleHandle handle = ResourceModules::instance().load(moduleInFolder(module));
        QVERIFY(handle != 0);
        const QByteArray translated = resource(handle, design);
        ResourceModules::instance().release(handle);
        // Tells a design absent from the module apart from one that differs from the English.
        QVERIFY(!translated.isEmpty());
        QCOMPARE(skeleton(parseDesign(translated)), skeleton(parseDesign(resource(HInstance(), design))));
    }

    void modulesTranslateEveryText_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("Slovak") << kSlovakModule;
        QTest::newRow("Czech") << kCzechModule;
    }
    void modulesTranslateEveryText()
    {
        QFETCH(QString, module);
        const ModuleHandle handle = ResourceModules::instance().load(moduleInFolder(module));
        QVERIFY(handle != 0);
        const QByteArray english = resource(HInstance(), "STRINGS");
        // A reference to the module's own table, so the module is released only after the last
        // lookup.
        const StringTable& translated = ResourceModules::instance().stringTable(handle);
        const StringTable englishTable =
            StringTable::parse(std::string_view(english.constData(), english.size()));
        // Keeps the loop below from passing on an empty or cut-off English table, where there
        // would be little or nothing to compare.
        QVERIFY(englishTable.size() > 14);
        QCOMPARE(translated.size(), englishTable.size());
        // The counter is an int because the range ends at the largest 16-bit value: a quint16
        // would wrap from 65535 to 0 and the loop would never end. Ids the English table does not
        // use are skipped.
        for (int id = 65184; id <= 65535; ++id) {
            const std::string* source = englishTable.find(quint16(id));
            if (source == nullptr)
                continue;
            const std::string* text = translated.find(quint16(id));
            QVERIFY2(text != nullptr && !text->empty(), qPrintable(QString::number(id)));
            // Only the number of "%s" marks is compared: a translation that drops or adds one
            // would no longer fit the values put into the message.
            const auto placeholders = [](const std::string& s) {
                return QString::fromStdString(s).count(u"%s");
            };
            QVERIFY2(placeholders(*text) == placeholders(*source), qPrintable(QString::number(id)));
        }
        ResourceModules::instance().release(handle);
    }

    void accessKeysAreUniqueAndClearOfTheCommandShortcuts_data()
    {
        QTest::addColumn<QString>("module");
        QTest::newRow("English") << QString();
        QTest::newRow("Slovak") << kSlovakModule;
        QTest::newRow("Czech") << kCzechModule;
    }
    void accessKeysAreUniqueAndClearOfTheCommandShortcuts()
    {
        QFETCH(QString, module);
        const ModuleHandle handle =
            module.isEmpty() ? HInstance() : ResourceModules::instance().load(moduleInFolder(module));
        QVERIFY(handle != 0);
        const DesignNode main = parseDesign(resource(handle, "TFORM1"));
        QList<DesignNode> dialogs;
        for (const char* design : {"TFORM2", "TFORM3", "TABOUT_FORM"})
            dialogs << parseDesign(resource(handle, design));
        // Only a module loaded here is released; the English row uses the program's own handle,
        // which this test did not load. The checks below work on the parsed designs.
        if (!module.isEmpty())
            ResourceModules::instance().release(handle);

        const DesignNode* manager = findNode(main, "ActionManager1");
        QVERIFY(manager != nullptr);
        const DesignValue* bars = propertyValue(manager->properties, "ActionBars");
        QVERIFY(bars != nullptr);
        const DesignValue* menuBar = nullptr;
        // The manager lists several bars; the one whose ActionBar names the main menu bar holds
        // the menus. The pointers lead into the parsed main design, which lives until the end of
        // the test.
        for (const DesignItem& bar : bars->items) {
            const DesignValue* target = propertyValue(bar.properties, "ActionBar");
            if (target != nullptr && target->text == u"ActionMainMenuBar1")
                menuBar = propertyValue(bar.properties, "Items");
        }
        QVERIFY(menuBar != nullptr);

        QStringList menus;
        for (const DesignItem& menu : menuBar->items) {
            const QString title = stringProperty(menu.properties, "Caption");
            menus << title;
            // Keys must differ among the entries of one menu, and separately among the menu
            // titles, so the same letter may serve in two menus.
            QStringList entries;
            if (const DesignValue* items = propertyValue(menu.properties, "Items")) {
                for (const DesignItem& entry : items->items) {
                    QString caption = stringProperty(entry.properties, "Caption");
                    // An entry's own caption wins; without one it shows the caption of its action,
                    // found by name in the same design. An entry with neither adds an empty
                    // caption, which has no key and cannot clash.
                    if (const DesignValue* action = propertyValue(entry.properties, "Action");
                        caption.isEmpty() && action != nullptr)
                        caption = stringProperty(findNode(main, action->text)->properties, "Caption");
                    entries << caption;
                }
            }
            QVERIFY2(repeatedAccessKeys(entries).isEmpty(),
                     qPrintable(repeatedAccessKeys(entries).join(", ")));
            // Alt+C, Alt+E, Alt+L and Alt+X run commands; a menu on one of
            // those letters could only be opened by mouse. The English Edit
            // menu predates the rule and keeps its E.
            if (!module.isEmpty())
                QVERIFY2(!QStringLiteral("celx").contains(accessKey(title)), qPrintable(title));
        }
        QVERIFY2(repeatedAccessKeys(menus).isEmpty(), qPrintable(repeatedAccessKeys(menus).join(", ")));

        // The controls of a dialog are on screen together, so captions from every depth are
        // checked as one group.
        for (const DesignNode& dialog : dialogs) {
            QStringList captions;
            collectCaptions(dialog, captions);
            QVERIFY2(repeatedAccessKeys(captions).isEmpty(),
                     qPrintable(repeatedAccessKeys(captions).join(", ")));
        }
    }
};

int main(int argc, char** argv)
{
    // The QApplication must exist before any widget and outlive them all. The windows are made
    // inside qExec() and destroyed explicitly before the return, while both application objects
    // are still alive. The result, zero when all tests pass, becomes the exit code.
    QApplication app(argc, argv);
    TApplication application;
    LanguageTest test;
    const int result = QTest::qExec(&test, argc, argv);
    application.destroyForms();
    return result;
}

#include "LanguageTest.moc"
