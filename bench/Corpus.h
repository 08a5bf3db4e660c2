// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Slovak- and Czech-shaped text for the benchmarks: sentences of words drawn
// from a small vocabulary, wrapped at about 72 columns, with paragraphs,
// commas, numbers and capitalised sentence starts. Mostly ASCII; about one
// letter in ten carries a mark from the default table. Deterministic, so every
// run measures the same text.

#include "Cp1250.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace quilmo_bench {

// Short, frequent words, almost all plain: they dilute the accented letters of
// the content words to the rate of running text.
inline constexpr std::u16string_view kFunctionWords[] = {
    u"a",   u"v",   u"na",  u"sa",   u"je",  u"to",    u"do",   u"so",    u"ako",  u"aj",  u"ale",
    u"by",  u"pre", u"pri", u"po",   u"od",  u"tak",   u"len",  u"ne",    u"se",   u"si",  u"o",
    u"z",   u"k",   u"i",   u"jako", u"pro", u"ten",   u"ta",   u"mu",    u"ho",   u"ich", u"jeho",
    u"jej", u"za",  u"bez", u"nad",  u"pod", u"medzi", u"mezi", u"ani",   u"no",   u"kto", u"kdo",
    u"čo",  u"co",  u"že",  u"už",   u"sú",  u"při",   u"aby",  u"keby",  u"jsem", u"som", u"bol",
    u"byl", u"mal", u"mám", u"tam",  u"tu",  u"teda",  u"tedy", u"alebo", u"nebo", u"iba", u"jen",
};

// Content words of both languages and a few names.
inline constexpr std::u16string_view kContentWords[] = {
    // Slovak
    u"ešte",
    u"keď",
    u"kde",
    u"ktorý",
    u"ktorá",
    u"ktoré",
    u"môže",
    u"veľmi",
    u"človek",
    u"ľudia",
    u"deň",
    u"rok",
    u"roku",
    u"mesto",
    u"krajina",
    u"práca",
    u"život",
    u"slovo",
    u"vláda",
    u"škola",
    u"dieťa",
    u"deti",
    u"čas",
    u"ďalší",
    u"nový",
    u"starý",
    u"dobrý",
    u"veľký",
    u"malý",
    u"prvý",
    u"posledný",
    u"slovenský",
    u"jazyk",
    u"ulica",
    u"okno",
    u"kniha",
    u"voda",
    u"zem",
    u"hora",
    u"rieka",
    u"dom",
    u"domov",
    u"otec",
    u"matka",
    u"brat",
    u"sestra",
    u"priateľ",
    u"večer",
    u"ráno",
    u"týždeň",
    u"mesiac",
    u"peniaze",
    u"obchod",
    u"cesta",
    u"auto",
    u"vlak",
    u"stanica",
    u"chlieb",
    u"mäso",
    u"mlieko",
    u"káva",
    u"čaj",
    u"pivo",
    u"víno",
    u"kôň",
    u"pes",
    u"mačka",
    u"vták",
    u"strom",
    u"kvet",
    u"tráva",
    u"ľad",
    u"sneh",
    u"dážď",
    u"slnko",
    u"hviezda",
    u"hovoriť",
    u"robiť",
    u"ísť",
    u"prísť",
    u"vidieť",
    u"počuť",
    u"vedieť",
    u"chcieť",
    u"musieť",
    u"dnes",
    u"zajtra",
    u"včera",
    u"teraz",
    u"potom",
    u"vždy",
    u"nikdy",
    u"často",
    u"spolu",
    u"ďakujem",
    u"prosím",
    u"áno",
    u"nie",
    u"tiež",
    u"preto",
    u"lebo",
    u"pretože",
    u"však",
    u"všetko",
    u"niečo",
    u"nič",
    u"každý",
    u"vlastný",
    u"rôzny",
    u"možnosť",
    u"otázka",
    u"odpoveď",
    u"problém",
    u"riešenie",
    u"spoločnosť",
    u"vývoj",
    u"súčasný",
    u"štát",
    u"zákon",
    u"právo",
    u"úrad",
    u"členovia",
    u"výbor",
    u"rozpočet",
    u"dôvod",
    u"príklad",
    u"väčšina",
    u"tisíc",
    u"sto",
    u"päť",
    u"šesť",
    u"sedem",
    u"osem",
    u"deväť",
    u"desať",
    u"dva",
    u"tri",
    u"štyri",
    u"jeden",
    u"stĺp",
    u"vĺčik",
    u"báseň",
    u"kresba",
    u"obraz",
    u"program",
    u"súbor",
    u"text",
    u"riadok",
    u"znak",
    u"písmeno",
    u"tabuľka",
    u"okres",
    u"obec",
    u"kraj",
    u"hrad",
    u"les",
    u"pole",
    u"more",
    u"jazero",
    u"hlava",
    u"ruka",
    u"noha",
    u"oko",
    // Czech
    u"jsme",
    u"jsou",
    u"být",
    u"který",
    u"která",
    u"které",
    u"také",
    u"ještě",
    u"když",
    u"může",
    u"velmi",
    u"člověk",
    u"lidé",
    u"den",
    u"město",
    u"země",
    u"práce",
    u"dítě",
    u"děti",
    u"další",
    u"první",
    u"poslední",
    u"český",
    u"ulice",
    u"řeka",
    u"dům",
    u"bratr",
    u"přítel",
    u"týden",
    u"měsíc",
    u"peníze",
    u"nádraží",
    u"chléb",
    u"maso",
    u"mléko",
    u"kůň",
    u"kočka",
    u"pták",
    u"květ",
    u"led",
    u"sníh",
    u"déšť",
    u"slunce",
    u"hvězda",
    u"mluvit",
    u"dělat",
    u"jít",
    u"přijít",
    u"vidět",
    u"slyšet",
    u"vědět",
    u"chtít",
    u"muset",
    u"zítra",
    u"teď",
    u"děkuji",
    u"ano",
    u"proto",
    u"protože",
    u"všechno",
    u"něco",
    u"nic",
    u"vlastní",
    u"různý",
    u"možnost",
    u"odpověď",
    u"řešení",
    u"společnost",
    u"současný",
    u"stát",
    u"úřad",
    u"členové",
    u"důvod",
    u"příklad",
    u"většina",
    u"pět",
    u"šest",
    u"sedm",
    u"osm",
    u"devět",
    u"deset",
    u"čtyři",
    u"řídit",
    u"žluťoučký",
    u"úterý",
    u"čtvrtek",
    u"sobota",
    u"neděle",
    u"pondělí",
    u"středa",
    u"pátek",
    u"obrázek",
    u"soubor",
    u"řádek",
    u"písmenko",
    u"tabulka",
    u"hrad",
    u"lesy",
    u"pole",
    u"moře",
    u"rybník",
    u"hlava",
    u"ruka",
    u"noha",
    u"oko",
    u"vůz",
    u"kolo",
    u"most",
    u"náměstí",
    u"úřady",
    u"škody",
    u"móda",
    u"gól",
    u"vŕba",
    u"vŕch",
    u"štvrť",
    u"okolo",
    u"dobre",
    u"doma",
    u"hotel",
    u"kino",
    u"film",
    u"banka",
    u"firma",
    u"projekt",
    u"prezident",
    u"nemocnica",
    u"doktor",
    u"sever",
    u"zima",
    u"leto",
    u"jaro",
    u"podzim",
    u"prostor",
    u"metro",
    u"centrum",
    u"hudba",
    u"kultura",
    u"divadlo",
    u"galerie",
    u"minulost",
    u"budoucnost",
    u"tento",
    u"tato",
    u"jednotka",
    u"pomoc",
    u"otvor",
    u"zmena",
    u"hodina",
    u"minuta",
    u"postup",
    u"stroj",
    u"motor",
    u"cena",
    u"koruna",
    u"euro",
    u"pravda",
    // Names, a few with the German and Hungarian letters of the table
    u"Bratislava",
    u"Košice",
    u"Žilina",
    u"Prešov",
    u"Nitra",
    u"Trenčín",
    u"Praha",
    u"Brno",
    u"Ostrava",
    u"Plzeň",
    u"Olomouc",
    u"České Budějovice",
    u"Ústí",
    u"Ďurčo",
    u"Ľubomír",
    u"Šimon",
    u"Čech",
    u"Řehoř",
    u"Müller",
    u"Győr",
    u"Schönborn",
    u"Šťastný",
};

// Digits pass through upper() unchanged, so a sentence that opens with one of these has no
// capital. Adding or removing an entry here or in the word lists shifts the picks and so changes
// the text.
inline constexpr std::u16string_view kNumbers[] = {u"1",  u"2",   u"3",    u"10",  u"15",
                                                   u"24", u"100", u"2024", u"1993"};

// One seeded random stream drives word choice, punctuation and paragraph breaks, so the order and
// number of next() calls are part of the output: one draw more or less changes all the text after
// it. The column and the pending space carry over between sentences, so a caller may empty its
// string between calls and write the parts out one after another with the wrapping intact.
class TextGenerator
{
public:
    // Any seed works, zero included, because next() adds its constant to the state before mixing.
    explicit TextGenerator(std::uint64_t seed = 0x5eed'c0de'1250ULL) : m_state(seed) {}

    // Appends one sentence; a paragraph break follows now and then.
    void appendSentence(std::u16string& text)
    {
        // next() % 13 gives 0 to 12, so a sentence has 4 to 16 words.
        const unsigned words = 4 + static_cast<unsigned>(next() % 13);
        for (unsigned w = 0; w < words; ++w) {
            std::u16string_view word = pickWord();
            // Declared outside the if because word may become a view of it; it has to live until
            // the word is appended below.
            std::u16string capitalised;
            if (w == 0) {
                capitalised = word;
                // Needs a non-empty word, so the lists must hold no empty entries.
                capitalised[0] = upper(capitalised[0]);
                word = capitalised;
            }
            // The first word of the whole text or of a paragraph gets no separator. A first word
            // that follows another sentence does, through m_pendingSpace.
            if (w > 0 || m_pendingSpace)
                separate(text, word.size());
            text += word;
            m_column += word.size();
            // The last word takes no comma, as the end mark follows it. The && also skips the draw
            // for that word.
            if (w + 1 < words && next() % 9 == 0) {
                text += u',';
                ++m_column;
            }
        }
        const unsigned end = static_cast<unsigned>(next() % 20);
        // Of the 20 values, 0 to 16 give a full stop, 17 and 18 a question mark and 19 an
        // exclamation mark: 85, 10 and 5 per cent.
        text += end < 17 ? u'.' : end < 19 ? u'?' : u'!';
        ++m_column;
        if (next() % 7 == 0) {
            // m_pendingSpace is already false here: separate() cleared it by the second word at
            // the latest, and a sentence has at least four. The next paragraph therefore starts
            // flush left.
            text += u"\n\n";
            m_column = 0;
        } else {
            // The separator waits for the next word, whose length decides between a space and a
            // line break. This also keeps a trailing space off the end of the text.
            m_pendingSpace = true;
        }
    }

private:
    std::uint64_t next()
    {
        // splitmix64
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    std::u16string_view pickWord()
    {
        // 0 to 57 picks a function word, 58 and 59 a number, 60 to 99 a content word. Each word
        // costs two draws, one for the kind and one for the index. Words listed twice, such as
        // "hrad" and "oko", come up twice as often as their neighbours.
        const unsigned kind = static_cast<unsigned>(next() % 100);
        if (kind < 58)
            return kFunctionWords[next() % std::size(kFunctionWords)];
        if (kind < 60)
            return kNumbers[next() % std::size(kNumbers)];
        return kContentWords[next() % std::size(kContentWords)];
    }

    // A space, or a line break when the word would pass column 72.
    void separate(std::u16string& text, std::size_t wordLength)
    {
        // At column 66 a five-letter word still fits (66 + 1 + 5 = 72), while a six-letter one
        // goes to a new line. Punctuation is not counted ahead, so a comma or end mark can land in
        // column 73.
        if (m_column + 1 + wordLength > 72) {
            text += u'\n';
            m_column = 0;
        } else {
            text += u' ';
            ++m_column;
        }
        m_pendingSpace = false;
    }

    static char16_t upper(char16_t c)
    {
        if (c >= u'a' && c <= u'z')
            return static_cast<char16_t>(c - 0x20);
        // The two strings run in parallel: a letter and its capital must stand at the same index,
        // as č and Č do at index 2. A character not found, such as a digit or a capital, is
        // returned as it is.
        constexpr std::u16string_view lower = u"ľščťžýáíéúňôóďĺäŕřüěůőö";
        constexpr std::u16string_view upperCase = u"ĽŠČŤŽÝÁÍÉÚŇÔÓĎĹÄŔŘÜĚŮŐÖ";
        const std::size_t at = lower.find(c);
        return at == std::u16string_view::npos ? c : upperCase[at];
    }

    std::uint64_t m_state;
    // Characters since the last line break, punctuation included.
    std::size_t m_column = 0;
    bool m_pendingSpace = false;
};

// Whole sentences until the text holds at least `characters` characters.
inline std::u16string generateText(std::size_t characters)
{
    std::u16string text;
    // The last sentence usually runs past the requested length; the extra room spares a
    // reallocation of a very large string.
    text.reserve(characters + 256);
    // The default seed makes a shorter text a prefix of a longer one, apart from the closing
    // newline. A request for zero characters gives just that newline.
    TextGenerator generator;
    while (text.size() < characters)
        generator.appendSentence(text);
    text += u'\n';
    return text;
}

inline std::size_t utf8Length(std::u16string_view text)
{
    std::size_t length = 0;
    // These limits must match the branches of toUtf8(), which reserves exactly this many bytes.
    for (const char16_t c : text)
        length += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    return length;
}

// The generated text is all in the Basic Multilingual Plane and holds no
// surrogates, so each unit is one character.
inline std::string toUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(utf8Length(text));
    for (const char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // For č, U+010D, the upper bits give 0xC4 and the low six bits 0x8D.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The word lists hold nothing from U+0800 up, so generated text does not reach this
            // branch. A euro sign, U+20AC, would give E2 82 AC.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Gives one byte per character, so the result is as long as the UTF-16 input. It takes composed
// letters only: the code page has no combining marks, and text holding them throws.
inline std::string toCp1250(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char16_t c : text) {
        const std::optional<unsigned char> byte = quilmo::unicodeToCp1250(c);
        if (!byte)
            throw std::runtime_error("benchmark text holds a character code page 1250 lacks");
        out += static_cast<char>(*byte);
    }
    return out;
}

} // namespace quilmo_bench
