#include "page/Page.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <sstream>

namespace cartelio {
namespace {

constexpr QRgb kPaint = 0xFFFF0000u;

// A page's table and background with their history, whose objects are told apart by a
// letter kept in their text.
struct HistoryFixture {
    ObjectTable objects;
    Surface background{40, 40, kWhite};
    History history;

    explicit HistoryFixture(std::size_t budget = kHistoryBudget) : history(objects, background, budget) {}

    static PageObject Tagged(char tag)
    {
        PageObject object;
        object.kind = ObjectKind::Shape;
        object.width = object.height = 4;
        object.SetText(QString(QChar(tag)));
        return object;
    }

    // A band: a 4 x 4 square painted into the background, recorded with its old pixels.
    void Band()
    {
        const QRect area(0, 4 * Painted(), 4, 4);
        QImage& pixels = background.Image();
        const QImage before = pixels.copy(area);
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                pixels.setPixel(x, y, kPaint);
        history.RecordBackground(area, before);
    }

    int Painted() const
    {
        int squares = 0;
        while (squares < 10 && background.Image().pixel(0, 4 * squares) == kPaint)
            ++squares;
        return squares;
    }

    // Runs space-separated steps: +X insert X, -i remove record i, ~iX change record i to X,
    // mi move record i 5 pixels right (one drag), ni nudge record i 1 pixel right, e end a run
    // of nudges, b a band, u undo, r redo, s mark saved.
    void Run(const std::string& steps)
    {
        std::istringstream words(steps);
        std::string w;
        while (words >> w) {
            const int index = w.size() > 1 && std::isdigit(static_cast<unsigned char>(w[1])) ? w[1] - '0' : 0;
            switch (w[0]) {
            case '+': history.Insert(Tagged(w[1])); break;
            case '-': history.Remove(index); break;
            case '~': history.Change(index, Tagged(w[2])); break;
            case 'm':
            case 'n': {
                PageObject& object = objects[index];
                const QPoint from(object.x, object.y);
                object.x += w[0] == 'm' ? 5 : 1;
                if (w[0] == 'm')
                    history.RecordMove(index, from);
                else
                    history.RecordNudge(index, from);
                break;
            }
            case 'e': history.EndRun(); break;
            case 'b': Band(); break;
            case 'u': history.Undo(); break;
            case 'r': history.Redo(); break;
            case 's': history.MarkSaved(); break;
            default: FAIL() << w;
            }
        }
    }

    // "A0 B5" (each object's letter and x, in table order), then "|" and the bands painted.
    std::string Describe() const
    {
        QStringList records;
        for (int i = 2; i <= objects.Count(); ++i)
            records << objects[i].text + QString::number(objects[i].x);
        return records.join(QLatin1Char(' ')).toStdString() + "|" + std::to_string(Painted());
    }
};

struct SequenceCase {
    const char* name;
    const char* steps;
    const char* expected;
};

TEST(History, UndoAndRedoSequences)
{
    const SequenceCase cases[] = {
        {"undo of an insertion removes it", "+A +B +C u", "A0 B0|0"},
        {"undo past the start does nothing", "+A +B u u u", "|0"},
        {"redo puts an insertion back", "+A +B u r", "A0 B0|0"},
        {"redo past the end does nothing", "+A u r r", "A0|0"},
        {"undo after a drag takes the move back, not the insertion", "+A +B m2 u", "A0 B0|0"},
        {"a drag redone", "+A +B m2 u r", "A5 B0|0"},
        {"removal of the first", "+A +B +C -2", "B0 C0|0"},
        {"removal of a middle one", "+A +B +C -3", "A0 C0|0"},
        {"removal of the last", "+A +B +C -4", "A0 B0|0"},
        {"undo of a removal puts it back in its place", "+A +B +C -3 u", "A0 B0 C0|0"},
        {"undo of the first's removal", "+A +B +C -2 u", "A0 B0 C0|0"},
        {"removal redone", "+A +B +C -3 u r", "A0 C0|0"},
        {"a change where the object stands", "+A m2 +B ~2X", "X5 B0|0"},
        {"undo of a change restores the old values", "+A +B ~2X u", "A0 B0|0"},
        {"a change redone", "+A +B ~2X u r", "X0 B0|0"},
        {"change and move undone one by one", "+A m2 ~2X u", "A5|0"},
        {"a band undone", "+A b b u", "A0|1"},
        {"bands and insertions interleaved", "+A b +B b u u u", "A0|0"},
        {"a band redone", "b b u u r", "|1"},
        {"a new step after an undo drops the redoable ones", "+A +B u +C r", "A0 C0|0"},
        {"a band after undos drops them", "+A +B u u b r r", "|1"},
        {"moves of a record after a removal before it", "+A +B +C -2 m3 u u", "A0 B0 C0|0"},
        {"a run of nudges is one step", "+A n2 n2 n2 u", "A0|0"},
        {"nudges of another object make another step", "+A +B n2 n2 n3 u", "A2 B0|0"},
        {"a run ends with EndRun", "+A n2 e n2 u", "A1|0"},
        {"a run ends with an undo", "+A +B n2 u n2 n2 u", "A0 B0|0"},
        {"a run ends with another step", "+A n2 b n2 u u", "A1|0"},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        HistoryFixture f;
        f.Run(c.steps);
        EXPECT_EQ(f.Describe(), c.expected);
    }
}

TEST(History, UnsavedChanges)
{
    const struct {
        const char* steps;
        bool unsaved;
    } cases[] = {
        {"", false},          {"+A", true},           {"+A s", false},          {"+A s u", true},
        {"+A s u r", false},  {"+A s u +B", true},    {"+A s u +B u", true},    {"+A +B s u u r r", false},
        {"+A s n2", true},    {"+A n2 s n2", true},   {"+A n2 s n2 u", true},   {"b s u r", false},
        {"+A s m2 u", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        HistoryFixture f;
        f.Run(c.steps);
        EXPECT_EQ(f.history.HasUnsavedChanges(), c.unsaved);
    }
}

TEST(History, MoveBackToTheStartIsNoStep)
{
    HistoryFixture f;
    f.Run("+A");
    f.history.RecordMove(2, QPoint(0, 0));
    f.Run("u");
    EXPECT_EQ(f.Describe(), "|0");
}

TEST(History, RebuiltPageStartsWithItsInsertionsSaved)
{
    for (int count : {3, 4, 499}) {   // the objects, the last index, more than there are
        SCOPED_TRACE(count);
        HistoryFixture f;
        for (char tag : {'A', 'B', 'C'})
            f.objects[f.objects.Append()] = HistoryFixture::Tagged(tag);
        f.Run("+Z u");   // an earlier page's steps go
        f.history.ResetToInsertions(count);
        EXPECT_FALSE(f.history.HasUnsavedChanges());
        EXPECT_FALSE(f.history.CanRedo());
        f.Run("u");
        EXPECT_EQ(f.Describe(), "A0 B0|0");
        EXPECT_TRUE(f.history.HasUnsavedChanges());
        f.Run("u u u");
        EXPECT_EQ(f.Describe(), "|0");
        f.Run("r r r");
        EXPECT_EQ(f.Describe(), "A0 B0 C0|0");
        EXPECT_FALSE(f.history.HasUnsavedChanges());
    }
}

TEST(History, ClearedPageIsSavedAndHasNothingToUndo)
{
    HistoryFixture f;
    f.Run("+A +B u");
    f.history.Clear();
    EXPECT_FALSE(f.history.CanUndo());
    EXPECT_FALSE(f.history.CanRedo());
    EXPECT_FALSE(f.history.HasUnsavedChanges());
}

TEST(History, BandPixelsComeBackExactly)
{
    HistoryFixture f;
    QImage& background = f.background.Image();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            background.setPixel(x, y, qRgb(x * 6, y * 6, 7));
    const QImage original = background.copy();
    // An area partly off the background: what lies outside is dropped.
    const QRect area(30, -5, 20, 20);
    const QImage before = background.copy(area);
    for (int y = 0; y < 15; ++y)
        for (int x = 30; x < 40; ++x)
            background.setPixel(x, y, kPaint);
    const QImage drawn = background.copy();
    f.history.RecordBackground(area, before);
    f.Run("u");
    EXPECT_EQ(background, original);
    f.Run("r");
    EXPECT_EQ(background, drawn);
    f.Run("u");
    EXPECT_EQ(background, original);
}

TEST(History, LayoutChangesWhenKeptIndicesMayNoLongerHold)
{
    HistoryFixture f;
    std::uint64_t layout = f.history.Layout();
    // Changes: a removal, its undo (the record comes back before others), its redo, an
    // insertion undone.
    for (const char* steps : {"+A +B +C -2", "u", "r", "u u"}) {
        f.Run(steps);
        EXPECT_NE(f.history.Layout(), layout) << steps;
        layout = f.history.Layout();
    }
    // Keeps: a new last record, moves, changes, bands and their undo.
    for (const char* steps : {"+D", "m2", "~2X", "b", "u", "u", "u", "r"}) {
        f.Run(steps);
        EXPECT_EQ(f.history.Layout(), layout) << steps;
    }
    // A new page, even one rebuilt with the same records.
    f.history.Clear();
    EXPECT_NE(f.history.Layout(), layout);
    layout = f.history.Layout();
    f.history.ResetToInsertions(f.objects.Count());
    EXPECT_NE(f.history.Layout(), layout);
}

// The bytes one step holds: an insertion of a tagged object, and a band while it is the
// newest step (its difference raw; older ones are packed, and smaller).
struct StepCosts {
    std::size_t object;
    std::size_t band;
};

StepCosts MeasureCosts()
{
    HistoryFixture insertion;
    insertion.Run("+A");
    HistoryFixture band;
    band.Run("b");
    band.history.FinishPacking();
    QImage white(4, 4, QImage::Format_RGB32);
    white.fill(Qt::white);
    QImage painted = white.copy();
    painted.fill(kPaint);
    AreaDelta difference(white, QPoint(), painted, white.rect());
    const std::size_t raw = difference.Bytes();
    difference.Pack();
    return {insertion.history.Bytes(), band.history.Bytes() + raw - difference.Bytes()};
}

TEST(History, UndoAndRedoWithinTheBudget)
{
    const StepCosts cost = MeasureCosts();
    ASSERT_GT(cost.object, 0u);
    ASSERT_GT(cost.band, 0u);
    const struct {
        const char* name;
        int bands;     // the budget: as many bands and insertions as these
        int objects;
        const char* steps;
        const char* expected;
        bool unsaved;
    } cases[] = {
        {"the oldest insertions go first", 0, 2, "+A +B +C +D u u u u", "A0 B0|0", true},
        {"redo after undoing back to the oldest step kept", 0, 2, "+A +B +C +D u u u u r r r", "A0 B0 C0 D0|0", true},
        {"bands beyond the budget stay painted", 2, 0, "b b b b u u u u", "|2", true},
        {"bands redone to the end", 2, 0, "b b b b u u u u r r r r", "|4", true},
        {"the newest steps that fit together", 1, 1, "+A b +B b u u u", "A0|1", true},
        {"an insertion larger than the budget is kept alone", 0, 0, "+A +B u u", "A0|0", true},
        {"a band larger than the budget is kept alone", 0, 0, "+A b b u u r", "A0|2", true},
        {"a budget that holds every step drops none", 3, 3, "+A b +B b +C b u u u u u u", "|0", false},
        {"the saved point kept while its steps are", 0, 2, "+A s +B +C u u", "A0|0", false},
        {"the saved point dropped is never reached again", 0, 2, "+A s +B +C +D u u u", "A0 B0|0", true},
        {"saved after steps were dropped", 0, 2, "+A +B +C s u r", "A0 B0 C0|0", false},
        {"the start dropped: the page differs from it", 0, 2, "+A +B +C u r", "A0 B0 C0|0", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t budget = c.bands * cost.band + c.objects * cost.object;
        HistoryFixture f(budget == 0 ? 1 : budget);
        f.Run(c.steps);
        EXPECT_EQ(f.Describe(), c.expected);
        EXPECT_EQ(f.history.HasUnsavedChanges(), c.unsaved);
    }
}

// Whether the background is still as the page started: a band undone is not there, one
// redone or dropped from the history is.
TEST(History, TheBackgroundIsDrawnOnWhileABandIsDoneOrDropped)
{
    HistoryFixture kept;
    kept.Run("b +A u u");
    EXPECT_FALSE(kept.history.BackgroundDrawnOn());
    kept.Run("r");
    EXPECT_TRUE(kept.history.BackgroundDrawnOn());

    HistoryFixture dropped(MeasureCosts().object);
    dropped.Run("b +A +B u u");
    ASSERT_FALSE(dropped.history.CanUndo());
    EXPECT_TRUE(dropped.history.BackgroundDrawnOn());
}

// A picture object as the insertions make one: its own bitmap of `size`, filled with `colour`.
PageObject PictureObject(QSize size, QRgb colour)
{
    PageObject object;
    object.kind = ObjectKind::Image;
    object.width = size.width();
    object.height = size.height();
    object.bitmap = QImage(size, QImage::Format_RGB32);
    object.bitmap.fill(colour);
    return object;
}

TEST(History, ChangedPictureIsNotCopied)
{
    HistoryFixture f;
    const PageObject first = PictureObject(QSize(200, 100), kPaint);
    const PageObject second = PictureObject(QSize(100, 200), 0xFF00FF00u);
    const qsizetype bitmap = first.bitmap.sizeInBytes();
    f.history.Insert(first);
    EXPECT_LT(f.history.Bytes(), static_cast<std::size_t>(bitmap));   // the table holds it
    f.history.Change(2, second);
    EXPECT_EQ(f.objects[2].bitmap.constBits(), second.bitmap.constBits());
    // The first picture is held by the history alone, the second by both.
    EXPECT_GE(f.history.Bytes(), static_cast<std::size_t>(bitmap));
    EXPECT_LT(f.history.Bytes(), static_cast<std::size_t>(2 * bitmap));
    f.Run("u");
    EXPECT_EQ(f.objects[2].bitmap.constBits(), first.bitmap.constBits());
    f.Run("r");
    EXPECT_EQ(f.objects[2].bitmap.constBits(), second.bitmap.constBits());
}

TEST(History, RebuiltPageSharesItsPictures)
{
    HistoryFixture f;
    for (QRgb colour : {kPaint, 0xFF0000FFu, 0xFF00FF00u}) {
        const int index = f.objects.Append();
        f.objects[index] = PictureObject(QSize(300, 300), colour);
        f.objects[index].source = QByteArray(1000, 'p');
    }
    f.history.ResetToInsertions(3);
    EXPECT_LT(f.history.Bytes(), static_cast<std::size_t>(f.objects[2].bitmap.sizeInBytes()));
    // Undone, the insertions hold the pictures the table no longer has.
    f.Run("u u");
    EXPECT_GE(f.history.Bytes(), static_cast<std::size_t>(2 * (f.objects[2].bitmap.sizeInBytes() + 1000)));
}

} // namespace
} // namespace cartelio
