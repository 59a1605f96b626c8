// The board's animations: the intro, the star flights, the reshuffle pop,
// the wrong-pair shake, dimming and the suggestion marker.
#include <algorithm>
#include <cmath>

#include "board/GameBoardView.h"
#include "board/GameStarView.h"
#include "content/MySoundManager.h"
#include "data/AssetManager.h"
#include "data/DataManager.h"
#include "foundation/MyCoroutiner.h"
#include "foundation/MyPoolManager.h"
#include "platform/Canvas.h"
#include "platform/Engine.h"
#include "platform/TweenShortcuts.h"

using platform::Vector2;
using platform::Vector3;

namespace {

// The side a tile comes in from. InPlace is the default and moves nothing: a tile that matches no
// branch of the table starts on its own cell.
enum class EEntry { InPlace, FromRight, FromLeft, FromBelow, FromAbove };

struct Entry {
    EEntry From = EEntry::InPlace;
    float Delay = 0;
    // True for the one edge row or column that comes in after the rest in rules 81, 82, 91 and 92.
    // _IntroEnter raises such tiles above the others while they fly.
    bool IsFront = false;
};

// Seconds between the starts of neighbouring rows or columns. The lengths the enter and split
// intros return count in the same unit, so both stay in step when it changes.
constexpr float STEP = 0.03f;

// The rules whose tiles fly in from beyond the board by the table in EnterEntryOf. A rule added
// there must be added here too, or Show never reaches its entry and picks another intro.
bool IsEnterRule(int rule) {
    switch (rule) {
        case 11: case 12: case 21: case 22: case 41: case 42: case 51: case 52: case 61: case 62:
        case 81: case 82: case 91: case 92: case 101: case 102: case 111: case 112:
            return true;
        default:
            return false;
    }
}

// The enter rules whose tiles travel sideways. They cross the width wb and so take the width-based
// time t; the other enter rules travel up or down and take k.
bool IsEnterByWidth(int rule) {
    switch (rule) {
        case 11: case 12: case 41: case 51: case 52: case 91: case 92: case 101: case 102:
            return true;
        default:
            return false;
    }
}

// How the tile of a cell enters in the intro of an enter rule (the table of
// the rules 11 to 112): from which side and after which delay; d is the
// rule's move time, bl and tr the ends of the board's halves.
Entry EnterEntryOf(int rule, int row, int col, int numRow, int numCol, const MyPoint& bl, const MyPoint& tr, float d) {
    Entry e;
    // A column strictly between bl.Col and tr.Col is neither left nor right, and a row between the
    // two ends is neither lower nor upper. In the rules that test these flags such a tile keeps
    // the default entry: in place, with no delay.
    bool left = col <= bl.Col, right = col >= tr.Col, lower = row <= bl.Row, upper = row >= tr.Row;
    switch (rule) {
        // The column nearest the side the tiles fly towards leaves first. Coming from the right,
        // column 0 waits 0 s and column 3 waits 0.09 s, so no tile has to pass one that has
        // already landed.
        case 11: e = {EEntry::FromRight, col * STEP}; break;
        case 12: e = {EEntry::FromLeft, (numCol - 1 - col) * STEP}; break;
        case 21: e = {EEntry::FromBelow, (numRow - 1 - row) * STEP}; break;
        case 22: e = {EEntry::FromAbove, row * STEP}; break;
        // The halves close from the centre outwards: the column at bl.Col or tr.Col waits 0 s and
        // each column further out one STEP more.
        case 41:
            if (left) e = {EEntry::FromLeft, (bl.Col - col) * STEP};
            else if (right) e = {EEntry::FromRight, (col - tr.Col) * STEP};
            break;
        case 42:
            if (lower) e = {EEntry::FromBelow, (bl.Row - row) * STEP};
            else if (upper) e = {EEntry::FromAbove, (row - tr.Row) * STEP};
            break;
        case 51:
            if (upper) e = {EEntry::FromRight, col * STEP};
            else if (lower) e = {EEntry::FromLeft, (numCol - 1 - col) * STEP};
            break;
        case 52:
            if (upper) e = {EEntry::FromLeft, (numCol - 1 - col) * STEP};
            else if (lower) e = {EEntry::FromRight, col * STEP};
            break;
        case 61:
            if (left) e = {EEntry::FromBelow, (numRow - 1 - row) * STEP};
            else if (right) e = {EEntry::FromAbove, row * STEP};
            break;
        case 62:
            if (left) e = {EEntry::FromAbove, row * STEP};
            else if (right) e = {EEntry::FromBelow, (numRow - 1 - row) * STEP};
            break;
        // The top row comes from the other side once the rest are in. With 10 rows, row 8 waits
        // 0.24 s and needs d to arrive; row 9 starts at d + 0.24, just as row 8 reaches its
        // overshoot point.
        case 81:
            e = row < numRow - 1 ? Entry{EEntry::FromAbove, row * STEP}
                                 : Entry{EEntry::FromBelow, d + (numRow - 2) * STEP, true};
            break;
        // Rule 81 turned upside down: here row 1 has the longest wait, (numRow - 2) * STEP, and
        // row 0 follows it from above after a further d.
        case 82:
            e = row > 0 ? Entry{EEntry::FromBelow, (numRow - 1 - row) * STEP}
                        : Entry{EEntry::FromAbove, d + (numRow - 2) * STEP, true};
            break;
        case 91:
            e = col < numCol - 1 ? Entry{EEntry::FromRight, col * STEP}
                                 : Entry{EEntry::FromLeft, d + (numCol - 2) * STEP, true};
            break;
        case 92:
            e = col > 0 ? Entry{EEntry::FromLeft, (numCol - 1 - col) * STEP}
                        : Entry{EEntry::FromRight, d + (numCol - 2) * STEP, true};
            break;
        // Rules 101 to 112 send alternate rows or columns from opposite sides, all after the same
        // single STEP, so the whole board moves at once.
        case 101: e = {row % 2 == 0 ? EEntry::FromRight : EEntry::FromLeft, STEP}; break;
        case 102: e = {row % 2 == 0 ? EEntry::FromLeft : EEntry::FromRight, STEP}; break;
        case 111: e = {col % 2 == 0 ? EEntry::FromBelow : EEntry::FromAbove, STEP}; break;
        case 112: e = {col % 2 == 0 ? EEntry::FromAbove : EEntry::FromBelow, STEP}; break;
        default: break;
    }
    return e;
}

}  // namespace

// Chooses the intro by rule. Each _Intro method only starts its tweens and returns how long they
// take; the end is timed by that length and not by the tweens, so a changed duration or delay in
// an intro must also be changed in what it returns.
float GameBoardView::Show(Callback onComplete) {
    if (auto* bg = _gameObjectBackground.Get()) bg->SetActive(true);
    Vector2 size = _rectTransform.Get() != nullptr ? _rectTransform.Get()->SizeDelta() : _geometry.BoardSize;
    // The 200 units on top of the board's size make a tile that starts wb or hb away from its cell
    // begin clear of the board, whichever cell it belongs to.
    float wb = size.x + 200.0f;
    float hb = size.y + 200.0f;
    float k = DataManager::Instance().IsShortScreen() ? 0.525f : 0.6f;
    // The time for crossing the width, at about the speed k gives for the height, plus 0.075 s.
    // For wb 1200, hb 1600 and k 0.6 it is 0.75 * 0.6 + 0.075 = 0.525 s.
    float t = wb / hb * k + 0.075f;
    int rule = static_cast<int>(Rule());
    float g;
    if (IsEnterRule(rule)) {
        g = _IntroEnter(wb, hb, k, t);
    } else if (rule == 131 || rule == 132 || rule == 133) {
        g = _IntroSweep(wb, hb, k, t);
    } else if (rule == 31 || rule == 32 || rule == 71 || rule == 72) {
        g = _IntroSplit(wb, t);
    } else if (rule == 121 || rule == 122 || rule == 141 || rule == 142 || rule == 151 || rule == 152) {
        g = _IntroMirror();
    } else {
        g = _IntroPopIn();
    }
    // This has to follow the intro: _VisitIntroViews and _IntroSweep activate the views of empty
    // cells (id 0) as well, and here they are hidden again before the tiles are seen moving.
    for (auto& handle : _pieceViews) {
        if (auto* view = handle.Get(); view != nullptr && view->Id() == 0) view->GetGameObject()->SetActive(false);
    }
    // The board may be destroyed before the intro ends, so the delayed call holds a handle and
    // gives up, without running onComplete, when the board is gone.
    platform::Handle<GameBoardView> self(this);
    MyCoroutiner::ExecuteAfterDelayTime(
        g,
        [self, onComplete] {
            GameBoardView* board = self.Get();
            if (board == nullptr) return;
            // The views are brought in line with the model first, then the bomb tile is chosen,
            // and only then does the caller hear that the intro is over.
            board->RefreshAllPieceViews();
            if (board->IsHasBomb()) board->ChangeBombPieceView();
            if (onComplete) onComplete();
        },
        platform::Handle<platform::Object>(this));
    return g;
}

// ---- what the rule intros share --------------------------------------------------------

GameBoardView::Callback GameBoardView::_IntroSound(const char* path) {
    // The callback keeps the pointer and not a copy of the text, so path must stay valid until the
    // last sequence using it has played. The handle makes a late call harmless after the board is
    // destroyed.
    platform::Handle<GameBoardView> self(this);
    return [self, path] {
        if (auto* board = self.Get()) board->_PlayIntroSound(path);
    };
}

template <class Visit>
void GameBoardView::_VisitIntroViews(bool isTopDown, Visit visit) {
    // The visitor runs at once, inside this loop, so it may capture the caller's locals by
    // reference. The body lives in this .cpp, so a call from another source file would not link.
    const int numRow = NumRow();
    for (int i = 0; i < numRow; ++i) {
        const int row = isTopDown ? numRow - 1 - i : i;
        for (int col = 0; col < NumCol(); ++col) {
            GamePieceView* view = PieceViewAt(row, col);
            if (view == nullptr) continue;
            view->GetGameObject()->SetActive(true);
            view->Refresh();
            visit(view, row, col);
        }
    }
}

// A tile's way in for the enter and split intros: it starts at `start` (grown
// from nothing when isGrowing), waits its delay, plays the whoosh when it lies
// in row 0 or column 0, moves to `over` in `move` seconds (growing meanwhile)
// and settles on its cell in 0.1 s, snapping to whole units.
platform::SequencePtr GameBoardView::_PlayIntroEntry(GamePieceView* view, int row, int col, const IntroEntry& entry) {
    platform::Transform* trf = view->GetTransform();
    const Vector2 c = GetPosition(row, col);
    trf->SetLocalPosition(entry.start);
    // Only x and y start at zero; z stays 1, as in the other growing animations here.
    trf->SetLocalScale(entry.isGrowing ? Vector3{0, 0, 1} : Vector3{1, 1, 1});
    auto seq = platform::Tweens::NewSequence();
    if (entry.delay > 0) seq->AppendInterval(entry.delay);
    // Only the tiles along the bottom row and the first column ask for the sound, about one per
    // row and column instead of one per tile. The callback comes after the delay, so the sound
    // falls on the start of the move.
    if (row == 0 || col == 0) seq->AppendCallback(_IntroSound(DataManager::SFX_WHOOSH));
    seq->Append(platform::Tweens::LocalMove(trf, entry.over, entry.move));
    if (entry.isGrowing) seq->Join(platform::Tweens::Scale(trf, Vector3{1, 1, 1}, entry.move));
    // `over` usually lies 5 units past the cell, so this last short move reads as the tile
    // springing back into place.
    seq->Append(platform::Tweens::LocalMove(trf, Vector3{c.x, c.y, 0}, 0.1f, true));
    seq->SetTarget(trf);
    // The sequence is handed back so that the caller can still append steps that run after
    // landing, as _IntroEnter does for rules 81 and 92.
    return seq;
}

// ---- the rule intros --------------------------------------------------------------------------

float GameBoardView::_IntroPopIn() {
    for (auto& handle : _pieceViews) {
        GamePieceView* view = handle.Get();
        if (view == nullptr || view->Id() == 0) continue;
        view->GetGameObject()->SetActive(true);
        view->Refresh();
        platform::Transform* tr = view->GetTransform();
        tr->SetLocalPosition(Vector3{GetPosition(view->Row(), view->Col()).x, GetPosition(view->Row(), view->Col()).y, 0});
        // Blocks do not pop in: they stand at full size from the start while the tiles grow around
        // them.
        if (view->Id() == GamePieceView::BLOCK_PIECE) {
            tr->SetLocalScale(Vector3{1, 1, 1});
            continue;
        }
        tr->SetLocalScale(Vector3{0, 0, 1});
        auto seq = platform::Tweens::NewSequence();
        seq->AppendInterval(_random->Range(0.0f, 0.4f));
        seq->AppendCallback(_IntroSound(DataManager::SFX_APPEAR));
        seq->Append(platform::Tweens::Scale(tr, Vector3{1, 1, 1}, _random->Range(0.3f, 0.4f)));
        seq->SetTarget(tr);
    }
    // The longest case: a wait of 0.4 s followed by 0.4 s of growing.
    return 0.8f;
}

float GameBoardView::_IntroEnter(float wb, float hb, float k, float t) {
    int rule = static_cast<int>(Rule());
    int numRow = NumRow();
    int numCol = NumCol();
    float d = IsEnterByWidth(rule) ? t : k;
    const MyPoint& bl = _model.EndBotLeftPoint();
    const MyPoint& tr = _model.StartTopRightPoint();
    // Rows are visited from the top down. When tiles are raised with SetAsLastSibling, the
    // visiting order also decides which of them is drawn over which.
    _VisitIntroViews(true, [&](GamePieceView* view, int row, int col) {
        const Vector2 cell = GetPosition(row, col);
        const Entry e = EnterEntryOf(rule, row, col, numRow, numCol, bl, tr, d);
        IntroEntry entry{Vector3{cell.x, cell.y, 0}, Vector3{cell.x, cell.y, 0}, e.Delay, d};
        // The start is moved out by the board's size plus margin, and the first target 5 units
        // past the cell in the direction of flight: a tile from the right starts at x + wb, flies
        // to x - 5 and settles back on x.
        switch (e.From) {
            case EEntry::FromRight: entry.start.x += wb; entry.over.x -= 5; break;
            case EEntry::FromLeft: entry.start.x -= wb; entry.over.x += 5; break;
            case EEntry::FromBelow: entry.start.y -= hb; entry.over.y += 5; break;
            case EEntry::FromAbove: entry.start.y += hb; entry.over.y -= 5; break;
            case EEntry::InPlace: break;
        }
        platform::Transform* trf = view->GetTransform();
        if (e.IsFront) trf->SetAsLastSibling();
        auto seq = _PlayIntroEntry(view, row, col, entry);
        if (e.IsFront && (rule == 81 || rule == 92)) {
            // Puts a raised tile back in the board's drawing order, top row first and each row
            // from column 0, with one child per cell. In rule 81 the raised row is the top one, so
            // its index is the column; in rule 92 it is column 0, so with 8 columns and 10 rows
            // the tile of row 7 returns to 8 * 2 = 16.
            const int index = rule == 81 ? col : numCol * (numRow - 1 - row);
            seq->AppendCallback([trf, index] { trf->SetSiblingIndex(static_cast<std::size_t>(index)); });
        }
    });
    // Each length covers the latest start, the move d and the 0.1 s settling. Rules 81 to 92 count
    // d twice because their last row or column waits for the others: 10 rows in rule 81 end at 2d
    // + 0.34, and the returned 2d + 0.37 leaves one STEP spare.
    switch (rule) {
        case 41: return d + static_cast<float>(numCol / 2) * STEP + 0.1f;
        case 42: return d + static_cast<float>(numRow / 2) * STEP + 0.1f;
        case 21: case 22: case 61: case 62: return d + numRow * STEP + 0.1f;
        case 81: case 82: return 2 * d + (numRow - 1) * STEP + 0.1f;
        case 91: case 92: return 2 * d + (numCol - 1) * STEP + 0.1f;
        default: return d + numCol * STEP + 0.1f;
    }
}

float GameBoardView::_IntroSweep(float wb, float hb, float k, float t) {
    int rule = static_cast<int>(Rule());
    float t2 = 0.8f * t;
    for (auto& handle : _pieceViews) {
        GamePieceView* view = handle.Get();
        if (view == nullptr) continue;
        view->GetGameObject()->SetActive(true);
        view->Refresh();
        platform::Transform* trf = view->GetTransform();
        trf->SetLocalScale(Vector3{1, 1, 1});
        Vector2 c = GetPosition(view->Row(), view->Col());
        Vector3 cell{c.x, c.y, 0};
        auto seq = platform::Tweens::NewSequence();
        // Builds a callback that puts the tile at p when the sequence reaches it. Setting the
        // position directly would happen now, while the sequence is being built, and not between
        // two passes.
        auto jump = [trf](Vector3 p) {
            return [trf, p] { trf->SetLocalPosition(p); };
        };
        // The whole board sweeps across from right to left, pauses out of sight, and comes back
        // from the left, slowing down onto its cells.
        if (rule == 131) {
            trf->SetLocalPosition(Vector3{c.x + wb, c.y, 0});
            seq->Append(platform::Tweens::LocalMove(trf, Vector3{c.x - wb, c.y, 0}, t));
            seq->AppendInterval(0.2f);
            auto last = platform::Tweens::LocalMove(trf, cell, t);
            last->SetEase(platform::Ease::OutQuad);
            seq->Append(last);
        } else if (rule == 132) {
            trf->SetLocalPosition(Vector3{c.x, c.y - hb, 0});
            seq->Append(platform::Tweens::LocalMove(trf, Vector3{c.x, c.y + hb, 0}, k));
            seq->AppendInterval(0.2f);
            auto last = platform::Tweens::LocalMove(trf, cell, k);
            last->SetEase(platform::Ease::OutQuad);
            seq->Append(last);
        } else {
            // Four passes: right to left, top to bottom, left to right, and from below onto the
            // cells. The jumps fall at the end of each pause, when the board is outside its area,
            // so the change of side does not show.
            trf->SetLocalPosition(Vector3{c.x + wb, c.y, 0});
            seq->Append(platform::Tweens::LocalMove(trf, Vector3{c.x - wb, c.y, 0}, t2));
            seq->AppendInterval(0.175f);
            seq->AppendCallback(jump(Vector3{c.x, c.y + hb, 0}));
            seq->Append(platform::Tweens::LocalMove(trf, Vector3{c.x, c.y - hb, 0}, 0.8f * k));
            seq->AppendInterval(0.175f);
            seq->AppendCallback(jump(Vector3{c.x - wb, c.y, 0}));
            seq->Append(platform::Tweens::LocalMove(trf, Vector3{c.x + wb, c.y, 0}, t2));
            seq->AppendInterval(0.175f);
            seq->AppendCallback(jump(Vector3{c.x, c.y - hb, 0}));
            auto last = platform::Tweens::LocalMove(trf, cell, k);
            last->SetEase(platform::Ease::OutQuad);
            seq->Append(last);
        }
        seq->SetTarget(trf);
    }
    std::vector<float> sounds;
    float g;
    if (rule == 131) {
        sounds = {0, t + 0.2f};
        g = 2 * t + 0.2f;
    } else if (rule == 132) {
        sounds = {0, k + 0.2f};
        // Both numbers are 2 * k + 0.2 worked out for the two values of k in Show: 0.525 gives
        // 1.25 and 0.6 gives 1.4. If k changes there, these must change with it.
        g = DataManager::Instance().IsShortScreen() ? 1.25f : 1.4f;
    } else {
        // One whoosh at the start of each pass: every time is the sum of the passes and 0.175 s
        // pauses before it. The total adds the last pass, which takes k.
        sounds = {0, t2 + 0.175f, t2 + 0.8f * k + 0.35f, 2 * t2 + 0.8f * k + 0.525f};
        g = k + 2 * t2 + 0.8f * k + 0.525f;
    }
    for (float at : sounds)
        MyCoroutiner::ExecuteAfterDelayTime(at, _IntroSound(DataManager::SFX_WHOOSH), platform::Handle<platform::Object>(this));
    return g;
}

float GameBoardView::_IntroSplit(float wb, float t) {
    int rule = static_cast<int>(Rule());
    int numRow = NumRow();
    int numCol = NumCol();
    float h = _pieceSize * 0.5f;
    // The move time grows with the number of tiles: 10 columns in rule 31 take 0.6 s. Rule 32
    // stops growing at 13 rows, 0.65 s. Rules 71 and 72 use the width time t.
    float hh = rule == 31 ? numCol * 0.06f : rule == 32 ? static_cast<float>(std::min(numRow, 13)) * 0.05f : t;
    // In rules 71 and 72 the rows that open from the centre take 0.8 of the time of the rows that
    // close in. The slower rows therefore set the length returned at the end.
    float splitTime = rule == 71 || rule == 72 ? 0.8f * t : hh;
    const MyPoint& bl = _model.EndBotLeftPoint();
    const MyPoint& tr = _model.StartTopRightPoint();
    bool isOddRow = numRow % 2 != 0;
    bool isOddCol = numCol % 2 != 0;
    // The middle column (and, for 71 and 72, the middle row) stands at its cell.
    auto stand = [](GamePieceView* view, const Vector3& cell) {
        view->GetTransform()->SetLocalPosition(cell);
        view->GetTransform()->SetLocalScale(Vector3{1, 1, 1});
    };
    _VisitIntroViews(false, [&](GamePieceView* view, int row, int col) {
        const Vector2 c = GetPosition(row, col);
        const Vector3 cell{c.x, c.y, 0};
        // There is a middle row only when the count is odd: 9 rows have row 4, 8 rows have none.
        // The same holds for columns.
        const bool isMiddleRow = isOddRow && row == numRow / 2;
        const bool isMiddleCol = isOddCol && col == numCol / 2;
        const bool isLeft = col <= bl.Col;
        const bool isLower = row <= bl.Row;
        IntroEntry entry{cell, cell};
        if (rule == 32) {
            if (isMiddleRow) return stand(view, cell);
            if (!isLower) {
                // The upper half starts on the lower edge of its innermost row, the lower half on
                // the upper edge of its own, so tiles appear to grow out of the centre line. The
                // outermost rows leave first, and inner ones do not block their way.
                entry.start.y = GetPosition(tr.Row, col).y - h;
                entry.over.y += 5;
                entry.delay = (numRow - 1 - row) * STEP;
            } else {
                entry.start.y = GetPosition(bl.Row, col).y + h;
                entry.over.y -= 5;
                entry.delay = row * STEP;
            }
            entry.move = hh;
            entry.isGrowing = true;
        } else {
            // Rule 31 opens every row from the centre. Rule 71 opens the upper rows and closes the
            // lower ones, and rule 72 does the reverse.
            const bool isSplitRow = rule == 31 || (rule == 71 && (!isLower || isMiddleRow)) ||
                                    (rule == 72 && (isLower || isMiddleRow));
            // Rule 31 holds back only the middle column; its middle row opens from the centre like
            // any other row.
            if (isMiddleCol || ((rule == 71 || rule == 72) && isMiddleRow)) return stand(view, cell);
            if (isSplitRow) {
                // From the board's vertical centre line outwards, growing.
                entry.start.x = isLeft ? GetPosition(row, bl.Col).x + h : GetPosition(row, tr.Col).x - h;
                entry.over.x += isLeft ? -5 : 5;
                // Tiles with the furthest to go leave first: with 8 columns, columns 0 and 7 wait
                // 0 s, columns 3 and 4 wait 0.09 s.
                entry.delay = (isLeft ? col : numCol - 1 - col) * STEP;
                entry.move = splitTime;
                entry.isGrowing = true;
            } else {
                // Merging: from beyond the board's sides inwards.
                entry.start.x += isLeft ? -wb : wb;
                entry.over.x += isLeft ? 5 : -5;
                // Here the order is reversed: the tiles that end next to the centre leave first,
                // so those behind them do not have to fly past.
                entry.delay = (isLeft ? bl.Col - col : col - tr.Col) * STEP;
                entry.move = hh;
            }
        }
        _PlayIntroEntry(view, row, col, entry);
    });
    if (rule == 32) return hh + static_cast<float>(numRow / 2) * STEP + 0.1f;
    return hh + static_cast<float>(numCol / 2) * STEP + 0.1f;
}

float GameBoardView::_IntroMirror() {
    int rule = static_cast<int>(Rule());
    int numRow = NumRow();
    int numCol = NumCol();
    // In these rules a tile first appears in the mirrored row of its own column and then flies up
    // or down. In 122, 151 and 152 it keeps its row and flies sideways from the mirrored column.
    bool isColumn = rule == 121 || rule == 141 || rule == 142;
    const MyPoint& bl = _model.EndBotLeftPoint();
    const MyPoint& tr = _model.StartTopRightPoint();
    // 10 rows give 0.4 s; from 14 rows on the time stays at 0.55 s.
    float g0 = std::min(numRow * 0.04f, 0.55f);
    float moveTime = isColumn ? g0 : numCol * 0.05f;
    float hold = isColumn ? 0.6f : 0.65f;
    // Every view's drawing position, put back when the first mirrored tile lands.
    std::vector<std::pair<std::size_t, platform::Handle<platform::Transform>>> order;
    for (auto& handle : _pieceViews) {
        if (auto* view = handle.Get()) {
            order.emplace_back(view->GetTransform()->GetSiblingIndex(), view->GetTransform());
        }
    }
    // Indexes are put back in rising order, so that moving a later tile does not push one already
    // placed out of its position.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // The flag is shared because `restore` is copied into every flying tile's sequence. With a
    // flag of its own, each copy would restore the order again.
    auto restored = std::make_shared<bool>(false);
    auto restore = [order, restored] {
        if (*restored) return;
        *restored = true;
        for (const auto& [index, handle] : order) {
            if (auto* t = handle.Get()) t->SetSiblingIndex(index);
        }
    };
    const Callback appear = _IntroSound(DataManager::SFX_APPEAR);
    // In rules 121 and 122 every tile is mirrored, and mirrored tiles carry no appear sound. Up to
    // four sounds are scheduled here instead, at 0, 0.05, 0.1 and 0.15 s.
    bool isSounds = rule == 121 || rule == 122;
    int sounds = 0;
    std::vector<GamePieceView*> visited;
    std::vector<GamePieceView*> backBlocks;
    _VisitIntroViews(false, [&](GamePieceView* view, int row, int col) {
        if (view->Id() == 0) return;
        if (isSounds && sounds < 4) {
            MyCoroutiner::ExecuteAfterDelayTime(0.05f * static_cast<float>(sounds), appear,
                                                platform::Handle<platform::Object>(this));
            ++sounds;
        }
        platform::Transform* trf = view->GetTransform();
        Vector2 c = GetPosition(row, col);
        Vector3 cell{c.x, c.y, 0};
        int mirrorRow = isColumn ? numRow - 1 - row : row;
        int mirrorCol = isColumn ? col : numCol - 1 - col;
        // Rules 121 and 122 mirror the whole board; the other four mirror only one half: left,
        // right, upper or lower. The remaining tiles grow on their own cells.
        bool isMirrored = rule == 121 || rule == 122 || (rule == 141 && col <= bl.Col) ||
                          (rule == 142 && col >= tr.Col) || (rule == 151 && row >= tr.Row) ||
                          (rule == 152 && row <= bl.Row);
        bool isBlock = view->Id() == GamePieceView::BLOCK_PIECE;
        trf->SetLocalPosition(cell);
        if (isBlock) {
            trf->SetLocalScale(Vector3{1, 1, 1});
            if (!isColumn && isMirrored) {
                // Collected to be sent to the back once the tiles are ordered, so that tiles
                // flying sideways through these rows pass in front of the blocks.
                backBlocks.push_back(view);
                return;
            }
            if (!isColumn) return;  // blocks outside the mirrored rows keep their place
            view->CalculateSiblingValue();
            visited.push_back(view);
            return;
        }
        trf->SetLocalScale(Vector3{0, 0, 1});
        auto seq = platform::Tweens::NewSequence();
        if (isMirrored) {
            GamePieceView* mirror = PieceViewAt(mirrorRow, mirrorCol);
            // A tile whose mirrored cell holds a block does not go there: it grows on its own cell
            // and stays, which keeps it from standing on top of the block.
            bool isMirrorBlock = mirror != nullptr && mirror->Id() == GamePieceView::BLOCK_PIECE;
            float w = _random->Range(0.0f, 0.2f);
            float g = _random->Range(0.3f, 0.4f);
            seq->AppendInterval(w);
            seq->Append(platform::Tweens::Scale(trf, Vector3{1, 1, 1}, g));
            if (!isMirrorBlock) {
                Vector2 m = GetPosition(mirrorRow, mirrorCol);
                trf->SetLocalPosition(Vector3{m.x, m.y, 0});
                // Fills the time up to `hold` so that all flying tiles set off together, whatever
                // their random wait and growth. With w 0.1, g 0.35 and hold 0.6 the pause is 0.15
                // s. w + g is at most about 0.6, and max keeps rounding from making it negative.
                seq->AppendInterval(std::max(hold - w - g, 0.0f));
                seq->Append(platform::Tweens::LocalMove(trf, cell, moveTime));
                seq->OnComplete(restore);
            }
        } else {
            seq->AppendInterval(_random->Range(0.0f, 0.3f));
            seq->AppendCallback(appear);
            seq->Append(platform::Tweens::Scale(trf, Vector3{1, 1, 1}, _random->Range(0.3f, 0.4f)));
        }
        seq->SetTarget(trf);
        view->CalculateSiblingValue();
        visited.push_back(view);
    });
    // Largest value first: each view is then moved to the end in turn, so the smallest value is
    // drawn on top. The stable sort keeps the visiting order among equal values. The blocks go to
    // the back last, behind everything ordered here.
    std::stable_sort(visited.begin(), visited.end(),
                     [](GamePieceView* a, GamePieceView* b) { return a->SiblingValue() > b->SiblingValue(); });
    for (GamePieceView* view : visited) view->GetTransform()->SetAsLastSibling();
    for (GamePieceView* view : backBlocks) view->GetTransform()->SetAsFirstSibling();
    // The same as hold + moveTime: the shared departure plus the flight. Rule 151 with 8 columns
    // gives 0.4 + 0.65 = 1.05 s.
    return isColumn ? g0 + 0.6f : numCol * 0.05f + 0.65f;
}

// ---- stars -----------------------------------------------------------------------------------------

// A star leaving a cell of the ring beside the board may start beyond the
// window's edge (the ring is not part of the sized board): it starts just
// inside the window instead, so that every star is seen to fly.
Vector3 GameBoardView::_StarStartInWindow(Vector3 local, float size) const {
    platform::Transform* parent = _transformStarParent.Get();
    auto* canvas = GetGameObject()->GetComponentInParent<platform::Canvas>();
    platform::RectTransform* window = canvas ? platform::GetRectTransform(canvas->RootCanvas()) : nullptr;
    // Without a star parent or a canvas there is no window to measure against, and the start is
    // used as it is.
    if (parent == nullptr || window == nullptr) return local;
    Vector3 corners[4];
    window->GetWorldCorners(corners);
    // Half the diagonal: the star turns while it flies.
    const Vector3 scale = parent->LossyScale();
    const float hx = size * 0.7072f * std::abs(scale.x), hy = size * 0.7072f * std::abs(scale.y);
    // std::clamp needs its lower bound not to exceed the upper one. In a window smaller than the
    // star's diagonal the bounds would cross, so the start stays unchanged.
    if (corners[2].x - corners[0].x < 2 * hx || corners[2].y - corners[0].y < 2 * hy) return local;
    Vector3 world = parent->TransformPoint(local);
    world.x = std::clamp(world.x, corners[0].x + hx, corners[2].x - hx);
    world.y = std::clamp(world.y, corners[0].y + hy, corners[2].y - hy);
    return parent->InverseTransformPoint(world);
}

void GameBoardView::ShowStars(bool isDouble, std::vector<MyPoint>& connectPoints, float firstDelayTime,
                              Vector3 toPos, Callback onStarEndComplete, Callback onEndComplete) {
    // An empty path shows no star, and neither callback runs.
    if (connectPoints.empty()) return;
    const MyPoint& first = connectPoints.front();
    const MyPoint& last = connectPoints.back();
    // The stars run from the higher end of the path, or from the left end when both lie in one
    // row. The caller's own list is reversed, not a copy: a path from row 2 to row 5 comes back
    // starting at row 5.
    if (first.Row < last.Row || (first.Row == last.Row && last.Col < first.Col)) {
        std::reverse(connectPoints.begin(), connectPoints.end());
    }
    _starPoints.clear();
    _starPoints.push_back(connectPoints.front());
    for (std::size_t i = 1; i < connectPoints.size(); ++i) {
        // Turns the path's corner points into every cell along it: (5,2) to (5,4) adds (5,3) and
        // (5,4), and the corner itself is not added twice. Each segment must run along one row or
        // column, since a slanted one with unequal steps would never meet q.
        MyPoint p = connectPoints[i - 1];
        const MyPoint& q = connectPoints[i];
        int dr = q.Row > p.Row ? 1 : q.Row < p.Row ? -1 : 0;
        int dc = q.Col > p.Col ? 1 : q.Col < p.Col ? -1 : 0;
        while (p.Row != q.Row || p.Col != q.Col) {
            p.Row += dr;
            p.Col += dc;
            _starPoints.push_back(p);
        }
    }
    auto prefab = AssetManager::Instance()->PrefabStarView();
    if (!prefab) return;
    float size = std::min(_pieceSize, 150.0f);
    // Takes a star from the pool and prepares it. An object without the star component goes
    // straight back to the pool, and the caller gets null and skips that star. The scale is set
    // again because a pooled object can be in any state from its last use.
    auto takeStar = [&]() -> GameStarView* {
        platform::GameObject* go = MyPoolManager::Instance()->Use(prefab);
        GameStarView* star = go != nullptr ? go->GetComponent<GameStarView>() : nullptr;
        if (star == nullptr) {
            if (go != nullptr) MyPoolManager::Instance()->Return(go);
            return nullptr;
        }
        go->GetTransform()->SetParent(_transformStarParent.Get(), false);
        go->GetTransform()->SetLocalScale(Vector3{1, 1, 1});
        star->SetRandom(_random);
        star->SetSize(Vector2{size, size});
        return star;
    };
    int count = static_cast<int>(_starPoints.size());
    for (int i = 0; i < count; ++i) {
        const MyPoint& cell = _starPoints[static_cast<std::size_t>(i)];
        Vector2 p = GetPosition(cell.Row, cell.Col);
        const Vector3 start = _StarStartInWindow(Vector3{p.x, p.y, 0}, size);
        // Stars from higher rows get a shorter time, those further right a slightly longer one.
        // With 10 rows, row 4 and column 3 give (14 * 0.05 + 0.06) * 0.8 = 0.608 s.
        float d = ((NumRow() - cell.Row + 8) * 0.05f + cell.Col * 0.02f) * 0.8f;
        // Only the last cell's star carries onEndComplete, while onStarEndComplete goes to every
        // star, twice per cell when doubled.
        Callback end = i == count - 1 ? onEndComplete : Callback();
        if (!isDouble) {
            GameStarView* star = takeStar();
            if (star == nullptr) continue;
            // Stars leave 0.06 s apart up to index 10 and 0.02 s apart after it, never later than
            // 1.25 s, so a long path does not drag on. Index 12 with a first delay of 0.1 gives
            // 0.72 + 0.1 - 0.08 = 0.74 s.
            float delay = std::min(0.06f * i + firstDelayTime - 0.04f * static_cast<float>(std::max(i - 10, 0)), 1.25f);
            star->SetBezierPath(start, toPos, delay, d, onStarEndComplete, end);
            continue;
        }
        float a = _random->Range(0.3f, 0.45f) * 0.8f;
        float b = _random->Range(0.1f, 0.25f) * 0.8f;
        float c = _random->Range(0.5f, 0.65f) * 0.8f;
        if (GameStarView* star = takeStar()) star->SetDirectPath(start, toPos, a, b, 0, c, 0.65f * d, onStarEndComplete, nullptr);
        float distance = static_cast<float>(_random->Range(50, 90));
        // The second star of the cell gets longer times than the first, a and c each 0.1 more and
        // 0.8 of d against 0.65, so it is the one that carries the end callback.
        if (GameStarView* star = takeStar()) {
            star->SetDirectPath(start, toPos, a + 0.1f, b, distance, c + 0.1f, 0.8f * d, onStarEndComplete, end);
        }
    }
}

// ---- effects ------------------------------------------------------------------------------------------

void GameBoardView::PlayShuffleEffect(Callback onComplete) {
    _PlaySound(DataManager::SFX_SHUFFLE);
    // Every tile's sequence carries the completion, and the shared flag lets only the first one
    // through, so onComplete runs once. On a board with no view of id above 0 no sequence is made
    // and it does not run.
    auto isDone = std::make_shared<bool>(false);
    for (auto& handle : _pieceViews) {
        GamePieceView* view = handle.Get();
        if (view == nullptr || view->Id() <= 0) continue;
        platform::Transform* trf = view->GetTransform();
        // Earlier tweens on the tile are ended first, or they would go on writing its scale and
        // rotation against the new ones. The angle is then reset, because a shake cut short can
        // leave the tile tilted.
        platform::Tweens::Kill(trf);
        trf->SetLocalEulerAngles(Vector3{0, 0, 0});
        platform::Tweens::ShakeRotation(trf, 0.6f, 90.0f, 10, true, *_random);
        auto seq = platform::Tweens::NewSequence();
        // Shrinking for 0.25 s and growing for 0.35 s add up to the 0.6 s of the rotation shake,
        // so both end together.
        seq->Append(platform::Tweens::Scale(trf, Vector3{0, 0, 1}, 0.25f));
        auto grow = platform::Tweens::Scale(trf, Vector3{1, 1, 1}, 0.35f);
        grow->SetEase(platform::Ease::OutQuad);
        seq->Append(grow);
        seq->SetTarget(trf);
        seq->OnComplete([isDone, onComplete] {
            if (*isDone) return;
            *isDone = true;
            if (onComplete) onComplete();
        });
        view->Refresh();
    }
}

void GameBoardView::Shake() {
    MySoundManager::Instance()->Vibrate();
    // The vibration above does not depend on this switch; only the movement of the tiles does. A
    // switch that was never set counts as off.
    if (!_isShake || !_isShake()) return;
    platform::Transform* parent = _transformPieceParent.Get();
    if (parent == nullptr) return;
    platform::Tweens::Kill(parent);
    // The common parent is shaken and not the tiles, so tweens running on single tiles keep their
    // own positions.
    auto shake = platform::Tweens::ShakePosition(parent, 0.5f, 30.0f, 40, true, true, *_random);
    platform::Handle<platform::Transform> handle(parent);
    shake->OnComplete([handle] {
        // The parent's resting place is zero. It is set two frames after the shake ends, through a
        // handle because the board may be gone by then.
        MyCoroutiner::ExecuteAfterDelayFrame(2, [handle] {
            if (auto* t = handle.Get()) t->SetLocalPosition(Vector3{0, 0, 0});
        });
    });
}

void GameBoardView::SetDark(bool isDark) {
    for (auto& handle : _pieceViews) {
        if (auto* view = handle.Get(); view != nullptr && view->GetGameObject()->ActiveInHierarchy()) {
            view->SetIsDark(isDark);
        }
    }
}

void GameBoardView::PlaySuggestPieceEffect() {
    platform::GameObject* marker = _gameObjectSuggest.Get();
    // The empty board is turned away here because the search below divides by the number of views.
    if (marker == nullptr || _pieceViews.empty()) return;
    int count = static_cast<int>(_pieceViews.size());
    // The search starts at a random view and wraps round, so the marker does not always pick the
    // same tile: with 80 views and start 75 it tries 75 to 79, then 0 onwards, and stops at the
    // first id above 0.
    int start = _random->Range(0, count);
    for (int i = 0; i < count; ++i) {
        GamePieceView* view = _View((start + i) % count);
        if (view == nullptr || view->Id() <= 0) continue;
        Vector2 p = GetPosition(view->Row(), view->Col());
        // Half a tile above the cell's centre, which is the middle of the tile's upper edge.
        marker->GetTransform()->SetLocalPosition(Vector3{p.x, p.y + _pieceSize * 0.5f, 0});
        marker->SetActive(true);
        return;
    }
}

void GameBoardView::StopSuggestPieceEffect() {
    if (auto* marker = _gameObjectSuggest.Get()) marker->SetActive(false);
}
