// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

// The enumerations that designs name by key and more than one class uses.
namespace quilmo::platform {

Q_NAMESPACE

// How a modal window ended.
enum class TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrAbort = 3,
    mrRetry = 4,
    mrIgnore = 5,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8,
    mrNoToAll = 9,
    mrYesToAll = 10,
};
Q_ENUM_NS(TModalResult)

// A button's standard kind: its glyph, caption, modal result and role.
enum class TBitBtnKind { bkCustom, bkOK, bkCancel, bkYes, bkNo };
Q_ENUM_NS(TBitBtnKind)

} // namespace quilmo::platform
