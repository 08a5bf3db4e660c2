// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>

// One entry of a module written for a test.
struct ZipEntry
{
    QByteArray name; // ending in '/' makes a directory entry
    QByteArray data;
    bool deflate = false;
};

// The bytes of a ZIP archive holding the entries, in their order. Archives
// are written by libzip itself, the way any ZIP tool would, so each test
// states its own module next to its checks.
QByteArray makeArchive(const QList<ZipEntry>& entries);
