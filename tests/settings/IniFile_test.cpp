/*
 * Checks the reading, editing and saving of sectioned key=value text by IniFile. SetText or Load
 * fills the object, Value looks a key up, SetValue edits the held text, and Text or Save gives the
 * result back. Two tables of cases cover lookups and updates in memory, and the remaining tests
 * cover long values, stable rewriting and the disk. Lookups are lenient about case and blanks,
 * while updates are compared byte for byte, since lines that are not being set must keep their
 * content.
 */
#include "settings/IniFile.h"

#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace cartelio {
namespace {

// `expected` separates two results: nullopt when the key is not found, and an empty string when it
// is there with nothing after the equals sign.
struct LookupCase {
    const char* name;
    QByteArray text;
    QString section;
    QString key;
    std::optional<QString> expected;
};

void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class IniLookupTest : public ::testing::TestWithParam<LookupCase> {};

TEST_P(IniLookupTest, FindsTheValue)
{
    IniFile file;
    file.SetText(GetParam().text);
    EXPECT_EQ(file.Value(GetParam().section, GetParam().key), GetParam().expected);
}

// Blanks around names and values are dropped, and a matching pair of quotes is removed while the
// blanks inside it stay, so "\" 5 \"" gives " 5 ". Only the first equals sign splits a line:
// "k=b=c" gives "b=c". Of repeated sections or keys the first counts, and a header without its
// closing bracket still opens its section. The binary case passes its length, 9, because the text
// contains zero bytes that would otherwise end it early.
INSTANTIATE_TEST_SUITE_P(
    Files, IniLookupTest,
    ::testing::Values(
        LookupCase{"Plain", "[Posicion]\nX=250\n", "Posicion", "X", "250"},
        LookupCase{"SectionCase", "[POSICION]\nX=1\n", "posicion", "X", "1"},
        LookupCase{"KeyCase", "[Posicion]\nx=2\n", "Posicion", "X", "2"},
        LookupCase{"BlanksEverywhere", "  [  Posicion  ]  \n  X  =   3  \n", "Posicion", "X", "3"},
        LookupCase{"Tabs", "[Posicion]\n\tX\t=\t4\t\n", "Posicion", "X", "4"},
        LookupCase{"DoubleQuoted", "[Posicion]\nX=\" 5 \"\n", "Posicion", "X", " 5 "},
        LookupCase{"SingleQuoted", "[Posicion]\nX='6'\n", "Posicion", "X", "6"},
        LookupCase{"UnpairedQuote", "[Posicion]\nX=\"7\n", "Posicion", "X", "\"7"},
        LookupCase{"EmptyValue", "[Posicion]\nX=\n", "Posicion", "X", ""},
        LookupCase{"EqualsInValue", "[a]\nk=b=c\n", "a", "k", "b=c"},
        LookupCase{"CrLf", "[Posicion]\r\nX=8\r\nY=9\r\n", "Posicion", "Y", "9"},
        LookupCase{"ByteOrderMark", "\xEF\xBB\xBF[Posicion]\nX=10\n", "Posicion", "X", "10"},
        LookupCase{"NoFinalLineEnd", "[Posicion]\nX=11", "Posicion", "X", "11"},
        LookupCase{"FirstSectionWins", "[P]\nX=1\n[P]\nX=2\n", "P", "X", "1"},
        LookupCase{"FirstKeyWins", "[P]\nX=1\nX=2\n", "P", "X", "1"},
        LookupCase{"KeyOfAnotherSection", "[Margenes]\nX=1\n[Posicion]\nY=2\n", "Posicion", "X", std::nullopt},
        LookupCase{"KeyBeforeAnySection", "X=1\n[Posicion]\n", "Posicion", "X", std::nullopt},
        LookupCase{"CommentedKey", "[Posicion]\n;X=1\n", "Posicion", "X", std::nullopt},
        LookupCase{"LineWithoutEquals", "[Posicion]\nX\n", "Posicion", "X", std::nullopt},
        LookupCase{"MissingSection", "[Margenes]\nizquierdo=1\n", "Posicion", "X", std::nullopt},
        LookupCase{"UnclosedHeader", "[Posicion\nX=12\n", "Posicion", "X", "12"},
        LookupCase{"Empty", "", "Posicion", "X", std::nullopt},
        LookupCase{"Binary", QByteArray("\0\0[\0]\xff\xfe=\n", 9), "Posicion", "X", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of 100000 characters must come back whole, not cut to a fixed buffer size.
TEST(IniLookup, HandlesValuesOfAnyLength)
{
    const QByteArray longValue(100000, '7');
    IniFile file;
    file.SetText("[S]\nk=" + longValue + "\n");
    EXPECT_EQ(file.Value(u"S", u"k"), QString::fromLatin1(longValue));
}

// `before` and `after` are raw bytes, so line ends, encoding and any byte order mark are part of
// the comparison.
struct UpdateCase {
    const char* name;
    QByteArray before;
    QString section;
    QString key;
    QString value;
    QByteArray after;
};

void PrintTo(const UpdateCase& c, std::ostream* os) { *os << c.name; }

class IniUpdateTest : public ::testing::TestWithParam<UpdateCase> {};

TEST_P(IniUpdateTest, WritesTheLineWhereItBelongs)
{
    IniFile file;
    file.SetText(GetParam().before);
    file.SetValue(GetParam().section, GetParam().key, GetParam().value);
    EXPECT_EQ(file.Text(), GetParam().after);
}

// The value is written exactly as given, so " 100" becomes "X= 100". Replacing rewrites the whole
// line: "  x = 3 ; old" becomes "X= 7", without its indent and trailing remark. A new key goes
// after the last filled line of its section, ahead of the blank line; a new section goes at the
// end. A line break in a value becomes a space, as it would otherwise start another line. The
// "\xF1" literal is split because the hex escape would take in the following "a".
INSTANTIATE_TEST_SUITE_P(
    Files, IniUpdateTest,
    ::testing::Values(
        UpdateCase{"NewFile", "", "Posicion", "X", " 100", "[Posicion]\nX= 100\n"},
        UpdateCase{"ReplacedInPlace", "; mine\n[posicion]\n  x = 3 ; old\nY=4\n", "Posicion", "X", " 7",
                   "; mine\n[posicion]\nX= 7\nY=4\n"},
        UpdateCase{"AppendedToItsSection", "[Posicion]\nX=1\n\n[Otra]\nk=v\n", "Posicion", "Y", " 2",
                   "[Posicion]\nX=1\nY= 2\n\n[Otra]\nk=v\n"},
        UpdateCase{"AppendedToEmptySection", "[Posicion]\n[Otra]\n", "Posicion", "Y", " 2",
                   "[Posicion]\nY= 2\n[Otra]\n"},
        UpdateCase{"SectionAppendedAtEnd", "[Otra]\nk=v\n", "Posicion", "X", "-5",
                   "[Otra]\nk=v\n[Posicion]\nX=-5\n"},
        UpdateCase{"NoFinalLineEnd", "[Otra]\nk=v", "Posicion", "X", " 1", "[Otra]\nk=v\n[Posicion]\nX= 1\n"},
        UpdateCase{"CrLfBecomesLf", "[Posicion]\r\nX=1\r\n", "Posicion", "X", " 2", "[Posicion]\nX= 2\n"},
        UpdateCase{"ByteOrderMarkKept", "\xEF\xBB\xBF[Posicion]\nX=1\n", "Posicion", "X", " 2",
                   "\xEF\xBB\xBF[Posicion]\nX= 2\n"},
        UpdateCase{"OtherEncodingKept", "[Otra]\nnombre=Espa\xF1" "a\n", "Posicion", "X", " 1",
                   "[Otra]\nnombre=Espa\xF1" "a\n[Posicion]\nX= 1\n"},
        UpdateCase{"LineBreakInValue", "", "S", "k", "a\nb", "[S]\nk=a b\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The marker makes a file that cannot be opened differ from an empty one in a failed comparison.
QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

TEST(IniSave, WritesTheFileAndReadsItBack)
{
    testing::TempHome home;
    const QString path = home.File("a.ini");
    IniFile file;
    file.SetValue("S", "k", " 1");
    ASSERT_TRUE(file.Save(path));
    EXPECT_EQ(ReadAll(path), QByteArray("[S]\nk= 1\n"));
    // A second object has to take the value from disk, not from the first one's memory. The blank
    // written before the 1 is dropped on reading.
    IniFile again;
    EXPECT_EQ(again.Load(path), IniFile::LoadResult::Read);
    EXPECT_EQ(again.Value(u"s", u"K"), QStringLiteral("1"));
}

TEST(IniSave, ARewriteReadsBackAsTheSameFile)
{
    // Stray CRs before the line ends and at the end of the file, as some editors leave them.
    IniFile file;
    // However many CRs stand directly before a line end, or at the end of the text, they are
    // removed. The one inside "a\rb" belongs to the value and stays. The unfinished "[T" gains a
    // line end, and a second pass then changes nothing.
    file.SetText("; note\r\r\n[S]\r\nk=1\r\r\r\nj=a\rb\n[T\r");
    const QByteArray once = file.Text();
    EXPECT_EQ(once, QByteArray("; note\n[S]\nk=1\nj=a\rb\n[T\n"));
    IniFile again;
    again.SetText(once);
    EXPECT_EQ(again.Text(), once);
    EXPECT_EQ(again.Value(u"S", u"j"), QStringLiteral("a\rb"));
}

TEST(IniSave, LoadTellsMissingFromUnreadable)
{
    testing::TempHome home;
    IniFile file;
    // Text is put in first so that the test can see Load of a missing file empty the object
    // instead of keeping the old content.
    file.SetText("[S]\nk=1\n");
    EXPECT_EQ(file.Load(home.File("none.ini")), IniFile::LoadResult::Missing);
    EXPECT_EQ(file.Text(), QByteArray());
    // A folder exists but cannot be read as a file, which gives the second kind of failure.
    EXPECT_EQ(file.Load(home.Folder()), IniFile::LoadResult::Unreadable);
}

// Save does not create missing parent folders; it reports the failure by returning false.
TEST(IniSave, AFolderThatCannotHoldTheFileFails)
{
    testing::TempHome home;
    IniFile file;
    file.SetValue("S", "k", "1");
    EXPECT_FALSE(file.Save(home.File("missing/folder/a.ini")));
}

} // namespace
} // namespace cartelio
