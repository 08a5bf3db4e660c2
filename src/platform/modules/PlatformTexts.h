// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The platform's own texts: button captions, key names and error messages.
// They stand in the current module's string table beside the program's
// messages, so a language module translates them too.
namespace quilmo::platform {

enum PlatformTextId : quint16 {
    kTextOk = 65184,
    kTextCancel = 65185,
    kTextYes = 65186,
    kTextNo = 65187,
    kKeyCtrl = 65188,
    kKeyAlt = 65189,
    kKeyShift = 65190,
    kKeyBackspace = 65191,
    kKeyTab = 65192,
    kKeyEsc = 65193,
    kKeyEnter = 65194,
    kKeySpace = 65195,
    kKeyPageUp = 65196,
    kKeyPageDown = 65197,
    kKeyEnd = 65198,
    kKeyHome = 65199,
    kKeyLeft = 65200,
    kKeyUp = 65201,
    kKeyRight = 65202,
    kKeyDown = 65203,
    kKeyIns = 65204,
    kKeyDel = 65205,
    kErrInvalidStreamFormat = 65216,  // "Invalid stream format"
    kErrAncestorNotFound = 65217,     // "Ancestor for '%s' not found"
    kErrResourceNotFound = 65218,     // "Resource %s not found"
    kErrClassNotFound = 65219,        // "Class %s not found"
    kErrPropertyNotFound = 65220,     // "Property %s does not exist"
    kErrInvalidPropertyValue = 65221, // "Invalid property value"
    kErrReadingProperty = 65222,      // "Error reading %s: %s"
    kErrRangeCheck = 65223,           // "Range check error"
    kErrInvalidInput = 65224,         // "Invalid input value.  Use escape key to abandon changes"
    kErrUnableToWrite = 65225,        // "Unable to write to %s"
    kErrNoTimers = 65226,             // "Not enough timers available"
    kErrInvalidFormat = 65227,        // "Format '%s' invalid or incompatible with argument"
    kErrPictureNotFound = 65228,      // "Picture %s not found"
    kErrDuplicateName = 65229,        // "A component named %s already exists"
    kErrFieldNotBound = 65231,        // "Component %s of class %s not found"

    // The design reader's: "Line 3: 'end' expected" is kErrAtLine filled
    // with the line and kErrExpected, which takes a kToken text or a quoted
    // piece of the design's syntax.
    kErrAtLine = 65408,              // "Line %s: %s"
    kErrExpected = 65409,            // "%s expected"
    kTokenEither = 65410,            // "%s or %s"
    kTokenValue = 65411,             // "value"
    kTokenIdentifier = 65412,        // "identifier"
    kTokenInteger = 65413,           // "integer"
    kTokenString = 65414,            // "string"
    kErrUnexpectedCharacter = 65415, // "unexpected character %s"
    kTokenByte = 65416,              // "(byte 0x%s)"
    kErrUnterminatedString = 65417,  // "unterminated string"
    kErrControlInString = 65418,     // "control character in string"
    kErrInvalidUtf8 = 65419,         // "string is not valid UTF-8"
    kErrInvalidCharCode = 65420,     // "invalid character code"
    kErrInvalidNumber = 65421,       // "invalid number"
    kErrNumberOutOfRange = 65422,    // "integer out of range"
    kErrInvalidBinary = 65423,       // "invalid binary data"
    kErrNestingTooDeep = 65424,      // "nesting too deep"
    kErrTokenTooLong = 65425,        // "token too long"
    kErrDesignTooLarge = 65426,      // "design too large"
    kErrInputTooLarge = 65427,       // "Design too large (more than 16 MiB)"
    kErrTrailingText = 65428,        // "text after the final 'end'"
};

// The text from the current module's string table, or the program's own
// module's when the current one lacks it (or holds it empty or not as UTF-8).
// Cut, as the program's messages are, at 1023 characters.
QString platformText(quint16 id);
// The text formatted by formatString (StringTable.h), a directive it cannot
// fill kept as written; the arguments and the result are cut as above.
QString platformText(quint16 id, const QString& argument);
QString platformText(quint16 id, const QString& first, const QString& second);

} // namespace quilmo::platform
