#pragma once
// Row matching for the scrolling-capture stitcher: how far did the content
// of one frame move against another? Frames are compared as grey rows of
// their even columns.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <utility>
#include <vector>

// 32-bit pixels (blue, green, red, alpha), rows top-down, back to back.
struct StitchFrame {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    const uint8_t* Row(int row) const { return pixels.data() + static_cast<size_t>(row) * width * 4; }
};

struct ColumnStrips;

// The box around the pixels in which two frames of one size differ.
struct PixelBox {
    int firstRow = 0;
    int endRow = 0;
    int firstColumn = 0;
    int endColumn = 0;

    bool IsEmpty() const { return endRow <= firstRow; }
};
// Compares rows first .. end - 1 of two frames of one size, the column
// bands `skippedBands` (of the frame's grey bands, see GreyFrame) and the
// strips (none when null) left out: the first row at which the pixels that
// differ no longer fit in a box of `maxRows` rows and `maxColumns` pixels
// (`end` when they all fit), and in `box` the box of those in the rows
// before it.
int SmallChangeEnd(const StitchFrame& a, const StitchFrame& b, int first, int end, uint16_t skippedBands, int maxRows,
                   int maxColumns, PixelBox* box, const ColumnStrips* strips = nullptr);
// Whether what differs in `box` between two grabs of one place is the page
// moving (a grab taken while the window redraws), not something changing on
// its own: some rows away, `b` shows the box's rows of `a` pixel for pixel
// (rows moved away), or `a` shows those of `b` (rows moved in: where a label
// left the view over alike rows, they show again), and some of those rows
// hold more than one colour.
bool ChangeShowsRowsMoved(const StitchFrame& a, const StitchFrame& b, const PixelBox& box);
// The grey column bands (see GreyFrame) that hold pixel columns first ..
// end - 1 of a frame `width` pixels wide.
uint16_t BandsOfColumns(int width, int first, int end);

// Two runs of bytes agree when no byte differs by more than a small
// tolerance (rows of 32-bit pixels, or of grey).
bool BytesAgree(const uint8_t* a, const uint8_t* b, size_t count);

// The grey rows of a frame (even columns only) and, per row, the sums of a
// few column bands: rows that show the same content have the same sums, so
// the sums rule most moves out before single pixels are compared.
struct GreyFrame {
    static constexpr int kMaxBands = 16;
    int columns = 0;
    int rows = 0;
    int bands = 0;
    int bandColumns = 0;  // columns summed per band; the last band also owns the rest of the row
    std::vector<uint8_t> grey;
    std::vector<uint32_t> bandSums;  // rows x bands

    const uint8_t* Row(int row) const { return grey.data() + static_cast<size_t>(row) * columns; }
    const uint32_t* Sums(int row) const { return bandSums.data() + static_cast<size_t>(row) * bands; }
    int BandStart(int band) const { return band * bandColumns; }
    int BandEnd(int band) const { return band == bands - 1 ? columns : (band + 1) * bandColumns; }
};

// grey = (299 red + 587 green + 114 blue) / 1000 of every even column.
void ToGreyFrame(const StitchFrame& frame, GreyFrame* grey);

// Grey columns left out of every comparison: narrow strips that change on
// their own while the page moves (a scroll bar whose thumb follows the page,
// a caret, a badge). Spans are sorted and apart.
struct ColumnSpan {
    int first = 0;
    int end = 0;
};
struct ColumnStrips {
    std::vector<ColumnSpan> spans;
    uint16_t bands = 0;  // a bit for each column band that a span reaches into

    bool IsEmpty() const { return spans.empty(); }
};

// Whether two rows of 32-bit pixels, `width` pixels long, agree (within the
// tolerance) or are equal outside the strips (grey column c is pixels 2c
// and 2c + 1).
bool PixelRowsAgree(const uint8_t* a, const uint8_t* b, int width, const ColumnStrips& strips);
bool PixelRowsEqual(const uint8_t* a, const uint8_t* b, int width, const ColumnStrips& strips);
// Whether two rows of 32-bit pixels agree (within the tolerance) outside the
// strips and the grey column bands `skippedBands`.
bool PixelRowsAgreeBeside(const uint8_t* a, const uint8_t* b, int width, const ColumnStrips& strips,
                          uint16_t skippedBands);

// Rows are told apart as a whole and in each of four bands of columns:
// rows alike but for a label at one side differ only there.
constexpr int kRowParts = 5;

// The hash of two rows one above the other, from the hashes of each.
uint64_t RowPairHash(uint64_t upper, uint64_t lower);

// Hashes of each row of a grey frame, whole and per band, the strips left
// out, and whether each is one flat grey; rows are also hashed in pairs (a
// row and the one below it).
struct RowHashes {
    std::vector<uint64_t> partHashes;  // rows x kRowParts; part 0 is the whole row
    std::vector<uint8_t> partFlat;
    std::vector<std::vector<std::pair<uint64_t, int>>> sortedPairs;  // per part, (pair hash, first row), sorted

    int Rows() const { return static_cast<int>(partHashes.size() / kRowParts); }
    const uint64_t* Parts(int row) const { return partHashes.data() + static_cast<size_t>(row) * kRowParts; }
    uint64_t Part(int row, int part) const { return Parts(row)[part]; }
    bool PartFlat(int row, int part) const { return partFlat[static_cast<size_t>(row) * kRowParts + part] != 0; }
    uint64_t Pair(int row, int part) const { return RowPairHash(Part(row, part), Part(row + 1, part)); }
    bool PairShownOnce(int part, uint64_t hash) const { return RowOfPairShownOnce(part, hash) >= 0; }
    // The first row of the one pair of rows with this hash; -1 when no pair
    // or more than one has it.
    int RowOfPairShownOnce(int part, uint64_t hash) const;
};

void HashRows(const GreyFrame& frame, const ColumnStrips* strips, RowHashes* rows);

// How often each pair of rows (a row and the one below it), whole and per
// band, occurs among the rows of the stitched image: rows shown once in two
// frames may be a decoration the page shows often (an empty label box),
// which the image shows more than once.
class PlacedRows {
public:
    // Hashes the image's rows afresh (with new strips).
    void Rebuild(const uint8_t* image, int width, int rows, const ColumnStrips* strips);
    // Image rows first .. end - 1 (some may be new rows) now hold the rows
    // whose part hashes `parts` gives, back to back.
    void Replace(int first, int end, const uint64_t* parts);
    // `count` rows were inserted at image row `at`.
    void Insert(int at, int count, const uint64_t* parts);
    int Count(int part, uint64_t pairHash) const;

private:
    static uint64_t Key(int part, uint64_t hash) { return hash ^ (0x9E3779B97F4A7C15ull * (part + 1)); }
    int Rows() const { return static_cast<int>(parts_.size() / kRowParts); }
    // Counts the pairs that start at rows first .. end - 1 in or out.
    void CountPairs(int first, int end, int change);

    std::vector<uint64_t> parts_;  // image rows x kRowParts
    std::unordered_map<uint64_t, int> counts_;
};

// Where to look for the move between the last frame and a new one of the
// same size. After a move m, row r of the new frame shows what row r + m of
// the last frame showed: m > 0 when the content moved up (the page was
// scrolled down), m < 0 when it moved down.
struct MoveSearch {
    // Rows top .. bottom - 1 of both frames may hold content (top: below a
    // known header). Of these, rows top .. fixedTop - 1 and fixedBottom ..
    // bottom - 1 stayed in place: a fixed header and footer, unless the move
    // explains them as content.
    int top = 0;
    int fixedTop = 0;
    int fixedBottom = 0;
    int bottom = 0;
    int minOverlap = 1;  // the fewest content rows the two frames must share
    const PlacedRows* placed = nullptr;  // the image's rows so far; null: none
    // Both frames' row hashes, with the strips below left out; null: worked
    // out from the frames.
    const RowHashes* lastRows = nullptr;
    const RowHashes* frameRows = nullptr;
    // +1 or -1: the way the page was scrolled; a move the other way is
    // proven only by rows shown once. 0: both ways alike.
    int direction = 0;
    // Per frame row, a bit per column band covered by something that stays in
    // place while the content moves (a floating button); those bands are not
    // compared in that row. Null: none.
    const std::vector<uint16_t>* overlayBands = nullptr;
    // Columns not compared in any row. Null: none.
    const ColumnStrips* strips = nullptr;
    // What the caller knows besides the pixels. onlyWay +1: no move m < 0
    // is taken (the page was only scrolled down), -1: no m > 0; 0: either.
    // expectedSlack >= 0: the move lies within expectedSlack rows of
    // expectedMove; it picks among moves the pixels leave open, never
    // overrules a move they prove.
    // expectedStep > 1: of the moves within the slack, only whole multiples
    // of it are expected.
    int onlyWay = 0;
    int expectedMove = 0;
    int expectedSlack = -1;
    int expectedStep = 1;
};

// Rows first .. end - 1 of a frame.
struct RowSpan {
    int first = 0;
    int end = 0;
};

struct MoveMatch {
    bool found = false;
    int move = 0;
    int64_t mismatches = 0;  // compared pixels that disagree
    RowSpan content;         // the rows that hold content under the move
    int overlapRows = 0;     // content rows the two frames share under the move
    int fixedRows = 0;       // rows in place that the move leaves unexplained
    bool ambiguous = false;  // not found: more than one move explains the frames
};

// Whether row `frameRow` of the new frame shows what row `lastRow` of the
// last frame showed.
using RowsMatch = std::function<bool(int frameRow, int lastRow)>;

// How a row that stayed in place relates to a move, given rows known to hold
// content: the frames show it again `move` rows away among those rows
// (content), show something else there (a fixed part), or do not show it
// among them at all.
enum class RowUnderMove { kExplained, kContradicted, kUnchecked };
RowUnderMove ExplainFixedRow(const RowsMatch& rowsMatch, RowSpan content, int row, int move);

// The move the two frames prove. A move qualifies when the frames agree
// pixel for pixel over their whole overlap under it, but for what the
// search leaves out (overlays, regions that change on their own, strips);
// rows in place count as content as far as the move explains them. Rows that repeat (alike list rows, look-alike lines,
// flat gaps, card edges) line up under many moves, so a qualifying move is
// proven only by rows shown once: pairs of rows that each frame and the
// image so far show once, lined up pixel for pixel. Two such moves prove
// neither. With none, a move the way of the search's direction is proven
// when it alone qualifies, the rows shared under it show nowhere else in
// the new frame, and one pair of them is shown once. Else nothing is found:
// a miss, never a guess. Where the pixels leave more than one move (or one
// that none of their rules proves) the search's expected move picks the one
// within its slack, when only one is.
MoveMatch FindContentMove(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search);

// A small region that stays in place while the content around it moves (a
// floating button), as left out of the comparison: its rows and column
// bands, a margin all round included.
struct FixedOverlay {
    RowSpan rows;
    uint16_t bands = 0;
};

// Finds fixed overlays: clusters of small cells whose pixels nearly all
// agree in both frames and hold edges (steps between two rows) that do too,
// no wider than a quarter of the frame and at most `maxRows` high, covered
// with `margin` pixels more all round (a button's flat rim has no edges of
// its own). Answers whether any region was found. Page content that lines up
// in place (rows alike, or cards that happen to) is found too: more regions
// than kMostFixedOverlays are that, or one button among them.
constexpr size_t kMostFixedOverlays = 2;  // floating buttons a page shows at once
bool FindFixedOverlays(const GreyFrame& last, const GreyFrame& frame, int top, int bottom, int maxRows, int margin,
                       std::vector<FixedOverlay>* overlays, const ColumnStrips* strips = nullptr);

// Finds a fixed overlay where content lines up in place around it (rows
// alike, a whole number of them scrolled), so that its cells do not stand
// out: under a move that lines up pairs of rows each frame shows once (the
// way of search.onlyWay), the pixels of search.fixedTop .. fixedBottom - 1
// that stay in place and that the move explains in neither frame, covered
// with `margin` pixels more all round, no larger than FindFixedOverlays
// takes one, and not within one FindFixedOverlays finds (that one was
// tried). Reads search.lastRows and frameRows (the overlay's search needs
// both) and strips; answers whether one was found.
bool FindOverlayUnderALinedMove(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int maxRows,
                                int margin, std::vector<FixedOverlay>* overlays);

// Fills `bandsPerRow` (one entry per frame row) with what the overlays cover,
// in the form MoveSearch::overlayBands takes.
void MarkOverlayBands(const std::vector<FixedOverlay>& overlays, int rows, std::vector<uint16_t>* bandsPerRow);

// Whether the overlay hides nothing the move leaves unexplained: of the
// pairs of pixels it leaves out of the comparison under the move, all but
// one in 1024 agree, or one of the two stayed in
// place (the overlay covers it). Rows alike a whole number of rows apart
// line up in place and pass for an overlay; their labels nearby tell the
// false move. The strips' columns (a scroll bar beside the button) are
// compared nowhere, so they hide nothing.
bool OverlayHidesOnlyWhatStays(const GreyFrame& last, const GreyFrame& frame, const FixedOverlay& overlay, int move,
                               const ColumnStrips* strips = nullptr);

// Looks for what keeps two frames from agreeing on any move: narrow strips
// of columns that changed on their own (a scroll bar whose thumb followed
// the page). Outside the strips the frames must agree on
// the move, over the page's rows, as FindContentMove asks (the page's rows:
// those in which many column bands changed; where the page changes in a
// few only, as narrow lines of text or a label among rows alike do, those
// that changed beside the right side and the rows in place the move
// explains beside them), and of the moves that do, the one that
// explains the most pixels that changed in place wins (a move that only
// lines up a thumb explains next to nothing). The strips are the columns
// that disagree under that move, and those that changed in rows in place
// above or below the page's changed rows that the move does not explain (a
// thumb beside a fixed header); each is at most `maxStripColumns` grey
// columns wide, they lie in at most a quarter of the column bands and cover
// at most a quarter of the frame; only a strip at the right side (where a
// window's scroll bar lies) is kept. Strips are never all that tells one
// move from another: none are found when, with them left out, another move
// the same way explains the frames as well and the rest of both frames
// repeats with the period between the two; where the winner has such a
// rival, the moves that line up pairs of rows shown once (search.lastRows
// and frameRows, when given) compete alone. Reads search.top, bottom,
// minOverlap and direction; answers whether strips were found.
bool FindChangingStrips(const GreyFrame& last, const GreyFrame& frame, const MoveSearch& search, int maxStripColumns,
                        ColumnStrips* strips);
