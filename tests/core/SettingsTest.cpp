// SPDX-License-Identifier: GPL-3.0-or-later
#include "Settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

using quilmo::IniFile;
using quilmo::PairTable;

namespace {

// Reads in binary mode, so line ends reach the parser and the exact comparisons unchanged. A file
// that cannot be opened is reported by name, and the test goes on with an empty text.
std::string readFixture(const std::string& name)
{
    std::ifstream file(std::string(QUILMO_TEST_DATA) + "/settings/" + name, std::ios::binary);
    EXPECT_TRUE(file.good()) << name;
    std::stringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

// The table as text: "ab,cd" for the pairs a→b and c→d; "defaults" for the 46.
std::string describe(const PairTable& table)
{
    PairTable defaults;
    quilmo::set_default(defaults);
    if (table.pairs() == defaults.pairs())
        return "defaults";
    // An empty table gives an empty text, which keeps it apart from "defaults".
    std::string text;
    for (const quilmo::TCharPair& pair : table.pairs()) {
        if (!text.empty())
            text += ',';
        text += static_cast<char>(pair.Find);
        text += static_cast<char>(pair.ReplaceWith);
    }
    return text;
}

} // namespace

TEST(Settings, LoadFallsBackAsTheFileDemands)
{
    struct Case
    {
        const char* fixture;
        std::string pairs;
        // An empty text is a result of its own: the file names no language, yet the fallback is
        // not used.
        std::string language; // "<exe>" for the fallback
    };
    // Pairs and language fall back separately: count-negative.ini gives the default pairs but
    // keeps SLOVAK.DLL, while two-character-value.ini gives its pair and the fallback language. A
    // count of 0 is valid and gives an empty table, not the defaults.
    const Case cases[] = {
        {"count-3.ini", "ax,by,cz", "CZECH.DLL"},
        {"count-0.ini", "", "SLOVAK.DLL"},
        {"count-negative.ini", "defaults", "SLOVAK.DLL"},
        {"count-hex-0x.ini", "aA,bB,cC,dD,eE,fF,gG,hH,iI,jJ,kK,lL,mM,nN,oO,pP", "SLOVAK.DLL"},
        {"count-hex-dollar.ini", "aA,bB,cC,dD,eE,fF,gG,hH,iI,jJ,kK,lL,mM,nN,oO,pP", "SLOVAK.DLL"},
        {"count-5-keys-0-to-3.ini", "defaults", "SLOVAK.DLL"},
        {"count-huge.ini", "defaults", "<exe>"},
        {"two-character-value.ini", "ac", "<exe>"},
        {"blanks-before-value.ini", "qr", "<exe>"},
        {"empty.ini", "defaults", "<exe>"},
        {"only-main.ini", "defaults", "<exe>"},
        {"language-missing.ini", "ab", "<exe>"},
        {"language-empty.ini", "ab", ""},
        {"space-pair.ini", " _,x ", ""},
        {"hand-edited.ini", "ac,bd", "CZECH.DLL"},
        {"unquoted-blank-value.ini", "defaults", "<exe>"},
        {"utf8-defaults-slovak.ini", "defaults", "SLOVAK.DLL"},
        {"utf8-bom-defaults-slovak.ini", "defaults", "SLOVAK.DLL"},
        {"bom-then-code-page-1250.ini", "defaults", "SLOVAK.DLL"},
        {"utf8-letter-outside-code-page.ini", "\xB3l,\xC5l", "SLOVAK.DLL"}, // ł, then the lead byte of ŀ
    };
    for (const Case& c : cases) {
        const IniFile settings = IniFile::parse(readFixture(c.fixture));
        PairTable table;
        // A pair that no row expects, so a load that left the table alone or added to it would
        // show as "zz".
        table.append('z', 'z');
        quilmo::loadPairs(settings, table);
        EXPECT_EQ(describe(table), c.pairs) << c.fixture;
        EXPECT_EQ(quilmo::loadLanguage(settings, "<exe>"), c.language) << c.fixture;
    }
}

TEST(Settings, CountThatIsNotANumberReadsFortySixPositions)
{
    // The file holds 46 pairs in reverse order and Count=abc: all 46 are read.
    const IniFile settings = IniFile::parse(readFixture("count-not-a-number.ini"));
    // The reverse order tells reading from falling back: the defaults would put 0xBE first, not
    // 0xF6.
    PairTable table;
    EXPECT_TRUE(quilmo::loadPairs(settings, table));
    ASSERT_EQ(table.PairCount(), 46);
    EXPECT_EQ(table.pair(0).Find, 0xF6); // ö, the last default, comes first
}

TEST(Settings, WritesTheDefaultsExactlyAsTheReferenceFile)
{
    PairTable table;
    quilmo::set_default(table);
    // Compared byte for byte, so line ends, key order and quoting are all part of the format.
    EXPECT_EQ(quilmo::writeSettings(table, "SLOVAK.DLL"), readFixture("defaults-slovak.ini"));
}

TEST(Settings, Utf8FileReadsAsItsCodePageTwinAndIsWrittenBackInTheCodePage)
{
    const std::string codePage = readFixture("defaults-slovak.ini");
    EXPECT_FALSE(IniFile::parse(codePage).isUtf8());
    for (const char* fixture : {"utf8-defaults-slovak.ini", "utf8-bom-defaults-slovak.ini"}) {
        const IniFile settings = IniFile::parse(readFixture(fixture));
        EXPECT_TRUE(settings.isUtf8()) << fixture;
        PairTable table;
        EXPECT_TRUE(quilmo::loadPairs(settings, table)) << fixture;
        // writeSettings receives only the table and the language, so the encoding that was read
        // has no influence: a UTF-8 file turns into a code page one when saved.
        EXPECT_EQ(quilmo::writeSettings(table, quilmo::loadLanguage(settings, "<exe>")), codePage) << fixture;
    }
}

TEST(Settings, SavedTablesReadBackUnchanged)
{
    PairTable table;
    // Blanks, quotes and the characters that mark comments, keys and sections in the file would be
    // lost or misread if they were written without protection.
    table.append(' ', 'x');
    table.append('y', ' ');
    table.append('\t', '"');
    table.append('\'', ';');
    table.append('=', '[');
    table.append(0xBE, 0xA0);
    const std::string written = quilmo::writeSettings(table, "");
    PairTable read;
    EXPECT_TRUE(quilmo::loadPairs(IniFile::parse(written), read));
    EXPECT_EQ(read.pairs(), table.pairs());
    EXPECT_EQ(quilmo::loadLanguage(IniFile::parse(written), "<exe>"), "");

    PairTable empty;
    const std::string none = quilmo::writeSettings(empty, "CZECH.DLL");
    // An empty table writes no section for pairs at all, only the count of 0.
    EXPECT_EQ(none, "[Main]\r\nCount=0\r\nLanguage=CZECH.DLL\r\n");

    // Names a read would trim or unquote are written so they read back whole.
    for (const char* language :
         {" CZECH.DLL", "CZECH.DLL\t", "'CZECH.DLL'", "\"CZECH.DLL\"", "\"CZECH.DLL", ""})
        EXPECT_EQ(quilmo::loadLanguage(IniFile::parse(quilmo::writeSettings(empty, language)), "<exe>"),
                  language)
            << language;
}

TEST(IniFile, ASecondByteOrderMarkStaysPartOfTheFirstLine)
{
    // Only the first mark is taken off. The second stands before the bracket, so the line is no
    // section header and Count belongs to no [Main]. Writing gives both marks back.
    const std::string text = "\xEF\xBB\xBF\xEF\xBB\xBF[Main]\r\nCount=0\r\n";
    const IniFile ini = IniFile::parse(text);
    EXPECT_FALSE(ini.hasKey("Main", "Count"));
    EXPECT_EQ(ini.serialize(), text);
}

TEST(IniFile, ReadRules)
{
    const IniFile ini = IniFile::parse("[S]\r\nempty=\r\nspaced =  a b  \r\nquoted=' x '\r\n"
                                       "n1=  42\r\nn2=-7\r\nn3=0x1F\r\nn4=$ff\r\nn5=12a\r\nn6=99999999999\r\n"
                                       "n7=0x\r\nn8=+5\r\nn9=$FFFFFFFF\r\n");
    // Section and key names match in any case, and a key that is present but empty gives the empty
    // text rather than the default.
    EXPECT_EQ(ini.ReadString("s", "EMPTY", "default"), "");
    EXPECT_EQ(ini.ReadString("S", "spaced", ""), "a b");
    EXPECT_EQ(ini.ReadString("S", "quoted", ""), " x ");
    // The default is trimmed just like a value from the file.
    EXPECT_EQ(ini.ReadString("S", "missing", " "), "");
    EXPECT_EQ(ini.ReadString("S", "missing", "dflt  "), "dflt");
    EXPECT_EQ(ini.ReadString("Other", "empty", "d"), "d");
    // 46 is the default passed below, so it marks the texts that are refused: trailing letters, a
    // number too large for 32 bits, a prefix without digits. Eight hex digits fill all 32 bits, so
    // $FFFFFFFF reads as -1.
    const std::pair<const char*, int> integers[] = {{"n1", 42}, {"n2", -7},     {"n3", 31}, {"n4", 255},
                                                    {"n5", 46}, {"n6", 46},     {"n7", 46}, {"n8", 5},
                                                    {"n9", -1}, {"missing", 46}};
    for (const auto& [key, expected] : integers)
        EXPECT_EQ(ini.ReadInteger("S", key, 46), expected) << key;
}

TEST(IniFile, WritingKeepsOtherLinesAndAddsInPlace)
{
    IniFile ini = IniFile::parse("; note\n[A]\nx=1\n\n[B]\ny=2");
    ini.WriteString("a", "z", "3");
    ini.WriteString("B", "Y", "4");
    ini.WriteInteger("C", "n", -5);
    // The new z follows x=1, ahead of the blank line, and y keeps its own spelling although it was
    // written as Y. The missing section goes to the end, and every line, even the unfinished last
    // one, now ends in CR LF.
    EXPECT_EQ(ini.serialize(), "; note\r\n[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=4\r\n[C]\r\nn=-5\r\n");
}

TEST(IniFile, RepeatedSectionsAndKeysReadAndWriteAsInFileOrder)
{
    IniFile ini = IniFile::parse("[A]\nx=1\n;c\nX=2\n;d\n[B]\nb=1\n[a]\nx=3\ny=4\n[S]\n[k=1\nk=2");
    EXPECT_EQ(ini.ReadString("a", "x", ""), "1");   // the first occurrence wins
    EXPECT_EQ(ini.ReadString("A", "y", ""), "4");   // a later header of the section still counts
    EXPECT_EQ(ini.ReadString("S", "[k", "-"), "-"); // '[' without ']' is neither header nor entry
    EXPECT_EQ(ini.ReadString("S", "k", ""), "2");
    // Counts repeated keys too: x, X, b, x, y and k. The line [k=1 is not among them.
    EXPECT_EQ(ini.entryCount(), 6u);
    ini.WriteString("A", "x", "5");
    ini.WriteString("A", "z", "6"); // after the last entry line of the first [A]
    ini.WriteString("a", "Y", "7"); // y lives under the second header: added to the first
    // The added Y=7 stands earlier in the file than y=4, so it is now the first occurrence and
    // hides it.
    EXPECT_EQ(ini.ReadString("A", "y", ""), "7");
    EXPECT_EQ(ini.ReadString("A", "x", ""), "5");
    EXPECT_EQ(ini.serialize(),
              "[A]\r\nx=5\r\n;c\r\nX=2\r\nz=6\r\nY=7\r\n;d\r\n[B]\r\nb=1\r\n[a]\r\nx=3\r\ny=4\r\n"
              "[S]\r\n[k=1\r\nk=2\r\n");
}

TEST(Settings, FileOverTheSizeLimitReadsAsAnEmptyOne)
{
    PairTable written;
    written.append('a', 'b');
    std::string file = quilmo::writeSettings(written, "CZECH.DLL");
    PairTable table;
    EXPECT_EQ(quilmo::loadSettings(file, table, "<exe>"), "CZECH.DLL");
    // The table holds "ab" before the second load, so "defaults" below shows that it was replaced.
    EXPECT_EQ(describe(table), "ab");

    // Pads the valid file with line breaks to one byte over the limit, so only its size can cause
    // the fallback.
    file.resize(IniFile::kMaxSize + 1, '\n');
    EXPECT_EQ(quilmo::loadSettings(file, table, "<exe>"), "<exe>");
    EXPECT_EQ(describe(table), "defaults");
}
