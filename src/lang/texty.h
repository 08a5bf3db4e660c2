// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The program's fourteen messages. Each is fetched by its identifier from the
// string table of the current resource module at the moment it is shown, so a
// change of language reaches the next message at once. The identifiers are the
// contract with the language modules: never reuse or renumber one.
namespace quilmo {

enum MessageId : quint16 {
    kMsgDeletePairQuestion = 65232, // "Are you sure you want to delete this pair ?"
    kMsgConfirm = 65233,            // "Confirm"
    kMsgError = 65234,              // "Error"
    kMsgNothingToAdd = 65235,       // "There is nothing to add !"
    kMsgEnterText = 65236,          // "Enter text to convert"
    kMsgNoTextEntered = 65237,      // "Error: No text entered"
    kMsgNoTextToConvert = 65238,    // "There is no text to be converted!"
    kMsgWorking = 65239,            // "Working..."
    kMsgWorkDone = 65240,           // "Work done!"
    kMsgCharacters = 65241,         // "%s characters"
    kMsgReady = 65242,              // "Ready - enter text to convert"
    kMsgSetDefaultQuestion = 65243, // "Press OK to to set default character list"
    kMsgListSetToDefault = 65244,   // "List set to default !"
    kMsgInformation = 65245,        // "Information"
};

// The longest text a message may have; a longer one is cut.
inline constexpr int kMaxMessageLength = 1023;

// The text under the identifier in the current module's string table; empty
// when the table has none. Never cached: call it right before use.
QString LoadMessage(quint16 id);

// The message used as a format by formatString (StringTable.h): a directive
// it cannot fill throws quilmo::FormatError.
QString formatMessage(quint16 id, const QString& argument);

} // namespace quilmo
