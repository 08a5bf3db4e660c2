// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QWidget;

namespace quilmo {

// How the opened program's window is asked to show (the shell's values).
enum class ShowCommand : int { Maximized = 3, Normal = 5 };

// A link as it goes to the desktop, with the window that asked for it (none
// for the mail link) and the show command the request named.
struct LinkRequest
{
    QUrl url;
    QWidget* owner = nullptr;
    ShowCommand show = ShowCommand::Normal;
};

// The address the desktop may open for a link: http, https and mailto only,
// an address without a scheme taken as http. Nothing for anything else -- a
// file, a program, another scheme, a text that is no address -- so neither a
// design nor a language module can make a link start a program.
std::optional<QUrl> linkUrl(const QString& address);

// Hands the address to the desktop's handler for it when linkUrl() lets it
// through. Nothing is reported either way: a link that cannot be opened is
// simply not opened.
void openLink(const QString& address, QWidget* owner, ShowCommand show);

// Replaces the desktop, so a test sees what would be opened; an empty
// function puts the desktop back.
void setLinkOpener(std::function<void(const LinkRequest&)> opener);

} // namespace quilmo
