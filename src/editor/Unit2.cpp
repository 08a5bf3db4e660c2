// SPDX-License-Identifier: GPL-3.0-or-later
#include "Unit2.h"

#include "Application.h"
#include "Cp1250.h"
#include "Exception.h"
#include "FileReplacement.h"
#include "MessageBox.h"
#include "PlatformTexts.h"
#include "RegularFile.h"
#include "Settings.h"
#include "SettingsPlace.h"
#include "reinit.h"
#include "texty.h"

#include <QFileInfo>

namespace quilmo {

using namespace platform;

PairTable Pairs;
QString IniFileName;
QString LanguageModule;
TForm2* Form2 = nullptr;

namespace {

// The list and the masked field show the pair bytes as the characters they
// stand for in code page 1250.
QString pairItem(const TCharPair& pair)
{
    return QString(QChar(cp1250ToUnicode(pair.Find))) + QStringLiteral(" - ") +
           QChar(cp1250ToUnicode(pair.ReplaceWith));
}

// The language name exactly as the settings file held it. A name that is
// not valid text in the locale's encoding decodes with replacement
// characters; while the user has not chosen another language, the save
// writes these bytes back instead of the replacements.
QByteArray languageAsRead;

QByteArray languageToWrite()
{
    if (!languageAsRead.isEmpty() && LanguageModule == QString::fromLocal8Bit(languageAsRead))
        return languageAsRead;
    return LanguageModule.toLocal8Bit();
}

unsigned char toByte(QChar character)
{
    const auto byte = unicodeToCp1250(character.unicode());
    if (!byte.has_value())
        throw Exception(platformText(kErrInvalidInput));
    return *byte;
}

} // namespace

void TForm2::set_default()
{
    quilmo::set_default(Pairs);
}

void TForm2::FormCreate(QObject*)
{
    // The directory the program was started in (or the one chosen for the
    // user's settings), never the program's own.
    const QString directory = settingsDirectory();
    IniFileName = directory + (directory.endsWith(u'/') ? QString() : QStringLiteral("/")) +
                  QLatin1String(kSettingsFileName);
    if (QFileInfo::exists(IniFileName))
        Load_Config();
    else
        set_default();
}

void TForm2::Load_Config()
{
    // A file that cannot be read (a FIFO or a device as well, or one too
    // large to be settings) behaves as an empty one.
    const QByteArray bytes = readRegularFile(IniFileName, IniFile::kMaxSize).value_or(QByteArray());
    const QByteArray exeName = Application->ExeName().toLocal8Bit();
    languageAsRead = QByteArray::fromStdString(
        loadSettings(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), Pairs,
                     exeName.toStdString()));
    LanguageModule = QString::fromLocal8Bit(languageAsRead);
    LoadLanguageModule(LanguageModule);
    ReloadAllForms();
}

void TForm2::Save_Config()
{
    const std::string bytes = writeSettings(Pairs, languageToWrite().toStdString());
    // Replaces the file whole, and a symbolic link under the name with it:
    // writing through a link would let whoever placed it choose the file
    // that is overwritten.
    const bool saved = replaceFile(IniFileName, QByteArray::fromStdString(bytes));
    if (!saved)
        throw Exception(platformText(kErrUnableToWrite, IniFileName));
}

void TForm2::FormDestroy(QObject*)
{
    Save_Config();
}

void TForm2::FormShow(QObject*)
{
    ComboBox1->Clear();
    for (const TCharPair& pair : Pairs.pairs())
        ComboBox1->AddItem(pairItem(pair));
    ComboBox1->setItemIndex(0);
}

void TForm2::BitBtn2Click(QObject*)
{
    const QString caption = LoadMessage(kMsgConfirm);
    const QString question = LoadMessage(kMsgDeletePairQuestion);
    if (MessageBox(this, question, caption, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) != IDYES)
        return;
    ComboBox1->DeleteSelected();
    ComboBox1->setItemIndex(0);
    MaskEdit1->setText(QString());
    Pairs.setLength(Pairs.PairCount() - 1);
    for (int i = 0; i < Pairs.PairCount(); ++i)
        Pairs.setFind(i, toByte(ComboBox1->Item(i).at(0)));
    for (int i = 0; i < Pairs.PairCount(); ++i)
        Pairs.setReplaceWith(i, toByte(ComboBox1->Item(i).at(4)));
}

void TForm2::BitBtn3Click(QObject*)
{
    const QString text = MaskEdit1->Text();
    if (text == QStringLiteral("  -  ")) {
        const QString caption = LoadMessage(kMsgError);
        const QString message = LoadMessage(kMsgNothingToAdd);
        MessageBox(this, message, caption, MB_OK | MB_ICONERROR);
        return;
    }
    Pairs.append(toByte(text.at(0)), toByte(text.at(4)));
    FormShow(this);
    ComboBox1->setItemIndex(Pairs.PairCount() - 1);
    MaskEdit1->setText(QString());
}

} // namespace quilmo
