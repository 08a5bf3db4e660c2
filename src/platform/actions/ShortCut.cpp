// SPDX-License-Identifier: GPL-3.0-or-later
#include "ShortCut.h"

#include "PlatformTexts.h"

#include <QKeyEvent>

namespace quilmo::platform {

namespace {

// Turns key presses into 16-bit shortcut codes and such codes into menu text. Both directions
// share the modifier bits and the key table below, so a code made from a key press also has a
// text.
constexpr TShortCut kAlt = 0x8000;
constexpr TShortCut kCtrl = 0x4000;
constexpr TShortCut kShift = 0x2000;

struct NamedKey
{
    int qtKey;
    quint8 virtualKey;
    quint16 textId;
};

// Return and the keypad's Enter share 0x0D, so either one matches the same shortcut. A lookup by
// virtual key stops at the first of the two rows, which name the same text.
constexpr NamedKey kNamedKeys[] = {
    {Qt::Key_Backspace, 0x08, kKeyBackspace},
    {Qt::Key_Tab, 0x09, kKeyTab},
    {Qt::Key_Return, 0x0D, kKeyEnter},
    {Qt::Key_Enter, 0x0D, kKeyEnter},
    {Qt::Key_Escape, 0x1B, kKeyEsc},
    {Qt::Key_Space, 0x20, kKeySpace},
    {Qt::Key_PageUp, 0x21, kKeyPageUp},
    {Qt::Key_PageDown, 0x22, kKeyPageDown},
    {Qt::Key_End, 0x23, kKeyEnd},
    {Qt::Key_Home, 0x24, kKeyHome},
    {Qt::Key_Left, 0x25, kKeyLeft},
    {Qt::Key_Up, 0x26, kKeyUp},
    {Qt::Key_Right, 0x27, kKeyRight},
    {Qt::Key_Down, 0x28, kKeyDown},
    {Qt::Key_Insert, 0x2D, kKeyIns},
    {Qt::Key_Delete, 0x2E, kKeyDel},
};

QString keyName(quint8 virtualKey)
{
    if ((virtualKey >= '0' && virtualKey <= '9') || (virtualKey >= 'A' && virtualKey <= 'Z'))
        return QString(QChar(virtualKey));
    // F1 to F24 are 0x70 to 0x87: 0x74 - 0x6F is 5, giving F5.
    if (virtualKey >= 0x70 && virtualKey <= 0x87)
        return QStringLiteral("F%1").arg(virtualKey - 0x6F);
    for (const NamedKey& key : kNamedKeys) {
        if (key.virtualKey == virtualKey)
            return platformText(key.textId);
    }
    return QString();
}

} // namespace

QString ShortCutToText(TShortCut shortcut)
{
    const QString key = keyName(static_cast<quint8>(shortcut & 0xFF));
    // Without a known key the result is empty even if modifier bits are set, so no bare modifier
    // prefix is returned.
    if (key.isEmpty())
        return QString();
    QString text;
    if (shortcut & kShift)
        text += platformText(kKeyShift);
    if (shortcut & kCtrl)
        text += platformText(kKeyCtrl);
    if (shortcut & kAlt)
        text += platformText(kKeyAlt);
    return text + key;
}

TShortCut shortCutFromKeyEvent(const QKeyEvent* event)
{
    const int key = event->key();
    quint8 virtualKey = 0;
    // Qt's codes for these letters and digits equal their virtual key codes, so a cast is enough.
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        virtualKey = static_cast<quint8>(key);
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        virtualKey = static_cast<quint8>(0x70 + (key - Qt::Key_F1));
    for (const NamedKey& named : kNamedKeys) {
        if (named.qtKey == key)
            virtualKey = named.virtualKey;
    }
    // A modifier pressed alone ends here, as does a key outside the ranges and the table.
    if (virtualKey == 0)
        return 0;
    // Modifiers are added above the key byte: Ctrl+Shift+F5 is 0x0074 | 0x4000 | 0x2000 = 0x6074.
    TShortCut shortcut = virtualKey;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier)
        shortcut |= kAlt;
    if (modifiers & Qt::ControlModifier)
        shortcut |= kCtrl;
    if (modifiers & Qt::ShiftModifier)
        shortcut |= kShift;
    return shortcut;
}

} // namespace quilmo::platform
