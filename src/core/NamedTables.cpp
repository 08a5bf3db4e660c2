// SPDX-License-Identifier: GPL-3.0-or-later
#include "NamedTables.h"

namespace quilmo {

namespace {

// Every letter with a mark that code page 1250 holds, in byte order, as code
// page 1250 text: "ŠŚŤŽŹšśťžźŁĄŞŻłąşĽľżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖŘŮÚŰÜÝŢ
// ŕáâăäĺćçčéęëěíîďđńňóôőöřůúűüýţ", each to the letter its canonical
// decomposition starts with; Ł, ł, Đ and đ, which have none (the stroke is
// part of the letter), to the letter without the stroke.
constexpr unsigned char kCentralEuropeanFind[] = {
    0x8A, 0x8C, 0x8D, 0x8E, 0x8F, 0x9A, 0x9C, 0x9D, 0x9E, 0x9F, 0xA3, 0xA5, 0xAA, 0xAF, 0xB3, 0xB9,
    0xBA, 0xBC, 0xBE, 0xBF, 0xC0, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7, 0xC8, 0xC9, 0xCA, 0xCB,
    0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD8, 0xD9, 0xDA, 0xDB, 0xDC,
    0xDD, 0xDE, 0xE0, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
    0xEE, 0xEF, 0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF8, 0xF9, 0xFA, 0xFB, 0xFC, 0xFD, 0xFE,
};
constexpr char kCentralEuropeanReplaceWith[] =
    "SSTZZsstzzLASZlasLlzRAAAALCCCEEEEIIDDNNOOOORUUUUYTraaaalccceeeeiiddnnooooruuuuyt";
static_assert(sizeof kCentralEuropeanFind == sizeof kCentralEuropeanReplaceWith - 1);

} // namespace

const std::vector<NamedTable>& namedTables()
{
    static const std::vector<NamedTable> tables = {
        {"sk-cs", "the 46 default pairs: Slovak and Czech letters (and ö, ő, ü) to their base letters"},
        {"central-european",
         "every letter with a mark that code page 1250 holds (Polish, Hungarian, Romanian, "
         "Croatian, Slovene too) to its base letter: 80 pairs"},
    };
    return tables;
}

std::optional<PairTable> tableNamed(std::string_view name)
{
    PairTable table;
    if (name == "sk-cs") {
        set_default(table);
        return table;
    }
    if (name == "central-european") {
        for (std::size_t i = 0; i < sizeof kCentralEuropeanFind; ++i)
            table.append(kCentralEuropeanFind[i], static_cast<unsigned char>(kCentralEuropeanReplaceWith[i]));
        return table;
    }
    return std::nullopt;
}

} // namespace quilmo
